// Legacy clip animation: a set of named clips, one playing, each with its own playback speed.
// The clip's motion is applied by the renderer; headless the state is kept so tests can read it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Animation : public Component {
  public:
    struct Clip {
        std::string name;
        float length = 1;  // seconds
        float speed = 1;
        bool loop = true;
    };
    std::vector<Clip> clips;
    bool playAutomatically = true;

    // Plays a clip from its start (or keeps playing it if it already is). False for an unknown
    // clip.
    bool Play(std::string_view name);
    void Stop() { playing_.clear(); }
    bool IsPlaying(std::string_view name) const { return playing_ == name; }
    const std::string& playing() const { return playing_; }
    Clip* clip(std::string_view name);
    const Clip* clip(std::string_view name) const;
    // Position in the playing clip, seconds.
    float time() const { return time_; }
    void setTime(float t) { time_ = t; }
    // Position in the playing clip as a fraction of its length: 0 at its start, 1 at its end
    // (0 when nothing plays). Setting it moves the playing clip there.
    float normalizedTime() const;
    void setNormalizedTime(float t);

    void onEnable() override;
    void update() override;

  private:
    std::string playing_;
    float time_ = 0;
};

}  // namespace engine
