// Records on a placed object the type it was placed as, so that it goes back to that pool.
#pragma once

#include "engine/scene/Component.h"
#include "game/base/PoolTypes.h"

namespace game {

class SpawnableObjectType : public engine::Component {
  public:
    ObjectType type = ObjectType::TrafficVehicle;
};

}  // namespace game
