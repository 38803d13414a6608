// The boosters a player can buy for the next run; also indexes their prices.
#pragma once

namespace game {

enum class BoosterType { Nitro = 0, Shield = 1, StartMagnet = 2, DoubleCoins = 3, DoubleExp = 4 };

inline constexpr int kBoosterTypeCount = 5;

}  // namespace game
