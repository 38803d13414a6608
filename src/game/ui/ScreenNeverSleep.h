// Keeps the screen from dimming or sleeping while the game runs.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class ScreenNeverSleep : public engine::Component {
  public:
    void start() override;
};

}  // namespace game
