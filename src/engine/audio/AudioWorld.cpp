/*
 * Holds the listed sources and listeners, a fixed set of point voices and the clip table, and
 * carries them through each frame. An update first lets a running capture mix from the positions
 * the frame starts at, then moves those positions on by the time the capture has not already used,
 * and last lets an open device follow the result. Mixing moves no position and adds to its output,
 * so one state can be mixed more than once. Components remember the slot they are listed in, which
 * makes leaving the list cheap, and the clip library runs at the first lookup.
 */
#include "engine/audio/AudioWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

using Tessel::Vector3G;

namespace {

constexpr size_t kCaptureChunk = 4096;  // output frames mixed at a time

// Adds the clip, read from `time` at `step` clip seconds per output frame, into out: in stereo
// each channel at its own gain, in mono at the left one (the two are equal there).
void mixClip(const AudioClip& clip, double time, double step, bool loop,
             AudioWorld::StereoGains gain, float* out, size_t frames, int channels) {
    // Checked before data() is called, so a clip made on first use is not made for a mix nobody
    // would hear.
    if (clip.frames() == 0 || (gain.left == 0 && gain.right == 0)) return;
    const std::vector<float>& samples = clip.data();
    const size_t n = samples.size();
    const double rate = clip.sampleRate;
    double pos = time * rate;
    // Pitch and rate conversion both end up in this increment: a 22050 Hz clip at pitch 1 in a
    // 44100 Hz mix moves on by 0.5 samples per output frame.
    const double inc = step * rate;
    for (size_t f = 0; f < frames; ++f, pos += inc) {
        if (pos >= static_cast<double>(n)) {
            if (!loop) return;
            pos = std::fmod(pos, static_cast<double>(n));
        }
        const size_t i0 = static_cast<size_t>(pos);
        // The last sample blends into the first when looping, which avoids a click at the seam;
        // otherwise it is blended with itself, so nothing past the end is read.
        const size_t i1 = i0 + 1 < n ? i0 + 1 : (loop ? 0 : i0);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        const float s = samples[i0] + (samples[i1] - samples[i0]) * frac;
        if (channels == 2) {
            out[f * 2] += s * gain.left;
            out[f * 2 + 1] += s * gain.right;
        } else {
            out[f] += s * gain.left;
        }
    }
}

// Channel gains for a sound of loudness `gain` at `pan`; mono ignores the pan.
AudioWorld::StereoGains gainsFor(float gain, float pan, int channels) {
    if (channels < 2) return {gain, gain};
    const AudioWorld::StereoGains g = AudioWorld::panGains(pan);
    return {g.left * gain, g.right * gain};
}

}  // namespace

float AudioWorld::pointGain(const Vector3G& position) const {
    const AudioListener* l = activeListener();
    // Without a listener the ear is taken to be at the world's origin, though pointPan() then
    // gives the centre.
    const Vector3G ear = l ? l->gameObject().transform().position() : Vector3G::zero;
    const float distance = (position - ear).magnitude();
    // A distance of 4 gives 0.25; from 500 on the gain stays at 0.002.
    return distance <= 1 ? 1 : 1 / std::min(distance, 500.0f);
}

float AudioWorld::pointPan(const Vector3G& position) const {
    const AudioListener* l = activeListener();
    if (!l) return 0;
    const Transform& ear = l->gameObject().transform();
    const Vector3G to = position - ear.position();
    const float d = to.magnitude();
    if (d < 1e-4f) return 0;  // at the ear: no side
    // This is the sine of the angle away from straight ahead, so a sound directly in front and one
    // directly behind both come out centred. The clamp absorbs rounding.
    return std::clamp(Vector3G::dot(to, ear.right()) / d, -1.0f, 1.0f);
}

float AudioWorld::pan(const AudioSource& s) const {
    if (s.spatialBlend <= 0) return 0;
    return std::min(s.spatialBlend, 1.0f) * pointPan(s.gameObject().transform().position());
}

AudioWorld::StereoGains AudioWorld::panGains(float pan) {
    constexpr float kQuarterPi = 0.785398163f;
    // A pan of 0 becomes pi/4, where sine and cosine are both 0.707 and the factor sqrt(2) brings
    // them to 1. The squares of the two gains add up to 2 at every pan.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * kQuarterPi;  // 0 left .. pi/2 right
    constexpr float kSqrt2 = 1.41421356f;
    return {kSqrt2 * std::cos(angle), kSqrt2 * std::sin(angle)};
}

