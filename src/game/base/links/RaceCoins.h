// Coins the run earns outside the pickups: rammed traffic, slipstream combos. The HUD adds
// them with its fly-in display; until it exists the race controller adds them itself.
#pragma once

#include "math/Vector3G.h"

namespace game {

class RaceCoins {
  public:
    virtual ~RaceCoins() = default;
    // Adds howManyCoins times the run's money multiplier; the position and the waterfall
    // flag only shape the display.
    virtual void OnCoinsForCollision(const Tessel::Vector3G& worldPos, int howManyCoins,
                                     bool waterfallEffect) = 0;
};

}  // namespace game
