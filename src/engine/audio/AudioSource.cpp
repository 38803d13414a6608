#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"

namespace engine {

namespace {

// Moves a clip position on; false once a non-looping clip has ended.
bool advanceTime(double& time, double seconds, double length, bool loop) {
    time += seconds;
    if (time < length) return true;
    if (loop && length > 0) {
        time = std::fmod(time, length);
        return true;
    }
    time = 0;
    return false;
}

}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake),
      rolloffMode(other.rolloffMode),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      spatialBlend(other.spatialBlend) {}

void AudioSource::play() {
    paused_ = false;
    playing_ = clip != nullptr;
    if (clip && time_ >= clip->length()) time_ = 0;
}

void AudioSource::pause() {
    if (playing_) paused_ = true;
}

void AudioSource::unPause() {
    paused_ = false;
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void AudioSource::setTime(float seconds) {
    const double length = clip ? clip->length() : 0.0;
    time_ = std::clamp(static_cast<double>(seconds), 0.0, length);
}

void AudioSource::playOneShot(ClipRef shot, float volumeScale) {
    if (!shot || shot->samples.empty()) return;
    // A free voice, else the one furthest along.
    OneShot* slot = &shots_[0];
    for (OneShot& s : shots_) {
        if (!s.clip) {
            slot = &s;
            break;
        }
        if (s.time > slot->time) slot = &s;
    }
    slot->clip = std::move(shot);
    slot->volume = volumeScale;
    slot->time = 0;
    slot->deviceVoice = 0;
}

size_t AudioSource::playingOneShots() const {
    return static_cast<size_t>(
        std::count_if(shots_.begin(), shots_.end(), [](const OneShot& s) { return s.clip; }));
}

void AudioSource::advance(float unscaledSeconds) {
    const double step = static_cast<double>(unscaledSeconds) * std::max(pitch, 0.0f);
    if (isPlaying() && !advanceTime(time_, step, clip->length(), loop)) playing_ = false;
    if (paused_) return;
    for (OneShot& s : shots_) {
        if (s.clip && !advanceTime(s.time, step, s.clip->length(), false)) s.clip.reset();
    }
}

float AudioSource::attenuation(float distance) const {
    const float minD = std::max(minDistance, 1e-4f);
    if (distance <= minD) return 1;
    if (rolloffMode == AudioRolloffMode::Linear) {
        if (distance >= maxDistance || maxDistance <= minD) return 0;
        return 1 - (distance - minD) / (maxDistance - minD);
    }
    // Logarithmic: inverse distance, held at its value at the maximum distance beyond it.
    const float d = std::min(distance, std::max(maxDistance, minD));
    return minD / (minD + (d - minD));
}

void AudioSource::onEnable() {
    engine().audio().attach(*this);
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
    for (OneShot& s : shots_)
        s.clip.reset();
    engine().audio().detach(*this);
}

}  // namespace engine
