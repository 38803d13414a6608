// Turns its object about its own vertical axis at a steady rate (turntables, showroom stages).
#pragma once

#include "engine/scene/Component.h"

namespace game {

class StageMovement : public engine::Component {
  public:
    float rotationsPerMinute = 10;

    void update() override;
};

}  // namespace game
