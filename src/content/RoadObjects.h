// The templates of what the spawner puts on the road (the traffic of each world, the pickups,
// the checkpoint gate) and of the pooled effects, with the pools the main scene starts with.
#pragma once

#include <vector>

#include "game/base/PoolTypes.h"

namespace engine {
class Engine;
}

namespace content {

// Copies of each pickup and effect template the scene's pools hold: enough for a whole run, so
// that no pool grows once a race is under way.
inline constexpr int kTrafficCopies = 3;

void registerRoadObjects(engine::Engine& engine);
// The scene's pools: pickups, effects, checkpoints and police (the worlds add their traffic).
std::vector<game::PoolData> basePoolList();
// The traffic set of world `world` (template names), as the configuration asset names it.
game::PoolData trafficPool(int world);

}  // namespace content
