// The prize of each rank: a world that opens at that rank, else a car of the car table, else
// coins and fuel by turns. The rank list announces them; the profile pays a rank's prize when
// the player reaches it (fuel excepted: the game has no fuel to hold, so that prize is shown
// and not paid).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/base/GameSetup.h"

namespace game {

class PlayerDataPersistant;

// Also the index of the prize's icon.
enum class RankPrizeType { Fuel = 0, Coin = 1, WorldUnlock = 2, CarUnlock = 3 };

struct RankPrize {
    RankPrizeType type = RankPrizeType::Fuel;
    // Fuel or coins; for a car its number (1 is the first car of the table); for a world its
    // index.
    int amount = 0;
    std::string text;
};

class RankPrizes {
  public:
    static constexpr int TOTAL_PRIZE_ITEM = 25;
    static constexpr int kBaseFuel = 20;
    static constexpr int kBaseCoin = 200;
    static constexpr const char* kWorldText = "{0} will unlock";
    static constexpr const char* kCarText = "Car {0} will unlock";
    static constexpr const char* kCoinText = "You'll Get {0} Coins";
    static constexpr const char* kFuelText = "You'll Get {0} Fuel";

    int baseFuel = kBaseFuel;
    int baseCoin = kBaseCoin;
    // Rank -> number of the car that rank announces.
    std::map<int, int> CarUnlockData = DefaultCarUnlocks();

    static std::map<int, int> DefaultCarUnlocks();

    // The prize of `rank` (the first rank is 1) among these worlds: the first of worlds 1 and
    // up (world 0 is open from the start) that opens at that rank wins over a car.
    RankPrize PrizeOf(int rank, const std::vector<GameSetup::WorldInfo>& worlds) const;
    // Among the configured worlds.
    RankPrize PrizeOf(int rank) const;

    // Pays the prize of `rank` into the profile and stores the profile, the rank with it, in
    // one save: coins are added, the car becomes owned, the world opens. Fuel, a car the table
    // does not have, a car already owned or a world already open pay nothing (the profile is
    // still stored). True when something was paid.
    bool Pay(int rank, PlayerDataPersistant& profile) const;
};

}  // namespace game
