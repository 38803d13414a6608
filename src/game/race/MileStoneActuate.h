// A checkpoint gate: when the player car enters its trigger, the page manager's checkpoint
// handler runs. It pays once per pass: a second entry before the car has left counts nothing.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class MileStoneActuate : public engine::Component {
  public:
    bool entered = false;

    void onEnable() override { entered = false; }
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

}  // namespace game
