// A request to place one road-works object: which kind, in which lane, how far beyond the
// usual placement distance. The argument of "SpawnSingleObstacle".
#pragma once

#include "game/base/PoolTypes.h"

namespace game {

struct SpawnObstacleData {
    ObjectType obstaclesType = ObjectType::RoadBlocker;
    int selectedLane = 0;
    float zOffset = 0;
};

}  // namespace game