AudioWorld::AudioWorld() {
    sources_.reserve(kReservedSources);
    listeners_.reserve(16);
}

AudioWorld::~AudioWorld() = default;

bool AudioWorld::openDevice() {
    if (device_) return true;
    auto device = std::make_unique<OpenAlDevice>();
    std::string error;
    if (!device->open(error)) {
        Log::warning("audio: ", error, "; playing silent");
        return false;
    }
    Log::info("audio: playing on \"", device->name(), "\"");
    // Stored only once open, so after a failure device_ stays null and a later call tries again.
    device_ = std::move(device);
    return true;
}

void AudioWorld::defineClip(ClipRef clip) {
    if (!clip) return;
    const std::string name = clip->name;
    clips_[name] = std::move(clip);
}

void AudioWorld::setClipLibrary(std::function<void(AudioWorld&)> fill) {
    library_ = std::move(fill);
}

void AudioWorld::fillClips() const {
    if (!library_) return;
    // Taken first: the library defines its clips through this world.
    auto fill = std::move(library_);
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly. Lookups
    // the library makes while it fills then stop at the check above instead of running it again.
    library_ = nullptr;
    fill(const_cast<AudioWorld&>(*this));
}

size_t AudioWorld::clipCount() const {
    fillClips();
    return clips_.size();
}

ClipRef AudioWorld::clip(std::string_view name) const {
    fillClips();
    auto it = clips_.find(std::string(name));
    return it != clips_.end() ? it->second : nullptr;
}

void AudioWorld::attach(AudioSource& s) {
    if (s.run_->listSlot != AudioSource::kUnlisted) return;
    s.run_->listSlot = static_cast<uint32_t>(sources_.size());
    sources_.push_back(&s);
}

void AudioWorld::detach(AudioSource& s) {
    if (s.run_->listSlot == AudioSource::kUnlisted) return;
    if (device_) device_->release(s);
    // The last entry takes the freed slot, so removal needs no search or shifting, but the list's
    // order changes. When s is itself the last, it is written onto its own place, which is why its
    // slot is marked unlisted only at the end.
    AudioSource* last = sources_.back();
    sources_[s.run_->listSlot] = last;
    last->run_->listSlot = s.run_->listSlot;
    sources_.pop_back();
    s.run_->listSlot = AudioSource::kUnlisted;
}

void AudioWorld::attach(AudioListener& l) {
    if (l.listSlot_ != AudioListener::kUnlisted) return;
    l.listSlot_ = static_cast<uint32_t>(listeners_.size());
    listeners_.push_back(&l);
}

void AudioWorld::detach(AudioListener& l) {
    if (l.listSlot_ == AudioListener::kUnlisted) return;
    // Moving the last entry into the gap can change which listener is first, and so which one
    // activeListener() falls back to.
    AudioListener* last = listeners_.back();
    listeners_[l.listSlot_] = last;
    last->listSlot_ = l.listSlot_;
    listeners_.pop_back();
    l.listSlot_ = AudioListener::kUnlisted;
}

const AudioListener* AudioWorld::activeListener() const {
    for (const AudioListener* l : listeners_) {
        if (l->gameObject().compareTag("MainCamera")) return l;
    }
    return listeners_.empty() ? nullptr : listeners_.front();
}

void AudioWorld::playClipAtPoint(ClipRef clip, const Vector3G& position, float volume) {
    // Counted and remembered before the clip is checked, so a request with a null or empty clip
    // shows up here although nothing plays.
    ++pointPlays_;
    lastPointClip_ = clip;
    if (!clip || clip->frames() == 0) return;
    PointVoice* slot = &points_[0];
    for (PointVoice& p : points_) {
        if (!p.clip) {
            slot = &p;
            break;
        }
        if (p.time > slot->time) slot = &p;
    }
    *slot = PointVoice{std::move(clip), position, volume, 0, 0};
}

size_t AudioWorld::playingPointClips() const {
    return static_cast<size_t>(
        std::count_if(points_.begin(), points_.end(), [](const PointVoice& p) { return p.clip; }));
}

float AudioWorld::distanceGain(const AudioSource& s) const {
    // The blend is a threshold for loudness but a scale for pan(): at 0.4 a source keeps its full
    // gain yet is still moved 0.4 of the way to its side.
    if (s.spatialBlend < 0.5f) return 1;
    const AudioListener* l = activeListener();
    if (!l) return 1;
    const float d = (s.gameObject().transform().position() - l->gameObject().transform().position())
                        .magnitude();
    return s.attenuation(d);
}

