// The effects the player car asks the object pools for (hit sparks and the like).
#pragma once

#include "game/base/PoolTypes.h"
#include "math/Vector3G.h"

namespace engine {
class GameObject;
}

namespace game {

class RaceEffects {
  public:
    virtual ~RaceEffects() = default;
    // An effect of the type at the object, moved by offset (world axes), optionally parented.
    virtual void RequestEffect(engine::GameObject& at, const Tessel::Vector3G& offset,
                               ObjectType type, bool parentToTransform) = 0;
};

}  // namespace game
