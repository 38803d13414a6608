// The object pools as the rest of the game uses them: the race controller swaps the world's
// sets, the spawner and the vehicles take and return objects and effects.
#pragma once

#include <vector>

#include "game/base/PoolTypes.h"
#include "math/Vector3G.h"

namespace engine {
class GameObject;
}

namespace game {

class RacePools {
  public:
    virtual ~RacePools() = default;
    // Returns every object of the world's added pools and forgets those pools.
    virtual void ClearWorldPools() = 0;
    virtual void AddPools(const std::vector<PoolData>& pools) = 0;

    // A free object of the type, activated with its children; null when the type has no pool.
    virtual engine::GameObject* RequestObject(ObjectType type) = 0;
    // Back to its pool, deactivated (traffic and police are reset first).
    virtual void NotifyDestroyingParent(engine::GameObject& currObject, ObjectType type) = 0;
    // The explosion effects attached to parent go back; with no parent, all of them.
    virtual void NotifyDestroyingExplosion(engine::GameObject* parent) = 0;
    // Every pooled effect anywhere under parent goes back: parent is about to be destroyed and
    // would take them with it.
    virtual void ReturnEffectsOf(engine::GameObject& parent) = 0;
    virtual void RequestEffectInPoint(const Tessel::Vector3G& point, const Tessel::Vector3G& offset,
                                      ObjectType type) = 0;
    // A finished effect goes back to the pool of its type.
    virtual void EffectFinshed(engine::GameObject& effectGO) = 0;
};

}  // namespace game
