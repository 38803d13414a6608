/*
 * Works out a rank's prize on demand from the world list, the car table and two formulas, and
 * applies it to the profile. Announcing and paying share PrizeOf, so both follow the same rules.
 * Pay does not write the rank itself: the profile must already hold the new one, so that the store
 * ending each path keeps rank and prize together.
 */
#include "game/race/RankPrizes.h"

#include <algorithm>
#include <cstdint>

#include "engine/base/Log.h"
#include "game/base/CarId.h"
#include "game/base/SafeMath.h"
#include "game/base/TextFormat.h"
#include "game/race/PlayerDataPersistant.h"

namespace game {

std::map<int, int> RankPrizes::DefaultCarUnlocks() {
    return {{7, 3}, {11, 4}, {15, 5}, {17, 6}, {23, 7}};
}

RankPrize RankPrizes::PrizeOf(int rank, const std::vector<GameSetup::WorldInfo>& worlds) const {
    for (size_t w = 1; w < worlds.size(); ++w) {
        if (worlds[w].xpNeededToUnlock == rank)
            return {RankPrizeType::WorldUnlock, static_cast<int>(w),
                    formatText(kWorldText, {worlds[w].worldName})};
    }
    if (auto car = CarUnlockData.find(rank); car != CarUnlockData.end())
        return {RankPrizeType::CarUnlock, car->second,
                formatText(kCarText, {std::to_string(car->second)})};
    // Counted from the first rank: coins on every second one, fuel on the others.
    const int64_t i = static_cast<int64_t>(rank) - 1;
    // With the default bases rank 2 has i = 1 and gives 200 + 100 = 300 coins, while rank 3 has i
    // = 2 and gives 20 + 20 = 40 fuel. The sums run in 64 bits so that a huge rank can't overflow
    // before saturate narrows them.
    if (i % 2 != 0) {
        const int coins = saturate(baseCoin + 100 * i);
        return {RankPrizeType::Coin, coins, formatText(kCoinText, {std::to_string(coins)})};
    }
    const int fuel = saturate(baseFuel + 10 * i);
    return {RankPrizeType::Fuel, fuel, formatText(kFuelText, {std::to_string(fuel)})};
}

RankPrize RankPrizes::PrizeOf(int rank) const {
    GameSetup& setup = GameSetup::Instance();
    setup.WorldCount();  // an asset without worlds gets its default one
    return PrizeOf(rank, setup.worldInfo);
}

bool RankPrizes::Pay(int rank, PlayerDataPersistant& profile) const {
    const RankPrize prize = PrizeOf(rank);
    switch (prize.type) {
        case RankPrizeType::Coin:
            engine::Log::info("[RankPrizes] rank ", rank, " pays ", prize.amount, " coins");
            // A rank below 1 can turn the formula negative (rank -2 gives 200 - 300 = -100), and a
            // prize must not take coins away.
            profile.AddCoins(std::max(0, prize.amount));
            return true;
        case RankPrizeType::CarUnlock: {
            const int listed =
                std::min(static_cast<int>(GameSetup::Instance().GameCars.size()), kCarIdCount);
            // Car numbers start at 1, so car 3 is index 2; the limit above also keeps the cast
            // within the known ids.
            const int index = prize.amount - 1;
            if (index < 0 || index >= listed) {
                engine::Log::warning("[RankPrizes] rank ", rank, " announces car ", prize.amount,
                                     ", which the car table does not have; nothing is paid");
                break;
            }
            PlayerData& car = profile.GetPlayerData(static_cast<CarId>(index));
            if (car.owned) break;
            engine::Log::info("[RankPrizes] rank ", rank, " gives car ", prize.amount);
            car.owned = true;
            profile.SaveCars();
            profile.Save();
            return true;
        }
        case RankPrizeType::WorldUnlock:
            if (prize.amount >= static_cast<int>(profile.worldLockStatus.size()) ||
                !profile.IsWorldLocked(prize.amount))
                break;
            engine::Log::info("[RankPrizes] rank ", rank, " opens world ", prize.amount);
            profile.UnlockWorld(prize.amount);  // stores the world list and the profile
            return true;
        case RankPrizeType::Fuel:
            break;
    }
    // Fuel and refused prizes arrive here by break, since the new rank must be stored even when
    // nothing is paid.
    profile.Save();
    return false;
}

}  // namespace game
