/*
 * Checks what GameCore derives from the chosen world (lane positions, scale, track object names,
 * traffic rule) and what it does when the application goes to the background and returns. Worlds
 * are described in the GameSetup singleton, and SetCurrentWorld turns a description into the
 * static lane lists, so a test edits the setup first and selects the world afterwards. The
 * background tests keep the preference store in a temporary folder so that they can look at what
 * was really written.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/prefs/PreferenceStore.h"
#include "game/support/RaceFixture.h"

using game::GameCore;
using game::GameSetup;
using race_fakes::RaceTest;

namespace {

struct LaneCase {
    int laneCount;
    std::vector<float> lanes;
    float scale;
};

// GoogleTest finds this overload through the type's namespace and uses it to print the parameter.
void PrintTo(const LaneCase& c, std::ostream* os) {
    *os << c.laneCount << " lanes";
}

class Lanes : public RaceTest, public ::testing::WithParamInterface<LaneCase> {};

TEST_P(Lanes, TrafficLanesSpreadFromEdgeToEdgeAndTheScaleFollowsTheCount) {
    const LaneCase& c = GetParam();
    // The count has to be in place before the world is selected, because the selection computes
    // the lanes.
    GameSetup::Instance().worldInfo[2].laneCount = c.laneCount;
    core->SetCurrentWorld(2);
    // A wrong size must stop the test here, as the loop indexes both lists.
    ASSERT_EQ(GameCore::lanes.size(), c.lanes.size());
    for (size_t i = 0; i < c.lanes.size(); ++i)
        EXPECT_NEAR(GameCore::lanes[i], c.lanes[i], 1e-6f);
    EXPECT_FLOAT_EQ(core->CurrScaleValue(), c.scale);
}

// Lanes divide the width of 1.5 evenly: four lanes lie 1.5 / 3 = 0.5 apart, six lie 0.3 apart. The
// scale is not a steady function of the count, since two lanes share 1.1 with six.
INSTANTIATE_TEST_SUITE_P(
    Counts, Lanes,
    ::testing::Values(LaneCase{2, {-0.75f, 0.75f}, 1.1f}, LaneCase{3, {-0.75f, 0, 0.75f}, 1.5f},
                      LaneCase{4, {-0.75f, -0.25f, 0.25f, 0.75f}, 1.25f},
                      LaneCase{5, {-0.75f, -0.375f, 0, 0.375f, 0.75f}, 1.125f},
                      LaneCase{6, {-0.75f, -0.45f, -0.15f, 0.15f, 0.45f, 0.75f}, 1.1f}));

TEST_F(RaceTest, ThePlayerHasElevenLanesInEveryWorld) {
    for (int world = 0; world < 3; ++world) {
        core->SetCurrentWorld(world);
        ASSERT_EQ(GameCore::playerLanes.size(), 11u);
        // Eleven lanes make ten gaps of 0.15, so lane 5 is the middle at 0 and lane 10 the edge at
        // 0.75.
        for (int i = 0; i < 11; ++i)
            EXPECT_NEAR(GameCore::playerLanes[i], -0.75f + 0.15f * i, 1e-6f);
    }
}

TEST_F(RaceTest, TheLanesOfTheFirstWorldHoldFromTheStart) {
    // World 0 has five lanes; nothing has set the current world yet.
    EXPECT_EQ(GameCore::lanes.size(), 5u);
}

TEST_F(RaceTest, TrackObjectNamesHaveNoSeparator) {
    EXPECT_EQ(core->TrackObjectName(), "THISISWORLD0");
    GameSetup::Instance().SetWorldCount(10);  // at most ten worlds
    core->SetCurrentWorld(9);
    EXPECT_EQ(core->TrackObjectName(), "THISISWORLD9");
    // The name comes from the argument and not from the current world, which is still 9. Index 10
    // lies past the ten worlds of the setup, yet the object is created.
    engine::GameObject* world = core->CreateWorld(10);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->name(), "THISISWORLD10");
    EXPECT_EQ(core->previousWorldName, "THISISWORLD10");
}

TEST_F(RaceTest, AWorldOutsideTheListIsRefused) {
    core->SetCurrentWorld(1);
    // The capture begins after the valid selection, so it holds just the two refusals. Both leave
    // world 1 selected.
    engine::LogCapture log;
    core->SetCurrentWorld(3);
    core->SetCurrentWorld(-1);
    EXPECT_EQ(core->CurrentWorld(), 1);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "does not exist"), 2u);
}

// World 0 fixes one-way traffic and overrides the player's two-way choice, while world 2 lets that
// choice through.
TEST_F(RaceTest, TheEffectiveRuleIsTheWorldsOrThePlayersChoice) {
    core->SetAskUserDir(game::TrafficDirection::TwoWay);
    core->SetCurrentWorld(0);
    EXPECT_EQ(core->EffectiveTrafficDirection(), game::TrafficDirection::OneWay);
    core->SetCurrentWorld(2);
    EXPECT_EQ(core->EffectiveTrafficDirection(), game::TrafficDirection::TwoWay);
}

TEST_F(RaceTest, BeforeItsFirstFrameTheCoreSetsSixtyFramesAndNoSleep) {
    EXPECT_EQ(eng().application().targetFrameRate(), 60);
    EXPECT_EQ(eng().application().sleepTimeout(), engine::SleepTimeout::NeverSleep);
}

// The same scene with the store on disk.
class CoreOnDisk : public RaceTest {
  protected:
    // Static, because its result is passed to the base constructor before this object's own part
    // exists.
    static engine::EngineConfig diskConfig() {
        engine::EngineConfig c = defaultConfig();
        c.dataDir = folder().string();
        return c;
    }
    static std::filesystem::path folder() {
        // The process id keeps test processes running at the same time out of each other's store.
        return std::filesystem::temp_directory_path() / ("rl-core-" + std::to_string(::getpid()));
    }
    CoreOnDisk() : RaceTest(diskConfig()) {}
    ~CoreOnDisk() override { std::filesystem::remove_all(folder()); }
};

TEST_F(CoreOnDisk, GoingToTheBackgroundStoresTheProfileAndTheCarListAtOnce) {
    game::PlayerDataPersistant& profile = game::PlayerDataPersistant::Instance();
    profile.GetPlayerData(game::CarId::Car_2).owned = true;
    profile.worldLockStatus[1] = false;
    eng().notifyApplicationPause(true);
    EXPECT_EQ(eng().application().sleepTimeout(), engine::SleepTimeout::SystemSetting);
    // A second store opened on the folder reads the files themselves, so values held only in the
    // engine's memory would not pass.
    engine::PreferenceStore onDisk(folder().string());
    EXPECT_EQ(onDisk.getInt("Car_2P_OWNEDD"), 1);
    // The default of -1 tells an absent key from a stored 0, which here means unlocked.
    EXPECT_EQ(onDisk.getInt("LOT1_LOCKED", -1), 0);
    EXPECT_EQ(onDisk.getInt("_COINS_"), profile.Coins());
}

TEST_F(CoreOnDisk, ComingBackReloadsTheProfileAndRechecksTheMusicAtTheEndOfTheFrame) {
    eng().notifyApplicationPause(true);
    // The new amount is written after going to the background, because that step stores the
    // profile and would overwrite it with the old coins.
    eng().prefs().setInt("_COINS_", 4321);
    j.lines.clear();
    eng().notifyApplicationPause(false);
    EXPECT_EQ(game::PlayerDataPersistant::Instance().Coins(), 4321);
    EXPECT_EQ(eng().application().sleepTimeout(), engine::SleepTimeout::NeverSleep);
    // The profile is reloaded within the call itself, but the music check must wait for the frame
    // that follows.
    EXPECT_EQ(j.indexOf("sounds:recheckMusic"), -1);
    frame();
    EXPECT_NE(j.indexOf("sounds:recheckMusic"), -1);
}

}  // namespace
