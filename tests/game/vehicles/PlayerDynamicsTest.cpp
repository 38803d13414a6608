/*
 * Runs a real PlayerDynamics with GamePlay, UIManager and a Rigidbody, and checks how inputs, race
 * events and contacts change the car's motion and state. The fixture sets up the game data, lets
 * start-up finish and then enters the Racing state, so tests begin with a car that can be driven.
 * Motion tests set a position or velocity, run a frame and compare the change with acceleration
 * times kDt. Contact tests pass hand-made collisions to the car and read health, timers and flags
 * from it and from GamePlay. The steps of a test often build on the state left by earlier ones, so
 * their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/base/GameSetup.h"
#include "game/base/TimeManager.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/support/RaceFakes.h"
#include "game/support/TrackKit.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/LevelRoot.h"
#include "game/ui/UIManager.h"
#include "game/vehicles/PlayerDynamics.h"
#include "math/GameUtils.h"
#include "support/EngineFixture.h"

using engine::Rigidbody;
using game::GamePlay;
using game::PlayerDynamics;
using Tessel::Vector3G;
using State = game::GamePlay::GameplayStates;

namespace {

// Turns km/h into units per second: the top speed of 233 becomes about 64.7.
constexpr float kMs = 1.0f / 3.6f;
constexpr float kDt = 1.0f / 60.0f;

// A car on a long straight mark, the race in the Racing state, one physics step per frame.
class CarTest : public testing_support::EngineTest {
  protected:
    CarTest() {
        eng().time().setFixedDeltaTime(kDt);
        game::GameSetup setup;
        game::GameSetup::CarData data;
        data.car = "car";
        data._name = "car";
        setup.GameCars = {data};
        // Game data and player profile are static and outlive a test, so both are replaced before
        // any component is added that may read them.
        game::GameSetup::SetInstance(setup);
        game::PlayerDataPersistant::ResetInstance();
        make("TimeManager").addComponent<game::TimeManager>();
        ui = &make("UI").addComponent<game::UIManager>();
        engine::GameObject& services = make("Services");
        missions = &services.addComponent<race_fakes::FakeMissions>();
        stats = &services.addComponent<race_fakes::FakeStats>(&j);
        engine::GameObject& root = make("LevelRoot");
        root.addComponent<game::LevelRoot>();
        gp = &make("GamePlay", &root).addComponent<GamePlay>();
        engine::GameObject& road = make("Road");
        mark = &track_kit::addMark(eng(), road, "mark", -100, 100000);

        engine::GameObject& car = make("Player", &root);
        car.setTag("Player");
        body = &car.addComponent<Rigidbody>();
        body->setMass(100);
        body->setUseGravity(false);
        collider = &car.addComponent<engine::BoxCollider>();
        collider->setSize({2, 1.4f, 4.4f});
        runner = &car.addComponent<game::EndlessPlayer>();
        // The runner gets its piece of road before the first frame, so it has one from the first
        // update on.
        runner->lastToken = mark;
        pd = &car.addComponent<PlayerDynamics>();
        // Start-up: the world core files the level and the first level load sets the race
        // up off-game; the tests start racing after that.
        frame();
        // The wait is limited to ten frames, so a level that never finishes loading cannot hang
        // the fixture.
        for (int i = 0; i < 10 && (gp->IsLoadingLevel() || gp->GameState() != State::Offgame); ++i)
            frame();
        gp->ChangeState(State::Racing);
        ui->SetInputMode(1);  // manual throttle unless a test says otherwise
        j.lines.clear();
    }
    // One physics step; returns the forward velocity change it made.
    float stepDvz() {
        const float before = body->velocity().z;
        frame();
        return body->velocity().z - before;
    }
    void placeOnLane(int lane) {
        // Both lanes are set alike so that no lane change is pending; the body is then moved to
        // the matching x, which is 8.75 times the lane's entry in playerLanes. Lane 5 is the
        // middle, at x = 0.
        pd->currentLane = pd->prevLane = lane;
        Vector3G p = body->position();
        p.x = 0.5f * 17.5f * game::GameCore::playerLanes[lane];
        body->setPosition(p);
    }

    game::UIManager* ui = nullptr;
    race_fakes::FakeMissions* missions = nullptr;
    race_fakes::FakeStats* stats = nullptr;
    GamePlay* gp = nullptr;
    game::Mark* mark = nullptr;
    Rigidbody* body = nullptr;
    engine::BoxCollider* collider = nullptr;
    game::EndlessPlayer* runner = nullptr;
    PlayerDynamics* pd = nullptr;
};

TEST_F(CarTest, WithoutUpgradeDataTheCarTakesTheLowestStats) {
    EXPECT_FLOAT_EQ(pd->forwardAcc, 14);
    EXPECT_FLOAT_EQ(pd->initialMaxSpeed, 233);
    EXPECT_FLOAT_EQ(pd->maxSpeed, 233);
    EXPECT_FLOAT_EQ(pd->nitroSpeed, 120);
    EXPECT_FLOAT_EQ(pd->sideAcc, 100);
    EXPECT_FLOAT_EQ(pd->limitMaxSpeed, 425);
}

struct LevelCase {
    int level;
    float acc;
    float speed;
};

class UpgradeLevels : public CarTest, public ::testing::WithParamInterface<LevelCase> {};

// Values rise evenly between the ends. Acceleration gains 3.6 per level, so level 5 gives 14 + 5 *
// 3.6 = 32; top speed gains 3.7, so level 5 gives 233 + 18.5 = 251.5.
TEST_P(UpgradeLevels, StatsFollowTheProfilesLevels) {
    const auto& c = GetParam();
    EXPECT_FLOAT_EQ(
        pd->GetDataFromPlayerDataIndex(PlayerDynamics::PlayerDataType::Acceleration, c.level),
        c.acc);
    EXPECT_FLOAT_EQ(
        pd->GetDataFromPlayerDataIndex(PlayerDynamics::PlayerDataType::MaxSpeed, c.level), c.speed);
}

INSTANTIATE_TEST_SUITE_P(Levels, UpgradeLevels,
                         ::testing::Values(LevelCase{0, 14, 233}, LevelCase{5, 32, 251.5f},
                                           LevelCase{10, 50, 270}));

TEST_F(CarTest, HoldingRightStepsOneLaneAtATimeAndReportsOneChange) {
    placeOnLane(5);
    body->setVelocity({0, 0, 30});
    pd->OnRightInputDown();
    std::vector<int> targets;
    // Each new target lane is noted once, so a jump over a lane would leave a gap in the list. The
    // limit of 400 frames ends the loop if the car gets stuck.
    for (int i = 0; i < 400 && pd->currentLane < 10; ++i) {
        frame();
        if (targets.empty() || targets.back() != pd->currentLane)
            targets.push_back(pd->currentLane);
    }
    EXPECT_EQ(targets, (std::vector<int>{6, 7, 8, 9, 10}));
    // Two more seconds with the key still held let the car settle: the lane stays 10, and the
    // whole move is reported once, not once per lane.
    for (int i = 0; i < 120; ++i)
        frame();
    EXPECT_EQ(pd->currentLane, 10);
    ASSERT_EQ(missions->laneChanges.size(), 1u);
    EXPECT_EQ(missions->laneChanges[0], 5);
}

TEST_F(CarTest, PressingBackWhileMovingReturnsToTheLaneItCameFrom) {
    placeOnLane(5);
    body->setVelocity({0, 0, 30});
    pd->OnRightInputDown();
    frame();
    pd->OnRightInputUp();
    ASSERT_EQ(pd->currentLane, 6);
    frame(2);  // on its way, not there yet
    // The refusal below applies to a car between lanes, so the test means nothing if it has
    // already arrived.
    ASSERT_FALSE(pd->isOnLane);
    pd->OnRightInputDown();  // further right: refused while moving
    frame();
    EXPECT_EQ(pd->currentLane, 6);
    // Right has to be released first, because opposite commands held together cancel each other.
    pd->OnRightInputUp();
    pd->OnLeftInputDown();
    frame();
    EXPECT_EQ(pd->currentLane, 5);
}

TEST_F(CarTest, OppositeCommandsCancel) {
    placeOnLane(5);
    body->setVelocity({0, 0, 30});
    pd->OnLeftInputDown();
    pd->OnRightInputDown();
    frame();
    EXPECT_EQ(pd->currentLane, 5);
    pd->OnLeftInputUp();
    pd->OnRightInputUp();
    // These flags ask for a single step to the right and to the left. Set together they cancel,
    // and the frame uses them up, so no step is left over for later.
    pd->goOneLaneDx = pd->goOneLaneSx = true;
    frame();
    EXPECT_EQ(pd->currentLane, 5);
    EXPECT_FALSE(pd->goOneLaneDx);
    EXPECT_FALSE(pd->goOneLaneSx);
}

TEST_F(CarTest, TheLateralPullFollowsTheDistanceToTheLane) {
    placeOnLane(5);
    body->setVelocity({0, 0, 30});
    // 1.2 units left of the centre: the strong acceleration, ratio 1.5, minus grip on vx = 0.
    Vector3G p = body->position();
    p.x = -1.2f;
    body->setPosition(p);
    const float before = body->velocity().x;
    frame();
    // The change is 1.5 * 100 / 60 = 2.5 units per second; with the weak acceleration of 40 below
    // it is 1.
    EXPECT_NEAR(body->velocity().x - before, kDt * 1.5f * 100, 1e-3);
    // 0.3 units: the weak one.
    p = body->position();
    p.x = -0.3f;
    body->setPosition(p);
    // Clears the sideways speed from the first part, so grip adds nothing and the velocity after
    // the frame is itself the change.
    body->setVelocity({0, 0, 30});
    frame();
    EXPECT_NEAR(body->velocity().x, kDt * 1.5f * 40, 1e-3);
}

struct TargetCase {
    const char* name;
    bool nitro;
    float ratio;
    bool justStarted;
    float speedKmh;  // target the car is pulled to
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class TargetSpeed : public CarTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetSpeed, PriorityOfTheTargets) {
    const auto& c = GetParam();
    // In this mode the car accelerates with no key held, so what it does depends on the target
    // alone.
    ui->SetInputMode(2);
    pd->nitroActive = c.nitro;
    pd->nitroRatio = c.ratio;
    pd->justStarted = c.justStarted;
    const float target = c.speedKmh * kMs;
    auto at = [&](float vz) {
        // The speed is set anew for each probe, so one measurement does not carry into the next.
        body->setVelocity({0, 0, vz});
        return stepDvz();
    };
    // The acceleration goes by nitro being active, not by the target: with the ratio down to 0.2
    // the target is back at 233, yet the car still pulls with the nitro acceleration.
    const float acc = c.nitro ? pd->forwardAccNitro : pd->forwardAcc;
    EXPECT_NEAR(at(target - 1), kDt * acc, 1e-3);               // below: throttle
    EXPECT_NEAR(at(target + 5), 0, 1e-3);                       // within 10 above: coast
    EXPECT_NEAR(at(target + 11), kDt * pd->backwardAcc, 1e-3);  // far above: brake
}

INSTANTIATE_TEST_SUITE_P(Targets, TargetSpeed,
                         ::testing::Values(TargetCase{"topSpeed", false, 0, false, 233},
                                           TargetCase{"nitro", true, 0.8f, false, 120},
                                           TargetCase{"nitroRunningOut", true, 0.2f, false, 233},
                                           TargetCase{"countdown", false, 0, true, 20},
                                           TargetCase{"countdownWinsOverNitro", true, 1, true, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarTest, ManualThrottleDownCutsAndKeepSpeedAndHitSlowdownApply) {
    body->setVelocity({0, 0, 30});
    pd->OnUpInputDown();
    EXPECT_NEAR(stepDvz(), kDt * 14, 1e-3);
    // Up is still held, so this shows that down wins. Both keys stay pressed for the rest of the
    // test, and the keep-speed timer then drives the car in spite of them.
    pd->OnDownInputDown();
    EXPECT_NEAR(stepDvz(), 0, 1e-3);
    pd->keepSpeedTimer = 1;
    EXPECT_NEAR(stepDvz(), kDt * pd->forwardAccNitro, 1e-3);
    // The slowdown scales the result to a tenth while the keep-speed timer is still running, so
    // the two combine.
    pd->timeLostForHit = 1;
    EXPECT_NEAR(stepDvz(), kDt * pd->forwardAccNitro * 0.1f, 1e-3);
}

TEST_F(CarTest, OutsideTheRacingStateInputsAreCleared) {
    gp->ChangeState(State::ReadyToRace);
    pd->OnUpInputDown();
    pd->OnRightInputDown();
    frame();
    EXPECT_FALSE(pd->inputUp);
    EXPECT_FALSE(pd->inputRight);
}

TEST_F(CarTest, TheStartPlacesShiftsAndReleasesTheCar) {
    // The start gives the car a speed of 60 while all its axes are frozen, so it holds its place
    // until OnStartPlayerRun lifts the freeze on x and z.
    engine::send(&pd->gameObject(), game::GameEvents::OnStartGame);
    EXPECT_EQ(body->position(), Vector3G::zero);
    EXPECT_EQ(body->velocity(), (Vector3G{0, 0, 60}));
    EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(pd->currentLane, 5);
    engine::send(&pd->gameObject(), game::GameEvents::ShiftPlayerForward);
    EXPECT_EQ(body->position(), (Vector3G{0, 0, 20}));
    engine::send(&pd->gameObject(), game::GameEvents::OnStartPlayerRun);
    EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::FreezePositionY |
                                       engine::RigidbodyConstraints::FreezeRotation);
    // The countdown holds the car at 20 km/h: from 60 units/s it brakes to 15.6 and coasts.
    ui->SetInputMode(2);
    // From here the target is 20 km/h, about 5.6 units per second. Braking stops once the car is
    // within 10 of it, hence the 15.6 that four seconds of frames should reach.
    pd->LimitMaxSpeed();
    for (int i = 0; i < 240; ++i)
        frame();
    EXPECT_NEAR(body->velocity().z, 20 * kMs + 10, 1.5f);
    engine::send(&pd->gameObject(), game::GameEvents::RaceStarted);
    // The start is taken where the car is now, so the ground covered in the countdown lies before
    // it.
    EXPECT_EQ(pd->startDistance.z, body->position().z);
}

// ---- contacts ----

engine::Collision contactWith(engine::GameObject& other, Vector3G normal) {
    // Fills in just the object, its collider and the normal; the other fields keep their defaults.
    engine::Collision c;
    c.gameObject = &other;
    c.collider = other.getComponent<engine::Collider>();
    c.contact.normal = normal;
    return c;
}

class ContactTest : public CarTest {
  protected:
    ContactTest() {
        // Far to the side: the tests hand the contacts over themselves.
        other = &make("Traffic");
        other->transform().setPosition({300, 0, 0});
        other->addComponent<engine::BoxCollider>();
        gp->OnInitGameplayTime();
        body->setVelocity({0, 0, 50});
        // A front hit reckons from prevVel, the speed before the contact, so the car has to run a
        // frame at 50 first.
        frame();
    }
    void hit(Vector3G normal, engine::GameObject* with = nullptr) {
        // Calls the handler directly, without the physics engine. A normal of (0, 0, -1) stands
        // for a front hit and (1, 0, 0) for one from the side.
        pd->onCollisionEnter(contactWith(with ? *with : *other, normal));
    }
    engine::GameObject* other = nullptr;
};

TEST_F(ContactTest, AFrontHitHalvesTheSpeedCostsHealthAndKnocksTheCarAside) {
    placeOnLane(0);
    frame();
    const Vector3G before = pd->prevVel;
    hit({0, 0, -1});
    // Half of the speed before the contact: from about 50 down to about 25.
    EXPECT_NEAR(body->velocity().z, before.z * 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(pd->timeLostForHit, 0.75f);
    EXPECT_EQ(gp->CarHealth(), GamePlay::MAX_HEALTH - 1);
    EXPECT_EQ(gp->HitsRunCount(), 1);
    EXPECT_TRUE(pd->goOneLaneDx);  // leftmost lane: always steps right
    frame();
    // The impulse alone gives -2500 / 100 = -25. The looser bound of -20 leaves room for the pull
    // towards the lane and the grip in the same step.
    EXPECT_LT(body->velocity().x, -20);  // the impulse of -2500 on a mass of 100
}

TEST_F(ContactTest, APoliceHitCostsNoHealth) {
    engine::GameObject& police = make("Police");
    police.setTag("Police");
    police.addComponent<engine::BoxCollider>();
    hit({0, 0, -1}, &police);
    EXPECT_EQ(gp->CarHealth(), GamePlay::MAX_HEALTH);
    // The slowdown still applies: the timer rests at -1, so zero or more means that it was
    // started.
    EXPECT_GE(pd->timeLostForHit, 0);
}

TEST_F(ContactTest, ASideContactCountsNoHitAndCostsNothing) {
    hit({1, 0, 0});
    EXPECT_EQ(gp->CarHealth(), GamePlay::MAX_HEALTH);
    EXPECT_EQ(gp->HitsRunCount(), 0);
    EXPECT_EQ(pd->timeLostForHit, -1);
}

TEST_F(ContactTest, OnlyCountedHitsStartTheHalfSecondWindow) {
    pd->nitroActive = true;
    hit({0, 0, -1});  // absorbed by nitro: no window
    pd->nitroActive = false;
    // If the absorbed hit had opened a window, the hit 0.4 s later would be ignored. It counts
    // instead, and its own window swallows the next one after 24 frames; 10 more make 34, about
    // 0.57 s, and the last hit counts.
    frame(24);  // 0.4 s
    hit({0, 0, -1});
    EXPECT_EQ(gp->CarHealth(), GamePlay::MAX_HEALTH - 1);
    frame(24);
    hit({0, 0, -1});  // within 0.5 s of the counted one: ignored
    EXPECT_EQ(gp->CarHealth(), GamePlay::MAX_HEALTH - 1);
    frame(10);
    hit({0, 0, -1});
    // A counted hit takes one point, so reaching 0 after two of them relies on a MAX_HEALTH of 2.
    EXPECT_EQ(gp->CarHealth(), 0);
}

TEST_F(ContactTest, WithTheShieldAFrontContactCostsNothing) {
    pd->OnShieldActive(true);
    // Infinite mass keeps contacts from pushing the car; the normal mass has to come back when the
    // shield goes.
    EXPECT_TRUE(std::isinf(body->mass()));
    hit({0, 0, -1});
    EXPECT_EQ(gp->CarHealth(), GamePlay::MAX_HEALTH);
    EXPECT_EQ(gp->HitsRunCount(), 0);
    pd->OnShieldActive(false);
    EXPECT_FLOAT_EQ(body->mass(), 100);
}

TEST_F(ContactTest, NitroAndShieldExcludeEachOther) {
    pd->OnShieldActive(true);
    pd->OnNitroActive(true);
    // Nitro puts the shield aside in backupShieldOn and restores the normal mass; the collider
    // becomes a trigger, which physics does not push against. The shield returns when nitro ends.
    EXPECT_FALSE(pd->shieldOn);
    EXPECT_TRUE(pd->backupShieldOn);
    EXPECT_FLOAT_EQ(body->mass(), 100);
    EXPECT_TRUE(collider->isTrigger());
    pd->OnShieldActive(true);  // picked up during nitro: waits
    EXPECT_FALSE(pd->shieldOn);
    pd->OnNitroActive(false);
    EXPECT_TRUE(pd->shieldOn);
    EXPECT_TRUE(std::isinf(body->mass()));
    // Protection keeps the collider a trigger for the protection time after nitro.
    EXPECT_TRUE(collider->isTrigger());
    EXPECT_FLOAT_EQ(pd->collisionProtectionTimer, gp->CollisionProtectionTime());
    // Two frames beyond the protection time allow for rounding. The timer then rests at -1 again.
    frame(static_cast<int>(gp->CollisionProtectionTime() * 60) + 2);
    EXPECT_FALSE(collider->isTrigger());
    EXPECT_EQ(pd->collisionProtectionTimer, -1);
}

TEST_F(ContactTest, WhenTheTimeEndsTheCarStopsAndIsDeclaredDead) {
    pd->distance = 0;
    // Stopping ends in death once the speed falls below 100. A single frame from 150 does not get
    // there, while 90 is already below.
    body->setVelocity({0, 0, 150});
    engine::send(&pd->gameObject(), game::GameEvents::OnTimeEnded);
    EXPECT_TRUE(pd->PlayerIsStopping());
    frame();  // still above 100 units/s: stopping goes on
    EXPECT_FALSE(pd->isDead);
    body->setVelocity({0, 0, 90});
    frame();
    EXPECT_TRUE(pd->isDead);
    EXPECT_FALSE(pd->isStopping);
    EXPECT_EQ(body->velocity().z, 0);
    EXPECT_EQ(gp->CurrentRunScore(), static_cast<int>(pd->distance));
}

TEST_F(ContactTest, ACheckpointWhileStoppingKeepsTheRunGoing) {
    body->setVelocity({0, 0, 150});
    engine::send(&pd->gameObject(), game::GameEvents::OnTimeEnded);
    engine::send(&pd->gameObject(), game::GameEvents::OnCheckpointEnter);
    EXPECT_FALSE(pd->isStopping);
    // At 90 a car that is still stopping would be declared dead in the next frame, so staying
    // alive proves that the checkpoint called the stop off.
    body->setVelocity({0, 0, 90});
    frame();
    EXPECT_FALSE(pd->isDead);
}

TEST_F(ContactTest, ARevivedCarDrivesAgain) {
    pd->isDead = true;
    pd->isStopping = true;
    engine::send(&pd->gameObject(), game::GameEvents::PlayerIsResurrected);
    EXPECT_FALSE(pd->isDead);
    EXPECT_FALSE(pd->isStopping);
}

TEST_F(CarTest, TheCarStaysOnTheRoad) {
    body->setVelocity({0, 0, 30});
    Vector3G p = body->position();
    // Beyond the limit of 8 on this side; one frame has to bring the car back, and the small
    // tolerance covers float error.
    p.x = 12;
    body->setPosition(p);
    frame();
    EXPECT_LE(body->position().x, 8.0f + 1e-4);
}

}  // namespace
