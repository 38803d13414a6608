/*
 * Drives the race's state changes, world loading and car replacement against fakes, and checks the
 * results in two ways: by fields on the fakes, and by the journal j, where calls and broadcasts
 * leave lines in the order they happen. A test first puts the fakes into the situation it needs,
 * then makes one call on gp, then reads both. Comparing the whole journal also catches extra or
 * reordered actions, so tests whose preparation writes lines clear it before the call that
 * matters. World loading is spread over frames, so those tests run frames before looking for the
 * new world. The parameter tables hold the combinations where a single flag changes the outcome.
 */
#include <gtest/gtest.h>

#include "game/support/RaceFixture.h"

using game::GamePlay;
using State = game::GamePlay::GameplayStates;
using race_fakes::FakeCar;
using race_fakes::RaceTest;
using Tessel::Vector3G;

namespace {

// Nothing is called here: the fixture's own start-up is the thing tested. The player must hang
// under the level root, and the stored environment reference must be the very object the scene
// holds, because the later tests compare those pointers.
TEST_F(RaceTest, StartUpLeavesTheRaceInOffgameWithTheDefaultCar) {
    EXPECT_EQ(gp->GameState(), State::Offgame);
    ASSERT_NE(car(), nullptr);
    EXPECT_EQ(gp->PlayerObject()->name(), "Player");
    EXPECT_TRUE(gp->PlayerObject()->compareTag("Player"));
    EXPECT_EQ(gp->PlayerObject()->parent(), &game::LevelRoot::Existing()->gameObject());
    ASSERT_NE(environment(), nullptr);
    EXPECT_EQ(gp->EnvironmentSceneGo.get(), environment());
    EXPECT_EQ(gp->MainCamera(), eng().findWithTag("MainCamera"));
    EXPECT_EQ(pools->added.size(), 1u);  // the traffic set; world 0 has no road blocks
    EXPECT_EQ(gp->NitroCounter(), 0);
    EXPECT_EQ(gp->nitroRatio, -1);
}

// The old run is cleaned up before the new one starts, even though no run has taken place. Inside
// each broadcast the level comes first, then gameplay, then the car. The line "car:OnStartGame
// active=1" shows that the player object is already active when the event arrives; a car activated
// later would log another value.
TEST_F(RaceTest, EnteringStartCleansUpThenResetsLevelThenEnvironmentInOrder) {
    gp->ChangeState(State::Start);
    const std::vector<std::string> expected = {
        "level:OnGameover",       "sounds:stopEndingTime",    "gameplay:OnGameover",
        "car:OnGameover",         "env:OnGameover",           "level:OnStartGame",
        "gameplay:OnStartGame",   "car:OnStartGame active=1", "car:OnStartGame",
        "env:OnStartGame",        "level:ShiftPlayerForward", "gameplay:ShiftPlayerForward",
        "car:ShiftPlayerForward", "level:OnStartPlayerRun",   "gameplay:OnStartPlayerRun",
        "car:OnStartPlayerRun"};
    EXPECT_EQ(j.lines, expected);
    EXPECT_EQ(gp->GameState(), State::Start);
}

struct StateCase {
    // Becomes part of the test's name through the lambda in the instantiation, so within one table
    // it must be unique and hold only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // Only Racing and ReadyToRace are really entered by the test body. A row with another value
    // here starts from Offgame, the state left by the fixture, so a new starting state needs its
    // own line there.
    State from;
    State to;
    std::vector<std::string> journal;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StateCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

class StateTable : public RaceTest, public ::testing::WithParamInterface<StateCase> {};

// Entering the starting state writes lines of its own, for example "stats:resetMultiplier" for
// Racing. They are cleared so that the comparison sees just the second change.
TEST_P(StateTable, EachStateDoesItsActionsAndOnlyThose) {
    const StateCase& c = GetParam();
    if (c.from == State::Racing) gp->ChangeState(State::Racing);
    if (c.from == State::ReadyToRace) gp->ChangeState(State::ReadyToRace);
    // Set after the starting state has been entered, so that this step cannot alter it and each
    // row meets a playing warning.
    sounds->warningPlaying = true;
    j.lines.clear();
    gp->ChangeState(c.to);
    EXPECT_EQ(gp->GameState(), c.to);
    EXPECT_EQ(j.lines, c.journal);
}

// The two ways into GameOver differ: from Racing the whole cleanup is broadcast, while from
// ReadyToRace the state is stored and the journal stays empty. Leaving for Offgame changes the
// music first and then runs the same cleanup as GameOver.
INSTANTIATE_TEST_SUITE_P(
    States, StateTable,
    ::testing::Values(
        StateCase{"sameStateDoesNothing", State::Offgame, State::Offgame, {}},
        StateCase{"paused", State::Offgame, State::Paused, {"sounds:warningVolume(0)"}},
        StateCase{"racing",
                  State::Offgame,
                  State::Racing,
                  {"stats:resetMultiplier", "traffic:multiplier(1.000000)"}},
        StateCase{"readyToRace", State::Racing, State::ReadyToRace, {}},
        StateCase{"gameOverFromRacing",
                  State::Racing,
                  State::GameOver,
                  {"level:OnGameover", "sounds:stopEndingTime", "gameplay:OnGameover",
                   "car:OnGameover", "env:OnGameover"}},
        StateCase{"gameOverFromReadyOnlyRecords", State::ReadyToRace, State::GameOver, {}},
        StateCase{
            "offgame",
            State::Racing,
            State::Offgame,
            {"sounds:resetRaceMusic", "sounds:offgameMusic", "level:OnGameover",
             "sounds:stopEndingTime", "gameplay:OnGameover", "car:OnGameover", "env:OnGameover"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers the effects of Offgame that leave no journal line. The nitro timer is first set to 3 so
// that the -1 read afterwards must come from the state change and not from an initial value.
TEST_F(RaceTest, OffgameStopsTheWarningAndDeactivatesThePlayer) {
    gp->ChangeState(State::Racing);
    sounds->warningPlaying = true;
    gp->carNitroTimer = 3;
    gp->ChangeState(State::Offgame);
    EXPECT_FALSE(sounds->warningPlaying);
    EXPECT_FALSE(gp->PlayerObject()->activeSelf());
    EXPECT_EQ(gp->carNitroTimer, -1);
    EXPECT_EQ(gp->blinkCarTimer, -1);
}

TEST_F(RaceTest, LeavingPauseResumesTheClockAndTheWarningBeforeTheNewStateActs) {
    gp->ChangeState(State::Racing);
    gp->ChangeState(State::Paused);
    // The test pauses the clock itself, since resuming depends on the clock being paused and not
    // just on the state having been Paused; the next test shows the other case.
    master().Pause();
    j.lines.clear();
    gp->ChangeState(State::Racing);
    EXPECT_FALSE(master().IsPaused());
    // The resume lines must stand before "stats:resetMultiplier", the first action of Racing, so
    // receivers hear OnResume before the new state begins its own work.
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"sounds:warningVolume(1)", "level:OnResume",
                                        "gameplay:OnResume", "car:OnResume",
                                        "stats:resetMultiplier", "traffic:multiplier(1.000000)"}));
}

// With the counter at zero there is no pause to undo. Both the counter and the warning volume must
// stay untouched, so leaving Paused cannot take away a pause that was not there.
TEST_F(RaceTest, LeavingPauseWithoutAPausedClockLeavesTheClockAlone) {
    gp->ChangeState(State::Paused);
    j.lines.clear();
    gp->ChangeState(State::Racing);
    EXPECT_EQ(master().pauseCounter, 0);
    EXPECT_EQ(j.indexOf("sounds:warningVolume(1)"), -1);
}

// The current world is already loaded, so the boosters hear of it before LoadNewLevel returns. The
// frames afterwards give a wrongly started reload time to show itself through a new environment or
// a destroyed track.
TEST_F(RaceTest, ARunInTheLoadedWorldDoesNotReloadIt) {
    engine::GameObject* env = environment();
    gp->LoadNewLevel(false);
    EXPECT_EQ(boosters->levelLoaded, 1);  // at once, in the same call
    frame(3);
    EXPECT_EQ(environment(), env);
    EXPECT_EQ(j.indexOf("track:destroyAll"), -1);
}

struct WorldCase {
    const char* name;
    int world;
    // Expected pool types in the order they are added. The traffic set must be the first, because
    // firstTemplates is compared with entry 0.
    std::vector<game::ObjectType> pools;
    std::vector<std::string> firstTemplates;
};

void PrintTo(const WorldCase& c, std::ostream* os) {
    *os << c.name;
}

class WorldChange : public RaceTest, public ::testing::WithParamInterface<WorldCase> {};

// Unloading and loading happen at different times. The pools, the track and the old environment
// are gone by the time LoadNewLevel returns, while the new environment and the boosters' notice
// come during the following frames.
TEST_P(WorldChange, UnloadsTheOldWorldAndAddsThePoolsOfTheNewOne) {
    const WorldCase& c = GetParam();
    // Must be set before the load, because world 1 has an empty traffic set and falls back on this
    // one. World 2 brings "TrafficCar" and must ignore it.
    gp->defaultTrafficSet.obj_Prefab = {"DefaultTraffic"};
    engine::GameObject* oldEnv = environment();
    core->SetCurrentWorld(c.world);
    gp->LoadNewLevel(false);
    EXPECT_EQ(boosters->levelLoaded, 0);
    // Clearing the pools comes first and destroying the track second. The exact positions also
    // require that nothing was written to the journal before the load.
    EXPECT_EQ(j.indexOf("pools:clear"), 0);
    EXPECT_EQ(j.indexOf("track:destroyAll"), 1);
    EXPECT_TRUE(oldEnv->isDestroyed());
    frame(3);
    EXPECT_EQ(boosters->levelLoaded, 1);
    const std::string name = "THISISWORLD" + std::to_string(c.world);
    ASSERT_NE(eng().find(name), nullptr);
    EXPECT_EQ(gp->EnvironmentSceneGo.get(), eng().find(name));
    // Asserted and not merely expected, since the loop and the check of entry 0 below index the
    // list.
    ASSERT_EQ(pools->added.size(), c.pools.size());
    for (size_t i = 0; i < c.pools.size(); ++i)
        EXPECT_EQ(pools->added[i].objType, c.pools[i]);
    EXPECT_EQ(pools->added[0].obj_Prefab, c.firstTemplates);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, WorldChange,
    ::testing::Values(WorldCase{"emptyTrafficSetUsesTheDefaultAndRoadBlocksAddBarriers",
                                1,
                                {game::ObjectType::TrafficVehicle, game::ObjectType::RoadBlocker},
                                {"DefaultTraffic"}},
                      WorldCase{"ownTrafficSetWithoutRoadBlocks",
                                2,
                                {game::ObjectType::TrafficVehicle},
                                {"TrafficCar"}}),
    [](const auto& info) { return std::string(info.param.name); });

// World 2 becomes the current world while world 1 is still loading, yet world 1 is what appears:
// the running load keeps the world it began with. The second request is dropped with a warning and
// not queued, so the boosters are told once.
TEST_F(RaceTest, ASecondLoadWhileOneIsUnderWayIsIgnored) {
    core->SetCurrentWorld(1);
    gp->LoadNewLevel(false);
    engine::LogCapture log;
    core->SetCurrentWorld(2);
    gp->LoadNewLevel(false);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "already loading"), 1u);
    frame(3);
    EXPECT_EQ(boosters->levelLoaded, 1);
    EXPECT_NE(eng().find("THISISWORLD1"), nullptr);
    EXPECT_EQ(eng().find("THISISWORLD2"), nullptr);
}

// ---- car changes ----

struct CarChangeCase {
    const char* name;
    bool hudActive;
    bool oldDead;
    bool oldStopping;
    // Zero stands for "no position given": the new car then takes the old car's place. Another
    // value is used as the place itself and also makes the car keep the old velocity.
    Vector3G fakePosition;
    Vector3G expectedVelocity;
};

void PrintTo(const CarChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class CarChange : public RaceTest, public ::testing::WithParamInterface<CarChangeCase> {};

// The position is looked at first. With {0, 0, 900} the new car keeps {1, 2, 33}. With zero it
// gets {0, 0, 60}, but just when the HUD is active and the old car is neither dead nor stopping;
// the last three rows break one of these conditions each and get zero.
TEST_P(CarChange, TheNewCarStartsWithTheRightVelocity) {
    const CarChangeCase& c = GetParam();
    pages->hudActive = c.hudActive;
    FakeCar* old = car();
    old->velocity = {1, 2, 33};
    old->dead = c.oldDead;
    old->stopping = c.oldStopping;
    old->gameObject().transform().setPosition({3, 0, 500});
    gp->OnChangeCarEvent(c.fakePosition);
    FakeCar* fresh = car();
    ASSERT_NE(fresh, old);
    // Without a reset the recorded velocity would be the fake's initial value, and the rows that
    // expect zero could pass for the wrong reason.
    ASSERT_TRUE(fresh->wasReset);
    EXPECT_EQ(fresh->resetVelocity, c.expectedVelocity);
    const Vector3G expectedPlace =
        c.fakePosition == Vector3G::zero ? Vector3G{3, 0, 500} : c.fakePosition;
    EXPECT_EQ(fresh->gameObject().transform().position(), expectedPlace);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CarChange,
    ::testing::Values(
        CarChangeCase{
            "fakePositionKeepsTheOldVelocity", true, false, false, {0, 0, 900}, {1, 2, 33}},
        CarChangeCase{"runningRaceGivesSixtyForward", true, false, false, {0, 0, 0}, {0, 0, 60}},
        CarChangeCase{"hiddenHudGivesZero", false, false, false, {0, 0, 0}, {0, 0, 0}},
        CarChangeCase{"deadCarGivesZero", true, true, false, {0, 0, 0}, {0, 0, 0}},
        CarChangeCase{"stoppingCarGivesZero", true, false, true, {0, 0, 0}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The values 123, 77 and 8 are chosen to stand out, so a new car that fell back on its defaults,
// such as lane 5, would be noticed.
TEST_F(RaceTest, ACarChangeCarriesTheOldCarsSituationOver) {
    FakeCar* old = car();
    // Taken before the change because the raw pointer must not be followed once the car is
    // destroyed. The reference turns false by itself when its object goes.
    engine::Ref<engine::GameObject> oldObject(old->gameObject());
    old->maxSpeed = 123;
    old->startPosition = {0, 0, 77};
    old->lane = 8;
    gp->OnChangeCarEvent(Vector3G::zero);
    FakeCar* fresh = car();
    EXPECT_EQ(fresh->resetMaxSpeed, 123);
    EXPECT_EQ(fresh->resetStart, (Vector3G{0, 0, 77}));
    EXPECT_EQ(fresh->resetLane, 8);
    EXPECT_TRUE(fresh->gameObject().compareTag("Player"));
    EXPECT_FALSE(oldObject);  // destroyed
    // ... but not with the effects playing on it.
    EXPECT_EQ(pools->effectsBackFrom, std::vector<std::string>{"Player"});
    EXPECT_NE(j.indexOf("level:OnChangePlayerCar"), -1);
    EXPECT_NE(j.indexOf("pages:refresh"), -1);
    EXPECT_NE(j.indexOf("track:runner(Player)"), -1);
    // A leftover old car would still carry the tag and could be returned by a search for the
    // player, so exactly one object may have it.
    std::vector<engine::GameObject*> players;
    eng().findAllWithTag("Player", players);
    EXPECT_EQ(players.size(), 1u);
}

// Shield and nitro are read from the old car, whereas the magnet flag lives in gp and outlasts the
// change. All three have to be applied again, because the new car starts without the effects.
// Stopping is not resumed during a run.
TEST_F(RaceTest, DuringARunTheChangeReplaysShieldMagnetAndNitro) {
    startRun();
    FakeCar* old = car();
    old->shield = true;
    old->nitro = true;
    gp->isMagnetActive = true;
    gp->CreatePlayerCarByRef(carTemplate);
    FakeCar* fresh = car();
    EXPECT_NE(j.indexOf("car:OnChangePlayerEffect"), -1);
    EXPECT_NE(j.indexOf("car:OnShieldActive(1)"), -1);
    EXPECT_NE(j.indexOf("car:ActivateMagnetFx(1)"), -1);
    EXPECT_TRUE(fresh->nitroRestart);
    EXPECT_FALSE(fresh->stoppingResumed);
}

TEST_F(RaceTest, OutsideARunTheChangeCarriesDeathAndStoppingAndMayResumeStopping) {
    pages->hudActive = true;
    FakeCar* old = car();
    old->dead = true;
    old->stopping = true;
    old->velocity = {0, 0, 12};
    // No time left is what makes this count as outside a run, even with the HUD active.
    gp->gameplayTime = 0;
    gp->OnChangeCarEvent(Vector3G::zero);
    FakeCar* fresh = car();
    EXPECT_TRUE(fresh->carriedDead);
    EXPECT_TRUE(fresh->carriedStopping);
    // Just the forward part of the old velocity, its z of 12, is handed over for the stopping that
    // goes on.
    EXPECT_FLOAT_EQ(fresh->carriedForward, 12);
    EXPECT_TRUE(fresh->stoppingResumed);
    // Looks for the "off" form too: outside a run the shield event is not sent at all, instead of
    // being sent with 0.
    EXPECT_EQ(j.indexOf("car:OnShieldActive(0)"), -1);
}

// With no old car to copy from, the lane is 5, the velocity is zero and the top speed is the new
// car's own.
TEST_F(RaceTest, TheFirstCarWithoutAnOldOneStartsFromDefaults) {
    eng().destroy(gp->PlayerObject());
    // Lets the destruction finish, so that CreatePlayerCar cannot find the old player and carry
    // its values over.
    frame();
    gp->CreatePlayerCar();
    FakeCar* fresh = car();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->resetLane, 5);
    EXPECT_EQ(fresh->resetVelocity, Vector3G::zero);
    EXPECT_EQ(fresh->resetMaxSpeed, fresh->maxSpeed);
}

// Protection depends on the time left: startRun leaves some for the first call, and the second is
// made with zero.
TEST_F(RaceTest, BackToDefaultCarProtectsTheNewCarWhileTimeRemains) {
    startRun();
    gp->BackToDefaultCar();
    EXPECT_NE(j.indexOf("sounds:general(0)"), -1);
    EXPECT_NE(j.indexOf("car:OnCollisionProtectionActivation"), -1);
    gp->gameplayTime = 0;
    // A height of 5 shows that the new car is put on the ground: {1, 5, 9} becomes {1, 0, 9}, with
    // x and z kept.
    car()->gameObject().transform().setPosition({1, 5, 9});
    j.lines.clear();
    gp->BackToDefaultCar();
    EXPECT_EQ(j.indexOf("car:OnCollisionProtectionActivation"), -1);
    EXPECT_EQ(car()->gameObject().transform().position(), (Vector3G{1, 0, 9}));
}

// The journal is compared as a whole, so the order of pages, boosters and traffic is fixed. The
// limit on the car writes no line and is read from its field.
TEST_F(RaceTest, TheReadySequenceLimitsTheCarStartsThePagesRoutineEquipsAndPlacesTraffic) {
    gp->StartReadyGoSequence();
    EXPECT_TRUE(car()->startLimited);
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"pages:ready", "boosters:equip", "traffic:spawn(0,4,72)"}));
}

struct WrongWayCase {
    const char* name;
    int world;
    // Counts just in world 2, where the player is asked. The rows for worlds 0 and 1 give the
    // opposite of the road's own direction to prove that it is ignored there.
    game::TrafficDirection choice;
    int lane;
    bool wrong;
};

void PrintTo(const WrongWayCase& c, std::ostream* os) {
    *os << c.name;
}

class WrongWay : public RaceTest, public ::testing::WithParamInterface<WrongWayCase> {};

// The border on a two-way road runs between lanes 2 and 3: in world 1 lane 2 is right and lane 3
// is wrong. In world 2 lane 3 is wrong after TwoWay but right after OneOnOne.
TEST_P(WrongWay, OnlyTheOncomingLanesOfATwoWayRoadAreWrong) {
    const WrongWayCase& c = GetParam();
    core->SetCurrentWorld(c.world);
    core->SetAskUserDir(c.choice);
    EXPECT_EQ(gp->IsInWrongDirection(c.lane), c.wrong);
}

INSTANTIATE_TEST_SUITE_P(
    Lanes, WrongWay,
    ::testing::Values(
        WrongWayCase{"twoWayLane3", 1, game::TrafficDirection::OneWay, 3, true},
        WrongWayCase{"twoWayLane2", 1, game::TrafficDirection::OneWay, 2, false},
        WrongWayCase{"askUserChoseTwoWay", 2, game::TrafficDirection::TwoWay, 3, true},
        WrongWayCase{"askUserChoseOneWay", 2, game::TrafficDirection::OneWay, 4, false},
        WrongWayCase{"oneWayIgnoresTheChoice", 0, game::TrafficDirection::TwoWay, 4, false},
        WrongWayCase{"askUserChoseOneOnOne", 2, game::TrafficDirection::OneOnOne, 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The cleanup must open the journal. PlayerObject still returns the player while it is inactive,
// which is what lets ReactivatePlayer bring it back.
TEST_F(RaceTest, ResetEnvironmentCleansUpAndHidesThePlayer) {
    gp->ResetEnvironment();
    EXPECT_EQ(j.indexOf("level:OnGameover"), 0);
    EXPECT_NE(j.indexOf("env:OnGameover"), -1);
    EXPECT_FALSE(gp->PlayerObject()->activeSelf());
    gp->ReactivatePlayer();
    EXPECT_TRUE(gp->PlayerObject()->activeSelf());
}

}  // namespace
