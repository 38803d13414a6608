// Spins a wheel about its own x axis as fast as the car it belongs to rolls on it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class PlayerDynamics;

class PlayerWheelsRotation : public engine::Component {
  public:
    engine::Ref<PlayerDynamics> playerRef;
    float wheelRadius = 1;

    void start() override;
    void fixedUpdate() override;
};

}  // namespace game
