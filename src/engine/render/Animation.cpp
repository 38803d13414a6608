/*
 * Moves the playhead of a named clip: Play selects it and update advances time_ by the frame time
 * multiplied by the clip's speed. The clip is looked up by name on each use, so a removed clip
 * just stops advancing.
 */
#include "engine/render/Animation.h"

#include <cmath>

#include "engine/app/Engine.h"

namespace engine {

Animation::Clip* Animation::clip(std::string_view name) {
    for (Clip& c : clips) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

const Animation::Clip* Animation::clip(std::string_view name) const {
    return const_cast<Animation*>(this)->clip(name);
}

bool Animation::Play(std::string_view name) {
    if (!clip(name)) return false;
    // Playing the current clip again does not rewind it, even when it has finished.
    if (playing_ != name) {
        playing_ = std::string(name);
        time_ = 0;
    }
    return true;
}

float Animation::normalizedTime() const {
    const Clip* c = playing_.empty() ? nullptr : clip(playing_);
    if (!c || c->length <= 0) return 0;
    return time_ / c->length;
}

void Animation::setNormalizedTime(float t) {
    const Clip* c = playing_.empty() ? nullptr : clip(playing_);
    if (!c) return;
    time_ = t * c->length;
}

void Animation::onEnable() {
    if (playAutomatically && playing_.empty() && !clips.empty()) Play(clips.front().name);
}

void Animation::update() {
    const Clip* c = playing_.empty() ? nullptr : clip(playing_);
    if (!c) return;
    time_ += engine().time().deltaTime() * c->speed;
    if (c->length > 0 && time_ > c->length) {
        if (c->loop) {
            // Keeps the overshoot: with length 2, a time_ of 4.5 becomes 0.5.
            time_ = std::fmod(time_, c->length);
        } else {
            time_ = c->length;
        }
    }
}

}  // namespace engine
