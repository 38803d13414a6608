// A trigger on a roadside prop: the player car driving into it asks the car for its debris.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class ExplosionActuate : public engine::Component {
  public:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
