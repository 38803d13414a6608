/*
 * Cuts a clip into queued buffers and remembers which clip frames each one holds. After start(),
 * fill() reads ahead and adds a buffer at the ring's tail, while played() frees the one at its
 * head. heardFrame() walks the same ring to turn a device offset back into a clip position.
 */
#include "engine/audio/ClipStream.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ClipStream::start(const AudioClip* clip, size_t frame, bool loop) {
    clip_ = clip;
    next_ = clip ? std::min(frame, clip->frames()) : 0;
    loop_ = loop;
    head_ = 0;
    count_ = 0;
}

bool ClipStream::exhausted() const {
    return !clip_ || clip_->frames() == 0 || (!loop_ && next_ >= clip_->frames());
}

size_t ClipStream::fill(std::span<int16_t> out) {
    if (exhausted() || count_ == kBuffers || out.empty()) return 0;
    const std::vector<float>& s = clip_->data();
    const size_t n = s.size();
    // A looping read that stopped exactly at the clip's end left next_ equal to n, which wraps to
    // 0 here.
    const size_t start = next_ % n;
    size_t written = 0;
    size_t at = start;
    while (written < out.size()) {
        if (at == n) {
            if (!loop_) break;
            at = 0;  // the loop's start follows its end in the same buffer
        }
        const size_t run = std::min(out.size() - written, n - at);
        for (size_t i = 0; i < run; ++i)
            out[written + i] =
                static_cast<int16_t>(std::lround(std::clamp(s[at + i], -1.0f, 1.0f) * 32767.0f));
        written += run;
        at += run;
    }
    next_ = at;
    starts_[(head_ + count_) % kBuffers] = start;
    counts_[(head_ + count_) % kBuffers] = written;
    ++count_;
    return written;
}

void ClipStream::played() {
    if (count_ == 0) return;
    head_ = (head_ + 1) % kBuffers;
    --count_;
}

size_t ClipStream::heardFrame(size_t offset) const {
    const size_t n = clip_ ? clip_->frames() : 0;
    if (n == 0) return 0;
    for (size_t i = 0; i < count_; ++i) {
        const size_t b = (head_ + i) % kBuffers;
        // In a looping clip of 10000 frames, offset 5000 into a buffer that starts at 6000 is
        // frame 1000.
        if (offset < counts_[b]) return (starts_[b] + offset) % n;
        offset -= counts_[b];
    }
    return next_ % n;
}

}  // namespace engine
