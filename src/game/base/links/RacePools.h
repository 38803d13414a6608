// What the race controller asks of the object pools when it changes worlds.
#pragma once

#include <vector>

#include "game/base/PoolTypes.h"

namespace game {

class RacePools {
  public:
    virtual ~RacePools() = default;
    // Returns every object of the world's added pools and forgets those pools.
    virtual void ClearWorldPools() = 0;
    virtual void AddPools(const std::vector<PoolData>& pools) = 0;
};

}  // namespace game
