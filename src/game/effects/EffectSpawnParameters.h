// Where a pooled effect shows: at a transform plus an offset, optionally following it. The
// argument of "Spawn".
#pragma once

#include "math/Vector3G.h"

namespace engine {
class Transform;
}

namespace game {

struct EffectSpawnParameters {
    engine::Transform* spawnTransform = nullptr;
    Tessel::Vector3G spawnOffset = Tessel::Vector3G::zero;
    Tessel::Vector3G spawnPoint = Tessel::Vector3G::zero;  // not used when spawning
    bool shouldParentToTransform = false;

    engine::Transform* SpawnTransform() const { return spawnTransform; }
    const Tessel::Vector3G& SpawnOffset() const { return spawnOffset; }
    bool ParentToTransform() const { return shouldParentToTransform; }
};

}  // namespace game