void AudioWorld::mix(float* out, size_t frames, int channels, int sampleRate) const {
    if (!out || frames == 0 || sampleRate <= 0) return;
    channels = std::clamp(channels, 1, 2);
    const double frameSeconds = 1.0 / sampleRate;
    for (const AudioSource* s : sources_) {
        // A paused source loses its one-shots from the mix too, matching advance(), which holds
        // them while paused.
        if (s->mute || s->isPaused()) continue;
        const float gain = s->volume * distanceGain(*s);
        const float side = channels == 2 ? pan(*s) : 0.0f;
        const double step = frameSeconds * std::max(s->pitch, 0.0f);
        if (s->isPlaying())
            mixClip(*s->clip, s->run_->time, step, s->loop, gainsFor(gain, side, channels), out,
                    frames, channels);
        // One-shots are mixed whether or not the source's own clip is playing, and share its
        // volume, distance gain, pan and pitch.
        for (const AudioSource::OneShot& shot : s->run_->shots) {
            if (shot.clip)
                mixClip(*shot.clip, shot.time, step, false,
                        gainsFor(gain * shot.volume, side, channels), out, frames, channels);
        }
    }
    for (const PointVoice& p : points_) {
        if (!p.clip) continue;
        const float gain = p.volume * pointGain(p.position);
        const float side = channels == 2 ? pointPan(p.position) : 0.0f;
        mixClip(*p.clip, p.time, frameSeconds, false, gainsFor(gain, side, channels), out, frames,
                channels);
    }
}

void AudioWorld::update(float unscaledSeconds) {
    ++updates_;
    if (unscaledSeconds <= 0) return;
    // The capture must come first, since it mixes from the positions at the frame's start. It
    // returns the time it has already moved everything on by, and only the rest is added below.
    const float advanced = capture_.isOpen() ? captureFrame(unscaledSeconds) : 0.0f;
    advanceAll(unscaledSeconds - advanced);
    if (device_) device_->sync(sources_, *this);
}

void AudioWorld::advanceAll(float seconds) {
    if (seconds <= 0) return;
    for (AudioSource* s : sources_)
        s->advance(seconds);
    for (PointVoice& p : points_) {
        if (!p.clip) continue;
        p.time += seconds;
        if (p.time >= p.clip->length()) p.clip.reset();
    }
}

bool AudioWorld::startCapture(const std::string& path) {
    // Drops the fraction left by an earlier capture, so it does not leak into this one.
    captureOwed_ = 0;
    captureBuffer_.assign(kCaptureChunk * kCaptureChannels, 0.0f);
    return capture_.open(path, kCaptureChannels, WavWriter::kSampleRate);
}

bool AudioWorld::stopCapture() {
    return capture_.close();
}

float AudioWorld::captureFrame(float unscaledSeconds) {
    // The fraction of an output frame is carried over, so rounding does not build up against the
    // clock: 0.0167 s is 736.47 frames, of which 736 are written now and 0.47 waits for the next
    // call.
    captureOwed_ += static_cast<double>(unscaledSeconds) * WavWriter::kSampleRate;
    const auto total = static_cast<size_t>(captureOwed_);
    captureOwed_ -= static_cast<double>(total);
    // A long frame is mixed in chunks, the sources moved on to each chunk's start.
    float advanced = 0;
    for (size_t done = 0; done < total;) {
        const size_t n = std::min(total - done, kCaptureChunk);
        // mix() adds to what is there, so the previous chunk has to be cleared.
        std::fill(captureBuffer_.begin(), captureBuffer_.end(), 0.0f);
        mix(captureBuffer_.data(), n, kCaptureChannels, WavWriter::kSampleRate);
        capture_.write(captureBuffer_.data(), n);
        done += n;
        // The last chunk's time is left to update(). A 0.25 s frame is 11025 output frames, mixed
        // as 4096, 4096 and 2833: the sources move on twice here, about 0.186 s, and by the
        // remaining 0.064 s there.
        if (done < total) {
            const float chunk = static_cast<float>(n) / WavWriter::kSampleRate;
            advanceAll(chunk);
            advanced += chunk;
        }
    }
    return advanced;
}

}  // namespace engine
