/*
 * Checks how the player profile loads, limits, changes and stores coins, rank, experience, car
 * levels and world locks. The profile and the game setup are process-wide, so the fixture installs
 * a small setup and resets the profile around its tests, which then load, act and compare the
 * profile with the preference store. Before Load the car and world lists are empty and the
 * experience threshold is zero, so the order matters. The disk fixture opens a second store on the
 * engine's folder, which tells flushed values from those only held in memory. Stored values,
 * actions and purchases run as tables through one test body each.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Component.h"
#include "game/base/CarId.h"
#include "game/base/GameSetup.h"
#include "game/base/links/RacePages.h"
#include "game/race/PlayerData.h"
#include "game/race/PlayerDataPersistant.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::PreferenceStore;
using game::CarId;
using game::GameSetup;
using game::PlayerData;
using game::PlayerDataPersistant;
using game::PlayerGData;

namespace {

// The threshold expectations further down depend on this limit: 2006000 is 10000 + 2000 * 998.
// Changing the limit means working out those numbers again.
constexpr int kMaxRank = PlayerDataPersistant::kMaxRank;

struct CarSetup {
    int cost;
    // Listed as acceleration, top speed, resistance, nitro, the order of the upgrade indices 0 to
    // 3. With {2, 3, 1, 4}, index 1 is a top speed of 3.
    PlayerGData levels;
};

// Three cars with different starting levels and prices; a free world, one sold for coins and
// one opened by rank.
const std::vector<CarSetup> kCars = {
    {0, {0, 1, 2, 0}},
    {500, {2, 3, 1, 4}},
    {900, {5, 6, 7, 8}},
};

// A car's position in GameCars becomes its id, so kCars[1] is Car_2 and kCars[2] is Car_3. For the
// worlds, a coin price or a rank above zero makes them start locked on an empty store, which
// leaves only world 0 open.
GameSetup smallSetup() {
    GameSetup setup;
    for (const CarSetup& c : kCars) {
        GameSetup::CarData car;
        car.cost = c.cost;
        car.playerGData = c.levels;
        setup.GameCars.push_back(car);
    }
    GameSetup::WorldInfo free;
    free.coinsNeededToUnlock = 0;
    free.xpNeededToUnlock = 0;
    GameSetup::WorldInfo coinsOnly;
    coinsOnly.coinsNeededToUnlock = 3000;
    coinsOnly.xpNeededToUnlock = 0;
    GameSetup::WorldInfo rankOnly;
    rankOnly.coinsNeededToUnlock = 0;
    rankOnly.xpNeededToUnlock = 4;
    setup.worldInfo = {free, coinsOnly, rankOnly};
    return setup;
}

// Flattens a record in upgrade index order, so that one comparison covers all four stats and a
// failure prints them together. levelsOf(car)[i] therefore lines up with GetCarUpgradeValue(car,
// i).
std::vector<int> levelsOf(const PlayerData& d) {
    return {d.acceleration, d.maxSpeed, d.resistance, d.nitroSpeed};
}
// Has to keep the same stat order as the overload above; otherwise a comparison of a record with
// its asset levels would pair different stats.
std::vector<int> levelsOf(const PlayerGData& g) {
    return {g.maxAcceleration, g.maxMaxSpeed, g.maxResistance, g.maxNitroSpeed};
}

// Plays the page manager: counts coin label refreshes and remembers the coins shown.
class CoinLabels : public engine::Component, public game::RacePages {
  public:
    using Roles = engine::RoleList<game::RacePages>;

  public:
    int refreshes = 0;
    // The profile keeps coins at zero or more, so -1 can only mean that no refresh has come yet.
    int shown = -1;
    void RefreshPlayerReferences() override {}
    void StartReadyRoutine() override {}
    // Reads the coins at the moment of the call instead of being handed them. A refresh sent
    // before the profile had changed its coins would leave the old number in shown, and the test
    // would notice.
    void UpdateCoinsCount() override {
        ++refreshes;
        shown = PlayerDataPersistant::Instance().Coins();
    }
    bool IsHudActive() const override { return false; }
};

// Each test gets a new fixture object, but the setup and the profile are shared by the whole
// process. Both are therefore replaced on the way in and again on the way out, which keeps tests
// independent of the order they run in.
class PlayerDataTest : public testing_support::EngineTest {
  protected:
    PlayerDataTest() {
        // The setup is in place before the profile is reset, so whatever the next profile takes
        // from it comes from the three test cars and worlds.
        GameSetup::SetInstance(smallSetup());
        PlayerDataPersistant::ResetInstance();
    }
    ~PlayerDataTest() override {
        PlayerDataPersistant::ResetInstance();
        GameSetup::SetInstance(GameSetup{});
    }

    // Asks for the instance on every use and holds no reference, so a test that calls
    // ResetInstance halfway goes on with the profile that is current afterwards.
    PlayerDataPersistant& profile() { return PlayerDataPersistant::Instance(); }
    // The running engine's store, which also shows values set but not yet flushed. Tests that care
    // about the disk read through onDisk() instead.
    PreferenceStore& prefs() { return eng().prefs(); }
};

// The same, with the store in a folder of its own, so that what reached the disk can be read
// back by a second store.
class PlayerDataDiskTest : public PlayerDataTest {
  protected:
    PlayerDataDiskTest() {
        // Parameterised test names hold slashes; one flat folder per test is removed whole.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id keeps test processes that run side by side out of each other's folders,
        // and the test name separates the tests within one process.
        dir_ =
            fs::temp_directory_path() / ("rl-profile-" + std::to_string(::getpid()) + "-" + name);
        // Process ids are reused, so a folder left by an aborted run could carry the same name.
        // Its old preferences would otherwise be loaded as if the test had stored them.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The base made its engine before this class existed; this one uses the folder.
        driver_.reset();
        // While the base constructor runs, a virtual call does not reach this class's
        // engineConfig(), so the first engine cannot know the folder. It is rebuilt here, after
        // dir_ is set. The driver was made from a reference to the engine, so it goes first and
        // comes back last.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(engineConfig());
        driver_ = std::make_unique<engine::HeadlessDriver>(*engine_);
    }
    ~PlayerDataDiskTest() override {
        // The driver and the engine are gone before the folder is removed, so the engine cannot
        // write into a deleted folder. The base destructor then resets the profile with no engine
        // left.
        driver_.reset();
        engine_.reset();
        fs::remove_all(dir_);
    }

    // Needs dir_ to be set already, which the constructor sees to before it builds its engine.
    // Only the data folder differs from the base configuration.
    engine::EngineConfig engineConfig() override {
        engine::EngineConfig c = PlayerDataTest::engineConfig();
        c.dataDir = dir_.string();
        return c;
    }

    // What a new start of the game would read.
    PreferenceStore onDisk() const { return PreferenceStore(dir_.string()); }

    // Both engineConfig() and onDisk() take their folder from here, so the engine and the second
    // store look at the same files.
    fs::path dir_;
};

// ---- a fresh profile ------------------------------------------------------------------------

TEST_F(PlayerDataTest, AFreshStoreGivesTheStartingProfile) {
    profile().Load();
    EXPECT_EQ(profile().Coins(), 10000);
    EXPECT_EQ(profile().Rank(), 1);
    EXPECT_EQ(profile().XP(), 0);
    EXPECT_EQ(profile().NextXPLevelThreshold(), 5000);
    EXPECT_FALSE(profile().altBackwashActive);

    ASSERT_EQ(profile().CarList().size(), kCars.size());
    for (size_t n = 0; n < kCars.size(); ++n) {
        SCOPED_TRACE("car number " + std::to_string(n));
        // Car ids count from zero, so n = 0 is Car_1 and the cast follows the order of GameCars.
        const PlayerData& car = profile().GetPlayerData(static_cast<CarId>(n));
        EXPECT_EQ(car.carId, static_cast<CarId>(n));
        EXPECT_EQ(levelsOf(car), levelsOf(kCars[n].levels));
        EXPECT_EQ(car.cost, kCars[n].cost);
        // Even the car that costs 0 starts out not owned; a price of zero does not count as a
        // purchase.
        EXPECT_FALSE(car.owned);
    }

    EXPECT_FALSE(profile().IsWorldLocked(0));
    EXPECT_TRUE(profile().IsWorldLocked(1));
    EXPECT_TRUE(profile().IsWorldLocked(2));
}

// After the reset nothing is loaded again, so the 10000 coins and rank 1 come from the new profile
// itself. The car and world lists stay empty until Load fills them.
TEST_F(PlayerDataTest, ResetInstanceForgetsTheProfile) {
    profile().Load();
    profile().SetCoins(5);
    profile().SetRank(7);
    PlayerDataPersistant::ResetInstance();
    EXPECT_EQ(profile().Coins(), 10000);
    EXPECT_EQ(profile().Rank(), 1);
    EXPECT_TRUE(profile().CarList().empty());
    EXPECT_TRUE(profile().worldLockStatus.empty());
}

TEST_F(PlayerDataTest, OnlyNineCarsAreKeptWhenTheAssetListsMore) {
    GameSetup setup = smallSetup();
    // Grows the list from three cars to twelve; the nine added entries are default ones. Load
    // stops after the ninth, so the last three never get a record.
    setup.GameCars.resize(12);
    GameSetup::SetInstance(setup);
    profile().Load();
    EXPECT_EQ(profile().CarList().size(), 9u);
    // The list is ordered by car id, so its last entry is the highest id kept.
    EXPECT_EQ(profile().CarList().rbegin()->first, CarId::Car_9);
}

// ---- stored values --------------------------------------------------------------------------

struct StoredCase {
    const char* name;
    const char* key;
    int stored;
    std::function<int(PlayerDataPersistant&)> read;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StoredCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerDataStoredTest : public PlayerDataTest,
                             public ::testing::WithParamInterface<StoredCase> {};

TEST_P(PlayerDataStoredTest, LoadsTheStoredValueWithinItsRange) {
    const StoredCase& c = GetParam();
    // The value must be in the store before Load, because Load is what reads it and brings it into
    // range.
    prefs().setInt(c.key, c.stored);
    profile().Load();
    EXPECT_EQ(c.read(profile()), c.expected);
}

int coins(PlayerDataPersistant& p) {
    return p.Coins();
}
int rank(PlayerDataPersistant& p) {
    return p.Rank();
}
int xp(PlayerDataPersistant& p) {
    return p.XP();
}
int threshold(PlayerDataPersistant& p) {
    return p.NextXPLevelThreshold();
}
// The flag is on only when the stored number is exactly 1. The row that stores 2 reads as off, so
// this is not a test for non-zero.
int backwash(PlayerDataPersistant& p) {
    return p.altBackwashActive ? 1 : 0;
}
// Captures the car and the index by value. The returned function is kept in the parameter table
// and called long after this helper has returned, when references to its arguments would dangle.
std::function<int(PlayerDataPersistant&)> level(CarId car, int index) {
    return [=](PlayerDataPersistant& p) { return p.GetCarUpgradeValue(car, index); };
}
std::function<int(PlayerDataPersistant&)> owned(CarId car) {
    return [=](PlayerDataPersistant& p) { return p.GetPlayerData(car).owned ? 1 : 0; };
}
// A lock reads differently from the ownership and backwash flags: the stored 5 counts as locked,
// while a stored 0 opens a world even if the setup gives it a price.
std::function<int(PlayerDataPersistant&)> locked(int world) {
    return [=](PlayerDataPersistant& p) { return p.IsWorldLocked(world) ? 1 : 0; };
}

// Out-of-range values are pulled to the nearest limit, not rejected: coins -3 become 0, rank 0
// becomes 1, level 99 becomes 10 and nitro -4 becomes 0. The generated case names become part of
// the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    PlayerDataLoad, PlayerDataStoredTest,
    ::testing::Values(
        StoredCase{"Coins", "_COINS_", 1234, coins, 1234},
        StoredCase{"NegativeCoins", "_COINS_", -3, coins, 0},
        StoredCase{"Rank", "R_RANK", 6, rank, 6}, StoredCase{"RankZero", "R_RANK", 0, rank, 1},
        StoredCase{"NegativeRank", "R_RANK", -5, rank, 1},
        StoredCase{"HugeRank", "R_RANK", 2000000000, rank, kMaxRank},
        StoredCase{"ThresholdOfHugeRank", "R_RANK", 2000000000, threshold, 10000 + 2000 * 998},
        StoredCase{"ThresholdOfRank3", "R_RANK", 3, threshold, 12000},
        StoredCase{"XP", "P_XP", 321, xp, 321}, StoredCase{"NegativeXP", "P_XP", -1, xp, 0},
        StoredCase{"BackwashOn", "BK_ACTIVE_BACKWASH", 1, backwash, 1},
        StoredCase{"BackwashOtherValue", "BK_ACTIVE_BACKWASH", 2, backwash, 0},
        StoredCase{"Acceleration", "Car_2_P_ACC", 9, level(CarId::Car_2, 0), 9},
        StoredCase{"TooHighLevel", "Car_2_P_ACC", 99, level(CarId::Car_2, 0), 10},
        StoredCase{"TopSpeed", "Car_3_MAX_SPEED", 3, level(CarId::Car_3, 1), 3},
        StoredCase{"Resistance", "Car_1_P_RESISTANCE", 4, level(CarId::Car_1, 2), 4},
        StoredCase{"NegativeNitro", "Car_3NITRO_SPEED", -4, level(CarId::Car_3, 3), 0},
        StoredCase{"Owned", "Car_2P_OWNEDD", 1, owned(CarId::Car_2), 1},
        StoredCase{"OwnedOtherValue", "Car_2P_OWNEDD", 2, owned(CarId::Car_2), 0},
        StoredCase{"FreeWorldLocked", "LOT0_LOCKED", 5, locked(0), 1},
        StoredCase{"PricedWorldOpen", "LOT1_LOCKED", 0, locked(1), 0},
        StoredCase{"RankWorldOpen", "LOT2_LOCKED", 0, locked(2), 0}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerDataTest, LoadWritesTheLoadedValuesBack) {
    prefs().setInt("R_RANK", -5);
    prefs().setInt("_COINS_", -3);
    profile().Load();
    // The fallback 99 differs from every expected value, so a key that Load failed to write back
    // cannot pass for a corrected one. The last two keys were never set beforehand, which shows
    // that Load also writes its defaults.
    EXPECT_EQ(prefs().getInt("R_RANK", 99), 1);
    EXPECT_EQ(prefs().getInt("_COINS_", 99), 0);
    EXPECT_EQ(prefs().getInt("P_XP", 99), 0);
    EXPECT_EQ(prefs().getInt("BK_ACTIVE_BACKWASH", 99), 0);
}

TEST_F(PlayerDataTest, ASecondLoadKeepsAnUpgradeNeverWritten) {
    profile().Load();
    // Changes the record through the returned reference without saving, so the store has no key
    // for this level. The second Load must then keep the 7 and not go back to the asset's 2.
    profile().GetPlayerData(CarId::Car_2).acceleration = 7;
    prefs().setInt("_COINS_", 42);
    profile().Load();
    EXPECT_EQ(profile().GetCarUpgradeValue(CarId::Car_2, 0), 7);
    // The plain values are read again.
    EXPECT_EQ(profile().Coins(), 42);
}

// ---- keys -----------------------------------------------------------------------------------

TEST(PlayerDataKeys, AreSpelledAsStored) {
    // The spellings are irregular: the nitro and ownership keys have no underscore after the car's
    // name, while the other three do. Existing saves are found by these exact strings, so tidying
    // one up would lose the value stored under it.
    struct Case {
        std::string key;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {PlayerDataPersistant::carKey(CarId::Car_1, 0), "Car_1_P_ACC"},
        {PlayerDataPersistant::carKey(CarId::Car_2, 1), "Car_2_MAX_SPEED"},
        {PlayerDataPersistant::carKey(CarId::Car_3, 2), "Car_3_P_RESISTANCE"},
        {PlayerDataPersistant::carKey(CarId::Car_9, 3), "Car_9NITRO_SPEED"},
        {PlayerDataPersistant::ownedKey(CarId::Car_2), "Car_2P_OWNEDD"},
        {PlayerDataPersistant::worldLockKey(1), "LOT1_LOCKED"},
        {PlayerDataPersistant::worldLockKey(10), "LOT10_LOCKED"},
        // Nothing to store under for an index or a car that does not exist.
        {PlayerDataPersistant::carKey(CarId::Car_1, 4), ""},
        {PlayerDataPersistant::carKey(CarId::Car_1, -1), ""},
        {PlayerDataPersistant::carKey(CarId::None, 0), ""},
        {PlayerDataPersistant::ownedKey(CarId::None), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, c.expected);
}

// ---- experience -----------------------------------------------------------------------------

TEST_F(PlayerDataTest, ThresholdsGrowByRank) {
    // From rank 2 on, the expected values fit 10000 + 2000 * (rank - 2): rank 4 gives 10000 + 4000
    // = 14000. Rank 1 stands apart with 5000.
    struct Case {
        int rank;
        int threshold;
    };
    for (const Case c :
         {Case{1, 5000}, Case{2, 10000}, Case{3, 12000}, Case{4, 14000}, Case{kMaxRank, 2006000}}) {
        EXPECT_EQ(profile().GetExperienceThresholdByLevel(c.rank), c.threshold) << c.rank;
    }
}

TEST_F(PlayerDataTest, ThresholdsSaturateInsteadOfOverflowing) {
    // With a step this large, the product for a high rank goes far beyond an int. The result has
    // to stop at INT_MAX, as a wrapped negative threshold would count as reached by any
    // experience.
    profile().deltaXPThreshold = INT_MAX;
    EXPECT_EQ(profile().GetExperienceThresholdByLevel(kMaxRank), INT_MAX);
    EXPECT_EQ(profile().GetExperienceThresholdByLevel(INT_MAX), INT_MAX);
    profile().baseXPThreshold = INT_MAX;
    EXPECT_EQ(profile().GetExperienceThresholdByLevel(3), INT_MAX);
}

TEST_F(PlayerDataTest, ExperienceRaisesTheRankAndKeepsTheRest) {
    profile().Load();
    // Rank 1 needs 5000, so 12000 leaves 7000 at rank 2. The next 3000 make exactly 10000, which
    // is enough to reach rank 3 with nothing left over.
    profile().UpdateExperiencePoints(12000);
    EXPECT_EQ(profile().Rank(), 2);
    EXPECT_EQ(profile().XP(), 7000);
    EXPECT_EQ(profile().NextXPLevelThreshold(), 10000);
    profile().UpdateExperiencePoints(3000);
    EXPECT_EQ(profile().Rank(), 3);
    EXPECT_EQ(profile().XP(), 0);
    EXPECT_EQ(profile().NextXPLevelThreshold(), 12000);
}

TEST_F(PlayerDataTest, ExperienceBelowTheThresholdKeepsTheRank) {
    profile().Load();
    profile().UpdateExperiencePoints(4999);
    EXPECT_EQ(profile().Rank(), 1);
    EXPECT_EQ(profile().XP(), 4999);
    // Reaching the threshold exactly is enough: 4999 + 1 = 5000 raises the rank and leaves 0.
    profile().UpdateExperiencePoints(1);
    EXPECT_EQ(profile().Rank(), 2);
    EXPECT_EQ(profile().XP(), 0);
}

TEST_F(PlayerDataTest, OneRankAtMostPerCredit) {
    profile().Load();
    // The remaining 95000 would cover the 10000 of rank 2 several times over, yet the rank rises
    // only once. The surplus is kept as experience and not dropped.
    profile().UpdateExperiencePoints(100000);
    EXPECT_EQ(profile().Rank(), 2);
    EXPECT_EQ(profile().XP(), 95000);
}

TEST_F(PlayerDataTest, NegativeExperienceIsIgnored) {
    profile().Load();
    profile().UpdateExperiencePoints(300);
    profile().UpdateExperiencePoints(-500);
    EXPECT_EQ(profile().XP(), 300);
    EXPECT_EQ(profile().Rank(), 1);
}

TEST_F(PlayerDataTest, ExperienceNearIntMaxSaturatesAndTheRankStopsAtItsMaximum) {
    prefs().setInt("R_RANK", kMaxRank);
    profile().Load();
    // Adding 1000 would pass INT_MAX, so the sum stops there first. The threshold of 2006000 is
    // then taken off as for any rank gained, although the rank itself stays at its maximum.
    profile().SetXP(INT_MAX - 10);
    profile().UpdateExperiencePoints(1000);
    EXPECT_EQ(profile().Rank(), kMaxRank);
    EXPECT_EQ(profile().XP(), INT_MAX - 2006000);
    EXPECT_EQ(profile().NextXPLevelThreshold(), 2006000);
}

TEST_F(PlayerDataTest, CurrentXPPercIsTheShareOfTheThreshold) {
    profile().Load();
    profile().SetXP(2500);
    EXPECT_FLOAT_EQ(profile().CurrentXPPerc(), 0.5f);
    profile().SetXP(1250);
    EXPECT_FLOAT_EQ(profile().CurrentXPPerc(), 0.25f);
}

TEST_F(PlayerDataTest, CurrentXPPercIsZeroWithoutAThreshold) {
    // Without a Load the threshold is still zero, so the share cannot be worked out by dividing.
    // The assertion confirms that precondition before the result is checked.
    profile().SetXP(10);
    ASSERT_EQ(profile().NextXPLevelThreshold(), 0);
    EXPECT_EQ(profile().CurrentXPPerc(), 0.0f);
}

// ---- cars -----------------------------------------------------------------------------------

TEST(PlayerDataStats, OutsideTheFourIndicesGiveAcceleration) {
    // The levels 1 to 4 are all different, so each index can be told from the others. An index
    // outside 0 to 3 falls back to acceleration here, whereas GetCarUpgradeValue answers 0 for it.
    const PlayerData d(CarId::Car_2, 1, 2, 3, 4, false, 0);
    struct Case {
        int index;
        int level;
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{-1, 1}, Case{4, 1},
                         Case{INT_MAX, 1}}) {
        EXPECT_EQ(d.GetStatAmountByIndex(c.index), c.level) << c.index;
    }
}

TEST_F(PlayerDataTest, UpgradeValuesOutsideTheFourIndicesAreZero) {
    profile().Load();
    for (int index : {-1, 4, 100})
        EXPECT_EQ(profile().GetCarUpgradeValue(CarId::Car_3, index), 0) << index;
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(profile().GetCarUpgradeValue(CarId::Car_3, index),
                  levelsOf(kCars[2].levels)[index]);
}

TEST_F(PlayerDataTest, AMissingRecordIsMadeFromTheAssetAndReportedOnce) {
    engine::LogCapture log;
    // No Load has run, so the record does not exist yet and the lookup itself creates it. The
    // reference points at the kept record: maxSpeed set through it shows up in the next lookup,
    // which logs no further error.
    PlayerData& first = profile().GetPlayerData(CarId::Car_2);
    EXPECT_EQ(levelsOf(first), levelsOf(kCars[1].levels));
    EXPECT_EQ(first.cost, 500);
    EXPECT_FALSE(first.owned);
    first.maxSpeed = 9;
    EXPECT_EQ(profile().GetPlayerData(CarId::Car_2).maxSpeed, 9);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);

    // A car the asset does not list gets the plain defaults.
    const PlayerData& unknown = profile().GetPlayerData(CarId::Car_9);
    EXPECT_EQ(levelsOf(unknown), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(unknown.cost, 0);
    EXPECT_EQ(log.count(LogLevel::Error), 2u);
}

TEST_F(PlayerDataTest, InitPlayerDataRaisesEveryLevelToOne) {
    profile().Load();
    profile().InitPlayerData(CarId::Car_1);
    // Car_1 starts at {0, 1, 2, 0}; only the two zeros are raised, giving {1, 1, 2, 1}. Car_3 has
    // no level below one and therefore stays as it was.
    EXPECT_EQ(levelsOf(profile().GetPlayerData(CarId::Car_1)), (std::vector<int>{1, 1, 2, 1}));
    profile().InitPlayerData(CarId::Car_3);
    EXPECT_EQ(levelsOf(profile().GetPlayerData(CarId::Car_3)), levelsOf(kCars[2].levels));
}

TEST_F(PlayerDataTest, UpdateValuesTakesTheLevelsWithinRangeAndBuysTheCar) {
    profile().Load();
    // The second argument is a zero-based car number, so 1 is Car_2. Levels are limited to 0
    // through 10: 12 becomes 10 and -1 becomes 0, not the minimum of one that InitPlayerData
    // applies.
    profile().UpdateValues(PlayerGData{3, 12, -1, 6}, 1);
    const PlayerData& car = profile().GetPlayerData(CarId::Car_2);
    EXPECT_EQ(levelsOf(car), (std::vector<int>{3, 10, 0, 6}));
    EXPECT_TRUE(car.owned);
    EXPECT_EQ(prefs().getInt("Car_2_MAX_SPEED", -1), 10);
    EXPECT_EQ(prefs().getInt("Car_2P_OWNEDD", -1), 1);
    // The other cars are untouched.
    EXPECT_EQ(levelsOf(profile().GetPlayerData(CarId::Car_3)), levelsOf(kCars[2].levels));
}

TEST_F(PlayerDataTest, UpdateValuesForACarNotInTheAssetChangesNothing) {
    profile().Load();
    // Capturing starts after Load, so the two errors counted below belong to the two rejected
    // calls. Number 3 is the first one past the three cars of the setup.
    engine::LogCapture log;
    profile().UpdateValues(PlayerGData{3, 3, 3, 3}, 3);
    profile().UpdateValues(PlayerGData{3, 3, 3, 3}, -1);
    EXPECT_EQ(profile().CarList().size(), kCars.size());
    EXPECT_EQ(log.count(LogLevel::Error), 2u);
    EXPECT_FALSE(prefs().hasKey("Car_4P_OWNEDD"));
}

TEST_F(PlayerDataTest, SetCarUpgradeValueKeepsTheLevelWithinRange) {
    profile().Load();
    profile().SetCarUpgradeValue(CarId::Car_2, 3, 15);
    EXPECT_EQ(profile().GetCarUpgradeValue(CarId::Car_2, 3), 10);
    EXPECT_EQ(prefs().getInt("Car_2NITRO_SPEED", -1), 10);
    profile().SetCarUpgradeValue(CarId::Car_2, 0, -2);
    EXPECT_EQ(profile().GetCarUpgradeValue(CarId::Car_2, 0), 0);
    EXPECT_EQ(prefs().getInt("Car_2_P_ACC", -1), 0);
}

TEST_F(PlayerDataTest, BuyCarMarksItOwned) {
    profile().Load();
    // BuyCar on the record only marks the car as owned and stores that. The profile's own BuyCar,
    // tested among the purchases, is the one that checks and takes coins.
    profile().GetPlayerData(CarId::Car_3).BuyCar();
    EXPECT_TRUE(profile().GetPlayerData(CarId::Car_3).owned);
    EXPECT_FALSE(profile().GetPlayerData(CarId::Car_2).owned);
    EXPECT_EQ(prefs().getInt("Car_3P_OWNEDD", -1), 1);
}

TEST_F(PlayerDataTest, SaveCarsSkipsTheFirstCarAndUsesTheStoredSpellings) {
    profile().Load();
    PlayerData& first = profile().GetPlayerData(CarId::Car_1);
    // Car_1 is changed and marked as owned on purpose, so the missing keys below show that it is
    // skipped and not merely unchanged. The last two names in that list have an extra underscore
    // and guard against a tidier spelling.
    first.acceleration = 9;
    first.owned = true;
    PlayerData& second = profile().GetPlayerData(CarId::Car_2);
    second.nitroSpeed = 7;
    second.owned = true;
    profile().SaveCars();

    for (const char* key :
         {"Car_1_P_ACC", "Car_1_MAX_SPEED", "Car_1_P_RESISTANCE", "Car_1NITRO_SPEED",
          "Car_1P_OWNEDD", "Car_2_NITRO_SPEED", "Car_2_P_OWNEDD"})
        EXPECT_FALSE(prefs().hasKey(key)) << key;
    struct Case {
        const char* key;
        int value;
    };
    // Car_3 was never touched, yet its levels are written as well, and so are the world locks. The
    // fallback -1 tells a missing key from a stored 0.
    for (const Case c :
         {Case{"Car_2_P_ACC", 2}, Case{"Car_2_MAX_SPEED", 3}, Case{"Car_2_P_RESISTANCE", 1},
          Case{"Car_2NITRO_SPEED", 7}, Case{"Car_2P_OWNEDD", 1}, Case{"Car_3NITRO_SPEED", 8},
          Case{"Car_3P_OWNEDD", 0}, Case{"LOT0_LOCKED", 0}, Case{"LOT1_LOCKED", 1},
          Case{"LOT2_LOCKED", 1}}) {
        EXPECT_EQ(prefs().getInt(c.key, -1), c.value) << c.key;
    }
}

// ---- worlds ---------------------------------------------------------------------------------

TEST_F(PlayerDataTest, UnlockWorldStoresTheOpenWorld) {
    profile().Load();
    profile().UnlockWorld(1);
    EXPECT_FALSE(profile().IsWorldLocked(1));
    EXPECT_TRUE(profile().IsWorldLocked(2));
    EXPECT_EQ(prefs().getInt("LOT1_LOCKED", -1), 0);
    // World 2 was not unlocked, but its lock is stored too: unlocking one world writes the state
    // of the others along with it.
    EXPECT_EQ(prefs().getInt("LOT2_LOCKED", -1), 1);
}

TEST_F(PlayerDataTest, WorldsOutsideTheListCountAsLocked) {
    // Before Load the list is empty, so even the free world 0 counts as locked.
    EXPECT_TRUE(profile().IsWorldLocked(0));
    profile().Load();
    for (int world : {-1, 3, 100})
        EXPECT_TRUE(profile().IsWorldLocked(world)) << world;
    profile().UnlockWorld(3);
    profile().UnlockWorld(-1);
    EXPECT_EQ(profile().worldLockStatus.size(), 3u);
    EXPECT_FALSE(prefs().hasKey("LOT3_LOCKED"));
}

// ---- coins ----------------------------------------------------------------------------------

TEST_F(PlayerDataTest, CoinsAreSpentAndEarned) {
    profile().Load();
    profile().BuyItem(400);
    EXPECT_EQ(profile().Coins(), 9600);
    profile().AddCoins(150);
    EXPECT_EQ(profile().Coins(), 9750);
    // A negative amount takes coins away, and neither this nor SetCoins lets the balance drop
    // below zero.
    profile().AddCoins(-750);
    EXPECT_EQ(profile().Coins(), 9000);
    profile().SetCoins(-20);
    EXPECT_EQ(profile().Coins(), 0);
    EXPECT_EQ(prefs().getInt("_COINS_", -1), 0);
}

TEST_F(PlayerDataTest, CoinsSaturateInsteadOfOverflowing) {
    profile().Load();
    profile().SetCoins(INT_MAX - 5);
    profile().AddCoins(100);
    EXPECT_EQ(profile().Coins(), INT_MAX);
    profile().AddCoins(INT_MAX);
    EXPECT_EQ(profile().Coins(), INT_MAX);
    // A negative price pays the player, still without overflowing.
    profile().BuyItem(INT_MIN);
    EXPECT_EQ(profile().Coins(), INT_MAX);

    profile().SetCoins(10);
    profile().AddCoins(INT_MIN);
    EXPECT_EQ(profile().Coins(), 0);
    profile().SetCoins(10000);
    // BuyItem does not check whether the coins suffice. It takes what there is and stops at zero,
    // so a caller that must refuse a purchase has to ask CanAfford first or use one of the
    // purchase methods.
    profile().BuyItem(20000);
    EXPECT_EQ(profile().Coins(), 0);
    profile().SetCoins(5);
    profile().BuyItem(INT_MAX);
    EXPECT_EQ(profile().Coins(), 0);
}

TEST_F(PlayerDataTest, CanAffordComparesWithTheCoinsHeld) {
    profile().Load();
    profile().SetCoins(100);
    struct Case {
        int cost;
        bool affordable;
    };
    // The price may equal the coins held, so 100 of 100 is affordable and 101 is not. A negative
    // price can always be paid.
    for (const Case c : {Case{99, true}, Case{100, true}, Case{101, false}, Case{-5, true},
                         Case{INT_MAX, false}}) {
        EXPECT_EQ(profile().CanAfford(c.cost), c.affordable) << c.cost;
    }
    profile().SetCoins(INT_MAX);
    EXPECT_TRUE(profile().CanAfford(INT_MAX));
}

TEST_F(PlayerDataTest, CoinLabelsAreRefreshedWithTheNewCoins) {
    // The component is added before Load, because Load itself sends the first refresh.
    CoinLabels& labels = make("pages").addComponent<CoinLabels>();
    prefs().setInt("_COINS_", 300);
    profile().Load();
    EXPECT_EQ(labels.refreshes, 1);
    EXPECT_EQ(labels.shown, 300);

    // After each step the count must have risen by exactly one, and the label must already see the
    // new balance. The last purchase costs 70 with 5 coins held, so it shows 0.
    struct Step {
        std::function<void()> act;
        int shown;
    };
    const std::vector<Step> steps = {
        {[&] { profile().SetCoins(50); }, 50},
        {[&] { profile().AddCoins(25); }, 75},
        {[&] { profile().BuyItem(70); }, 5},
        {[&] { profile().BuyItem(70); }, 0},
    };
    int expected = labels.refreshes;
    for (const Step& s : steps) {
        s.act();
        ++expected;
        EXPECT_EQ(labels.refreshes, expected);
        EXPECT_EQ(labels.shown, s.shown);
    }
    // Nothing about coins: no refresh.
    profile().UpdateExperiencePoints(10);
    profile().SetCarUpgradeValue(CarId::Car_2, 0, 3);
    EXPECT_EQ(labels.refreshes, expected);
}

// ---- stored at once -------------------------------------------------------------------------

struct DiskCase {
    const char* name;
    std::function<void(PlayerDataPersistant&)> act;
    std::vector<std::pair<const char*, int>> stored;
};

void PrintTo(const DiskCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerDataStoredAtOnceTest : public PlayerDataDiskTest,
                                   public ::testing::WithParamInterface<DiskCase> {};

TEST_P(PlayerDataStoredAtOnceTest, IsOnDiskForTheNextStart) {
    profile().Load();
    GetParam().act(profile());
    // Opened only after the action, because the second store reads the files as they are at that
    // moment. With -1 as the fallback, a key that was set but not flushed fails the comparison.
    const PreferenceStore disk = onDisk();
    for (const auto& [key, value] : GetParam().stored)
        EXPECT_EQ(disk.getInt(key, -1), value) << key;
}

// Several rows also list a key the action did not aim at, such as LOT1_LOCKED after unlocking
// world 2 or Car_2P_OWNEDD after buying Car_3, to show that the neighbours are stored unchanged in
// the same go. In RankReached, 6000 - 5000 leaves 1000.
INSTANTIATE_TEST_SUITE_P(
    PlayerDataActions, PlayerDataStoredAtOnceTest,
    ::testing::Values(
        DiskCase{"LoadWritesTheProfile",
                 [](PlayerDataPersistant&) {},
                 {{"_COINS_", 10000}, {"R_RANK", 1}, {"P_XP", 0}, {"BK_ACTIVE_BACKWASH", 0}}},
        DiskCase{"CoinsCredited",
                 [](PlayerDataPersistant& p) { p.AddCoins(250); },
                 {{"_COINS_", 10250}}},
        DiskCase{
            "CoinsSpent", [](PlayerDataPersistant& p) { p.BuyItem(400); }, {{"_COINS_", 9600}}},
        DiskCase{"CoinsSet", [](PlayerDataPersistant& p) { p.SetCoins(77); }, {{"_COINS_", 77}}},
        DiskCase{"ExperienceCredited",
                 [](PlayerDataPersistant& p) { p.UpdateExperiencePoints(1200); },
                 {{"P_XP", 1200}, {"R_RANK", 1}}},
        DiskCase{"RankReached",
                 [](PlayerDataPersistant& p) { p.UpdateExperiencePoints(6000); },
                 {{"P_XP", 1000}, {"R_RANK", 2}}},
        DiskCase{"WorldUnlocked",
                 [](PlayerDataPersistant& p) { p.UnlockWorld(2); },
                 {{"LOT2_LOCKED", 0}, {"LOT1_LOCKED", 1}}},
        DiskCase{"CarBought",
                 [](PlayerDataPersistant& p) { p.GetPlayerData(CarId::Car_3).BuyCar(); },
                 {{"Car_3P_OWNEDD", 1}, {"Car_2P_OWNEDD", 0}}},
        DiskCase{"GarageCarUpdated",
                 [](PlayerDataPersistant& p) {
                     p.UpdateValues(PlayerGData{3, 4, 5, 6}, 1);
                 },
                 {{"Car_2_P_ACC", 3},
                  {"Car_2_MAX_SPEED", 4},
                  {"Car_2_P_RESISTANCE", 5},
                  {"Car_2NITRO_SPEED", 6},
                  {"Car_2P_OWNEDD", 1}}},
        DiskCase{"UpgradeSet",
                 [](PlayerDataPersistant& p) { p.SetCarUpgradeValue(CarId::Car_3, 1, 4); },
                 {{"Car_3_MAX_SPEED", 4}}}),
    [](const ::testing::TestParamInfo<DiskCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerDataDiskTest, SetCarUpgradeValueStoresUnderTheCarsKeyAtOnce) {
    profile().Load();
    profile().SetCarUpgradeValue(CarId::Car_3, 1, 4);
    EXPECT_EQ(profile().GetCarUpgradeValue(CarId::Car_3, 1), 4);
    EXPECT_EQ(onDisk().getInt("Car_3_MAX_SPEED", -1), 4);
    // The first car's upgrades are stored this way only.
    profile().SetCarUpgradeValue(CarId::Car_1, 2, 6);
    EXPECT_EQ(onDisk().getInt("Car_1_P_RESISTANCE", -1), 6);
}

TEST_F(PlayerDataDiskTest, SetCarUpgradeValueWithAnUnknownIndexOnlyFlushes) {
    profile().Load();
    // Setting this key does not write it to disk by itself. Finding it there afterwards shows that
    // the call flushed the store even though index 7 names no stat.
    prefs().setInt("probe", 1);
    profile().SetCarUpgradeValue(CarId::Car_3, 7, 4);
    EXPECT_EQ(levelsOf(profile().GetPlayerData(CarId::Car_3)), levelsOf(kCars[2].levels));
    const PreferenceStore disk = onDisk();
    EXPECT_EQ(disk.getInt("probe", -1), 1);
    EXPECT_FALSE(disk.hasKey("Car_3_MAX_SPEED"));
}

// SaveCars puts the values into the engine's store only, and Save is what brings them to disk.
// Code that calls SaveCars alone would lose the levels if the game ended before the next flush.
TEST_F(PlayerDataDiskTest, SaveCarsAloneDoesNotFlush) {
    profile().Load();
    profile().GetPlayerData(CarId::Car_2).nitroSpeed = 9;
    profile().SaveCars();
    EXPECT_EQ(prefs().getInt("Car_2NITRO_SPEED", -1), 9);
    EXPECT_FALSE(onDisk().hasKey("Car_2NITRO_SPEED"));
    profile().Save();
    EXPECT_EQ(onDisk().getInt("Car_2NITRO_SPEED", -1), 9);
}

TEST_F(PlayerDataDiskTest, TheNextStartReadsTheProfileBack) {
    profile().Load();
    profile().AddCoins(-1234);
    // 5200 passes the 5000 of rank 1 and leaves 200. Reaching rank 2 also adds coins, which is why
    // the balance checked below is more than 10000 - 1234.
    profile().UpdateExperiencePoints(5200);
    profile().UnlockWorld(1);
    profile().UpdateValues(PlayerGData{4, 4, 4, 4}, 2);

    // A new process: a new engine on the same folder and a fresh profile.
    driver_.reset();
    // The engine holding the values in memory has to go before the new one opens the folder. The
    // profile is reset as well; otherwise the checks below could pass on what the old one still
    // remembered.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>(engineConfig());
    driver_ = std::make_unique<engine::HeadlessDriver>(*engine_);
    PlayerDataPersistant::ResetInstance();
    profile().Load();

    // 10000 - 1234, and the 300 coins rank 2 pays.
    EXPECT_EQ(profile().Coins(), 9066);
    EXPECT_EQ(profile().Rank(), 2);
    EXPECT_EQ(profile().XP(), 200);
    EXPECT_EQ(profile().NextXPLevelThreshold(), 10000);
    EXPECT_FALSE(profile().IsWorldLocked(1));
    EXPECT_TRUE(profile().IsWorldLocked(2));
    EXPECT_TRUE(profile().GetPlayerData(CarId::Car_3).owned);
    EXPECT_EQ(levelsOf(profile().GetPlayerData(CarId::Car_3)), (std::vector<int>{4, 4, 4, 4}));
    EXPECT_FALSE(profile().GetPlayerData(CarId::Car_2).owned);
}

// ---- without an engine ----------------------------------------------------------------------

TEST(PlayerDataWithoutEngine, WorksInMemory) {
    testing_support::quietLog();
    // Stops the test if an engine is still current, since the calls below would then go through
    // its store and prove nothing about working without one.
    ASSERT_EQ(engine::Engine::current(), nullptr);
    GameSetup::SetInstance(smallSetup());
    PlayerDataPersistant::ResetInstance();
    // Taken after the reset, so it refers to the profile the test works on, and it is not used
    // again after the reset at the end.
    PlayerDataPersistant& p = PlayerDataPersistant::Instance();

    p.Load();
    EXPECT_EQ(p.Coins(), 10000);
    EXPECT_EQ(p.CarList().size(), kCars.size());
    p.AddCoins(5);
    // 10000 + 5 - 10 gives the 9995 expected below. With no store to write to, the changes still
    // have to take effect in memory.
    p.BuyItem(10);
    EXPECT_EQ(p.Coins(), 9995);
    p.UpdateExperiencePoints(6000);
    EXPECT_EQ(p.Rank(), 2);
    p.SetCarUpgradeValue(CarId::Car_2, 1, 8);
    EXPECT_EQ(p.GetCarUpgradeValue(CarId::Car_2, 1), 8);
    p.UnlockWorld(1);
    EXPECT_FALSE(p.IsWorldLocked(1));
    p.UpdateValues(PlayerGData{2, 2, 2, 2}, 2);
    EXPECT_TRUE(p.GetPlayerData(CarId::Car_3).owned);
    p.SaveCars();
    p.Save();

    // No fixture cleans up here, so the test restores the shared state itself. Leaving it out
    // would hand this profile and the three-car setup to later tests in the process.
    PlayerDataPersistant::ResetInstance();
    GameSetup::SetInstance(GameSetup{});
}

}  // namespace

// ---- purchases ------------------------------------------------------------------------------

namespace {

// One row of the purchase table: a starting balance, an attempt to buy, and the outcome in the
// profile, on disk and at the listener. A refused purchase must leave the balance alone and tell
// the listener nothing.
struct PurchaseCase {
    const char* name;
    int coins;  // held before
    std::function<bool(PlayerDataPersistant&)> buy;
    bool paid;
    int coinsAfter;
    std::vector<std::pair<const char*, int>> stored;  // on disk afterwards; -1 never written
    std::vector<std::string> heard;                   // "kind cost", none when refused
};

void PrintTo(const PurchaseCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerDataPurchaseTest : public PlayerDataDiskTest,
                               public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(PlayerDataPurchaseTest, PaysOnlyWhenTheCoinsSufficeAndStoresBothAtOnce) {
    const PurchaseCase& c = GetParam();
    profile().Load();
    // Also puts the starting balance on disk, so a refused purchase is expected to leave exactly
    // this number there.
    profile().SetCoins(c.coins);
    std::vector<std::string> heard;
    // The listener captures a local vector by reference, so it may only be called while this test
    // body runs.
    profile().AddPurchaseListener([&heard](game::PurchaseKind kind, int cost) {
        heard.push_back(std::string(game::toString(kind)) + " " + std::to_string(cost));
    });
    EXPECT_EQ(c.buy(profile()), c.paid);
    EXPECT_EQ(profile().Coins(), c.coinsAfter);
    // Read straight after the purchase with no Save in between, so both the price paid and the
    // thing bought must already have been flushed.
    const PreferenceStore disk = onDisk();
    EXPECT_EQ(disk.getInt("_COINS_", -1), c.coinsAfter);
    for (const auto& [key, value] : c.stored)
        EXPECT_EQ(disk.getInt(key, -1), value) << key;
    EXPECT_EQ(heard, c.heard);
}

// A paid upgrade raises the stat by one step, so Car_2's top speed goes from 3 to 4. A refusal can
// come from too few coins, a stat already at 10, an index that names no stat, or a car or world
// that the setup does not list. A price of 0 is still a purchase and is reported.
INSTANTIATE_TEST_SUITE_P(
    Purchases, PlayerDataPurchaseTest,
    ::testing::Values(
        PurchaseCase{"UpgradeWithExactlyTheCost",
                     100,
                     [](PlayerDataPersistant& p) { return p.BuyUpgrade(CarId::Car_2, 1, 100); },
                     true,
                     0,
                     {{"Car_2_MAX_SPEED", 4}},
                     {"upgrade 100"}},
        PurchaseCase{"UpgradeShortOfCoins",
                     99,
                     [](PlayerDataPersistant& p) { return p.BuyUpgrade(CarId::Car_2, 1, 100); },
                     false,
                     99,
                     {{"Car_2_MAX_SPEED", -1}},
                     {}},
        PurchaseCase{"UpgradeAtTheTopStep",
                     1000,
                     [](PlayerDataPersistant& p) {
                         // Brings the stat to its highest level first. This is stored at once, so
                         // the 10 found on disk comes from here and not from the refused upgrade.
                         p.SetCarUpgradeValue(CarId::Car_2, 0, 10);
                         return p.BuyUpgrade(CarId::Car_2, 0, 100);
                     },
                     false,
                     1000,
                     {{"Car_2_P_ACC", 10}},
                     {}},
        PurchaseCase{"UpgradeOfNoStat",
                     1000,
                     [](PlayerDataPersistant& p) { return p.BuyUpgrade(CarId::Car_2, 4, 100); },
                     false,
                     1000,
                     {},
                     {}},
        PurchaseCase{
            "CarWithItsStartingLevels",
            900,
            [](PlayerDataPersistant& p) { return p.BuyCar(CarId::Car_3, kCars[2].levels, 900); },
            true,
            0,
            {{"Car_3P_OWNEDD", 1}, {"Car_3_P_ACC", 5}},
            {"car 900"}},
        PurchaseCase{"CarKeepsTheStepsBoughtBeforeIt",
                     1500,
                     [](PlayerDataPersistant& p) {
                         // Three steps at 100 and the car at 500 take 800 of the 1500 coins,
                         // leaving 700. Buying the car with its starting levels must not bring
                         // resistance back from 4 to 1, while acceleration stays at the starting
                         // 2.
                         for (int i = 0; i < 3; ++i)
                             p.BuyUpgrade(CarId::Car_2, 2, 100);  // 1 -> 4
                         return p.BuyCar(CarId::Car_2, kCars[1].levels, 500);
                     },
                     true,
                     700,
                     {{"Car_2P_OWNEDD", 1}, {"Car_2_P_RESISTANCE", 4}, {"Car_2_P_ACC", 2}},
                     {"upgrade 100", "upgrade 100", "upgrade 100", "car 500"}},
        PurchaseCase{
            "CarShortOfCoins",
            899,
            [](PlayerDataPersistant& p) { return p.BuyCar(CarId::Car_3, kCars[2].levels, 900); },
            false,
            899,
            {{"Car_3P_OWNEDD", -1}},
            {}},
        PurchaseCase{"CarTheAssetDoesNotList",
                     5000,
                     [](PlayerDataPersistant& p) { return p.BuyCar(CarId::Car_5, {}, 100); },
                     false,
                     5000,
                     {},
                     {}},
        PurchaseCase{"WorldForItsPrice",
                     3000,
                     [](PlayerDataPersistant& p) { return p.BuyWorld(1, 3000); },
                     true,
                     0,
                     {{"LOT1_LOCKED", 0}, {"LOT2_LOCKED", 1}},
                     {"world 3000"}},
        PurchaseCase{"WorldShortOfCoins",
                     2999,
                     [](PlayerDataPersistant& p) { return p.BuyWorld(1, 3000); },
                     false,
                     2999,
                     {{"LOT1_LOCKED", -1}},
                     {}},
        PurchaseCase{"WorldOutsideTheList",
                     3000,
                     [](PlayerDataPersistant& p) { return p.BuyWorld(3, 10); },
                     false,
                     3000,
                     {},
                     {}},
        PurchaseCase{"BoosterForItsPrice",
                     250,
                     [](PlayerDataPersistant& p) { return p.BuyBooster(250); },
                     true,
                     0,
                     {},
                     {"booster 250"}},
        PurchaseCase{"FreeBooster",
                     0,
                     [](PlayerDataPersistant& p) { return p.BuyBooster(0); },
                     true,
                     0,
                     {},
                     {"booster 0"}}),
    [](const ::testing::TestParamInfo<PurchaseCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(PlayerDataDiskTest, CoinsAddedWithOtherValuesReachTheDiskTogether) {
    profile().Load();
    // The callback receives the store, so a bonus can record its own keys next to the coins. By
    // the time the call returns, all three values must be on disk: 10000 + 300 coins and the two
    // bonus entries.
    profile().AddCoinsWith(300, [](PreferenceStore& s) {
        s.setInt("BONUS_DAY", 2);
        s.setString("BONUS_DATE", "42");
    });
    const PreferenceStore disk = onDisk();
    EXPECT_EQ(disk.getInt("_COINS_", -1), 10300);
    EXPECT_EQ(disk.getInt("BONUS_DAY", -1), 2);
    EXPECT_EQ(disk.getString("BONUS_DATE", ""), "42");
}

}  // namespace
