/*
 * Keeps one source's playback state in run_: its flags, a clip position in seconds and a fixed set
 * of one-shot voices. The calls that play, pause, stop or seek change this state at once, while
 * advance() moves the positions on with time and ends what has run out. Enabling lists the source
 * with the AudioWorld, whose updates drive advance().
 */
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
    // The overshoot is kept, so a loop holds its rhythm: 1.9 s plus 0.3 s in a 2 s clip goes on at
    // 0.2 s. A clip of no length ends even when looping.
    if (loop && length > 0) {
        time = std::fmod(time, length);
        return true;
    }
    time = 0;
    return false;
}

}  // namespace

void AudioSource::play() {
    run_->paused = false;
    run_->playing = clip != nullptr;
    if (clip && run_->time >= clip->length()) run_->time = 0;
}

void AudioSource::pause() {
    if (run_->playing) run_->paused = true;
}

void AudioSource::unPause() {
    run_->paused = false;
}

void AudioSource::stop() {
    run_->playing = false;
    run_->paused = false;
    run_->time = 0;
}

void AudioSource::setTime(float seconds) {
    const double length = clip ? clip->length() : 0.0;
    run_->time = std::clamp(static_cast<double>(seconds), 0.0, length);
    run_->deviceSeek = true;
}

void AudioSource::playOneShot(ClipRef shot, float volumeScale) {
    if (!shot || shot->frames() == 0) return;
    // A free voice, else the one furthest along.
    OneShot* slot = &run_->shots[0];
    // With no voice free, the largest clip position decides, not the order of starting.
    for (OneShot& s : run_->shots) {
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
    return static_cast<size_t>(std::count_if(run_->shots.begin(), run_->shots.end(),
                                             [](const OneShot& s) { return s.clip; }));
}

void AudioSource::advance(float unscaledSeconds) {
    // A negative pitch counts as 0, so a position never runs backwards.
    const double step = static_cast<double>(unscaledSeconds) * std::max(pitch, 0.0f);
    if (isPlaying() && !advanceTime(run_->time, step, clip->length(), loop)) run_->playing = false;
    if (run_->paused) return;
    for (OneShot& s : run_->shots) {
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
    // With minDistance 2, a distance of 8 gives 2 / (2 + 6) = 0.25.
    return minD / (minD + (d - minD));
}

void AudioSource::onEnable() {
    engine().audio().attach(*this);
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
    // stop() leaves one-shots running, so they are dropped here.
    for (OneShot& s : run_->shots)
        s.clip.reset();
    engine().audio().detach(*this);
}

}  // namespace engine
