/*
 * Checks which prize a rank announces and what the profile does when experience carries it over a
 * rank. The table of cases hands PrizeOf a rank and a list of world unlock ranks, with no profile
 * involved. The fixture tests go through UpdateExperiencePoints instead and compare the profile in
 * memory with the values stored in the preferences. Setup and profile are shared singletons, so
 * the fixture installs its own before each test and replaces them afterwards.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/base/CarId.h"
#include "game/base/GameSetup.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/race/RankPrizes.h"
#include "support/EngineFixture.h"
#include "support/NamedCase.h"

using game::GameSetup;
using game::PlayerDataPersistant;
using game::RankPrize;
using game::RankPrizes;
using game::RankPrizeType;
using testing_support::CaseName;
using testing_support::PrintTo;

namespace {

// A world's index is its place in the list: {0, 7} gives World0 opening at rank 0 and World1 at
// rank 7. An empty list gives no worlds.
std::vector<GameSetup::WorldInfo> worlds(const std::vector<int>& levels) {
    std::vector<GameSetup::WorldInfo> out;
    int n = 0;
    for (int level : levels) {
        GameSetup::WorldInfo w;
        w.worldName = "World" + std::to_string(n++);
        w.xpNeededToUnlock = level;
        out.push_back(w);
    }
    return out;
}

// ---- what each rank announces ---------------------------------------------------------------

struct PrizeCase {
    const char* name;
    std::vector<int> worldLevels;
    int rank;
    RankPrizeType type;
    // Read according to the type: the fuel or coins to pay, the number of the car, or the index of
    // the world.
    int amount;
    const char* text;
};

class RankPrizeOf : public testing::TestWithParam<PrizeCase> {};

TEST_P(RankPrizeOf, IsTheWorldThenTheCarThenCoinsOrFuel) {
    const PrizeCase& c = GetParam();
    const RankPrize prize = RankPrizes().PrizeOf(c.rank, worlds(c.worldLevels));
    EXPECT_EQ(prize.type, c.type);
    EXPECT_EQ(prize.amount, c.amount);
    EXPECT_EQ(prize.text, c.text);
}

// Without an unlock, odd ranks expect 20 * (rank + 1) / 2 fuel, so rank 25 gives 260, and even
// ranks expect 200 + 100 * (rank - 1) coins, so rank 24 gives 2500. An unlock replaces that
// amount: rank 7 would otherwise be 80 fuel.
INSTANTIATE_TEST_SUITE_P(
    Ranks, RankPrizeOf,
    testing::Values(
        PrizeCase{"RankOneFuel", {0}, 1, RankPrizeType::Fuel, 20, "You'll Get 20 Fuel"},
        PrizeCase{"RankTwoCoins", {0}, 2, RankPrizeType::Coin, 300, "You'll Get 300 Coins"},
        PrizeCase{"RankSevenCar", {0}, 7, RankPrizeType::CarUnlock, 3, "Car 3 will unlock"},
        PrizeCase{"RankTwentyThreeCar", {0}, 23, RankPrizeType::CarUnlock, 7, "Car 7 will unlock"},
        PrizeCase{"RankTwentyFiveFuel", {0}, 25, RankPrizeType::Fuel, 260, "You'll Get 260 Fuel"},
        PrizeCase{
            "RankTwentyFourCoins", {0}, 24, RankPrizeType::Coin, 2500, "You'll Get 2500 Coins"},
        PrizeCase{
            "AWorldAheadOfTheCar", {0, 7}, 7, RankPrizeType::WorldUnlock, 1, "World1 will unlock"},
        PrizeCase{"ATieGoesToTheLowerWorld",
                  {0, 5, 4, 4},
                  4,
                  RankPrizeType::WorldUnlock,
                  2,
                  "World2 will unlock"},
        PrizeCase{
            "WorldZeroIsNeverAnnounced", {3}, 3, RankPrizeType::Fuel, 40, "You'll Get 40 Fuel"},
        PrizeCase{"NoWorlds", {}, 4, RankPrizeType::Coin, 500, "You'll Get 500 Coins"}),
    CaseName{});

TEST(RankPrizeTable, TheCarTableAndTheBasesAreTheGames) {
    EXPECT_EQ(RankPrizes::DefaultCarUnlocks(),
              (std::map<int, int>{{7, 3}, {11, 4}, {15, 5}, {17, 6}, {23, 7}}));
    RankPrizes prizes;
    EXPECT_EQ(prizes.baseFuel, 20);
    EXPECT_EQ(prizes.baseCoin, 200);
    EXPECT_EQ(RankPrizes::TOTAL_PRIZE_ITEM, 25);
    // Far ranks keep the pattern without overflowing.
    EXPECT_EQ(prizes.PrizeOf(2147483647, {}).amount, 2147483647);
}

// ---- paying on a rank-up --------------------------------------------------------------------

// Four cars (the third owned by nobody), worlds opening at ranks 0 and 4, a fresh profile at
// rank 1 with 10000 coins.
class RankUpTest : public testing_support::EngineTest {
  protected:
    // The setup is installed before the profile is reset and loaded, so the load runs with these
    // four cars and two worlds in place.
    RankUpTest() {
        GameSetup setup;
        setup.GameCars.resize(4);
        setup.worldInfo = worlds({0, 4});
        setup.worldInfo[1].coinsNeededToUnlock = 5000;
        GameSetup::SetInstance(setup);
        PlayerDataPersistant::ResetInstance();
        profile().Load();
    }
    // Runs before the base fixture is torn down, so the engine still exists while the profile is
    // dropped.
    ~RankUpTest() override {
        PlayerDataPersistant::ResetInstance();
        GameSetup::SetInstance(GameSetup{});
    }
    static PlayerDataPersistant& profile() { return PlayerDataPersistant::Instance(); }
    // A missing key reads as -1, so an expected 0, as for LOT1_LOCKED, cannot pass merely because
    // nothing was saved.
    int stored(const std::string& key) { return eng().prefs().getInt(key, -1); }
    // Puts the profile one point short of `rank`.
    void justBelow(int rank) {
        // The threshold is set again after the rank changes and before it is read, so the
        // experience lands one short of the threshold for the new rank. After justBelow(7) the
        // profile is at rank 6 and one point takes it to 7.
        profile().SetRank(rank - 1);
        profile().SetNextLevelExperienceThreshold();
        profile().SetXP(profile().NextXPLevelThreshold() - 1);
    }
};

TEST_F(RankUpTest, TheThresholdsOfTheFirstRanks) {
    EXPECT_EQ(profile().GetExperienceThresholdByLevel(1), 5000);
    EXPECT_EQ(profile().GetExperienceThresholdByLevel(2), 10000);
    EXPECT_EQ(profile().GetExperienceThresholdByLevel(3), 12000);
}

TEST_F(RankUpTest, ReachingRankTwoPaysItsCoinsOnceWithTheRankInTheSameSave) {
    profile().UpdateExperiencePoints(5000);
    EXPECT_EQ(profile().Rank(), 2);
    EXPECT_EQ(profile().Coins(), 10300);
    EXPECT_EQ(stored("R_RANK"), 2);
    EXPECT_EQ(stored("_COINS_"), 10300);
    // More experience within the rank pays nothing more; neither does a new load.
    profile().UpdateExperiencePoints(4000);
    // A load that paid for the stored rank again would leave 10600 coins.
    profile().Load();
    EXPECT_EQ(profile().Rank(), 2);
    EXPECT_EQ(profile().Coins(), 10300);
    // The next rank pays its own prize: rank 3 is fuel, which is not held.
    profile().UpdateExperiencePoints(6000);
    // The 4000 and 6000 points gained since rank 2 add up to 10000, the threshold the test above
    // expects for level 2.
    EXPECT_EQ(profile().Rank(), 3);
    EXPECT_EQ(profile().Coins(), 10300);
    EXPECT_EQ(stored("R_RANK"), 3);
}

TEST_F(RankUpTest, AWorldRankOpensTheWorldAndStoresIt) {
    justBelow(4);
    ASSERT_TRUE(profile().IsWorldLocked(1));
    profile().UpdateExperiencePoints(1);
    EXPECT_EQ(profile().Rank(), 4);
    EXPECT_FALSE(profile().IsWorldLocked(1));
    EXPECT_EQ(stored("LOT1_LOCKED"), 0);
    EXPECT_EQ(stored("R_RANK"), 4);
    // Rank 4's coin prize would have left 10500, and charging the world's price of 5000 would have
    // left 5000.
    EXPECT_EQ(profile().Coins(), 10000) << "the world instead of the coins";
}

TEST_F(RankUpTest, ACarRankGivesTheCarAndStoresIt) {
    justBelow(7);
    ASSERT_FALSE(profile().GetPlayerData(game::CarId::Car_3).owned);
    profile().UpdateExperiencePoints(1);
    EXPECT_EQ(profile().Rank(), 7);
    EXPECT_TRUE(profile().GetPlayerData(game::CarId::Car_3).owned) << "car 3: the third car";
    // Catches a car number used directly as a zero-based index, which would hand over the fourth
    // car.
    EXPECT_FALSE(profile().GetPlayerData(game::CarId::Car_4).owned);
    EXPECT_EQ(stored("Car_3P_OWNEDD"), 1);
    EXPECT_EQ(stored("R_RANK"), 7);
}

TEST_F(RankUpTest, ACarTheTableDoesNotHaveIsNotPaidButTheRankIsStored) {
    justBelow(11);  // car 4 exists
    profile().UpdateExperiencePoints(1);
    EXPECT_TRUE(profile().GetPlayerData(game::CarId::Car_4).owned);
    justBelow(15);  // car 5 does not
    // Capturing starts after the rank 11 prize, so the count covers only the step to rank 15.
    engine::LogCapture log;
    profile().UpdateExperiencePoints(1);
    EXPECT_EQ(profile().Rank(), 15);
    EXPECT_EQ(stored("R_RANK"), 15);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "car 5"), 1u);
    EXPECT_EQ(profile().CarList().size(), 4u);
}

TEST_F(RankUpTest, AtTheHighestRankNothingMoreIsPaid) {
    profile().SetRank(PlayerDataPersistant::kMaxRank);
    profile().SetNextLevelExperienceThreshold();
    // Experience already stands at the threshold, so below the highest rank the next point would
    // be enough to rank up.
    profile().SetXP(profile().NextXPLevelThreshold());
    profile().UpdateExperiencePoints(1);
    EXPECT_EQ(profile().Rank(), PlayerDataPersistant::kMaxRank);
    EXPECT_EQ(profile().Coins(), 10000);
}

}  // namespace
