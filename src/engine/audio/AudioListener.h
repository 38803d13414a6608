// Where the scene is heard from: its object's position and orientation. The one on the
// "MainCamera" object is the active listener; without one, the first listed.
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

namespace engine {

class AudioListener : public Component {
  public:
    AudioListener() = default;
    AudioListener(const AudioListener& other) : Component(other) {}

    void onEnable() override;
    void onDisable() override;

  private:
    friend class AudioWorld;
    static constexpr uint32_t kUnlisted = UINT32_MAX;
    uint32_t listSlot_ = kUnlisted;
};

}  // namespace engine
