// The road-works objects the spawner places in a closed lane: breakable red-and-white barriers,
// one with traffic cones at its ends, one behind a road-works sign, both on the RoadBlocker
// pool; and the pool the race controller adds for worlds with road works.
#pragma once

#include <array>

#include "game/base/PoolTypes.h"

namespace engine {
class Engine;
}

namespace content {

inline constexpr std::array<const char*, 2> kRoadBarrierTemplates = {"RoadWorks_BarrierCones",
                                                                     "RoadWorks_BarrierSign"};
// Copies per template. Barriers stand every 14 units from 200 ahead of the car to 30 behind
// it: about 17 at once, and the pool holds 2 x 10.
inline constexpr int kRoadBarrierCopies = 10;

void registerRoadWorksObjects(engine::Engine& engine);
game::PoolData roadBarrierPool();

}  // namespace content
