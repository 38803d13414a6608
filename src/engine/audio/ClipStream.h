// Which part of a long clip each buffer of a streamed device voice holds: a read cursor that
// runs ahead of what is heard, wraps seamlessly at a looping clip's end and knows the clip
// position behind any offset into the queued buffers. Plain logic; the device makes the calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/AudioClip.h"

namespace engine {

class ClipStream {
  public:
    static constexpr size_t kBuffers = 4;
    // Frames a buffer holds: four are 0.74 s at 44.1 kHz, enough to ride out a slow frame
    // even at a high pitch.
    static constexpr size_t kBufferFrames = 8192;
    // Longer clips are streamed; shorter ones get one buffer of their own.
    static constexpr float kStreamSeconds = 4.0f;
    static bool streams(const AudioClip& clip) { return clip.length() > kStreamSeconds; }

    // Reads `clip` from `frame` on (clamped to its length); forgets the queued buffers.
    void start(const AudioClip* clip, size_t frame, bool loop);
    // A loop turned off mid-stream ends at the clip's end after what is already queued.
    void setLoop(bool loop) { loop_ = loop; }
    // Fills `out` with the next samples as 16-bit PCM and counts it as a queued buffer; the
    // samples written: fewer than asked only at a non-looping clip's end, 0 past it or when
    // every buffer is already queued.
    size_t fill(std::span<int16_t> out);
    // The oldest queued buffer has been heard and is free again.
    void played();
    size_t queued() const { return count_; }
    // Nothing left to read: a non-looping clip read to its end.
    bool exhausted() const;
    // The clip frame heard `offset` frames into the queued buffers (the device's offset);
    // beyond them, where reading goes on.
    size_t heardFrame(size_t offset) const;

  private:
    const AudioClip* clip_ = nullptr;
    size_t next_ = 0;  // the clip frame the next buffer starts at
    bool loop_ = false;
    // The queued buffers in play order, as a ring from head_.
    std::array<size_t, kBuffers> starts_{};
    std::array<size_t, kBuffers> counts_{};
    size_t head_ = 0;
    size_t count_ = 0;
};

}  // namespace engine
