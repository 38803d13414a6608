// The HUD's high-speed indicator: shown while the car goes faster than the high-speed mark.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class Timer : public engine::Component {
  public:
    void ShowHighSpeed(bool val);
};

}  // namespace game
