#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/PoolTypes.h"
#include "game/base/TimeManager.h"
#include "game/base/links/RaceEffects.h"
#include "game/base/links/RacePools.h"
#include "game/pickups/BonusActivity.h"
#include "game/support/RaceFakes.h"
#include "game/track/LevelRoot.h"
#include "game/traffic/SpawnableObjectType.h"
#include "game/vehicles/BonusData.h"
#include "game/vehicles/PlayerDynamics.h"
#include "support/EngineFixture.h"
#include "support/NamedCase.h"

using engine::GameObject;
using game::BonusActivity;
using game::ObjectType;
using Tessel::Vector3G;

namespace {

constexpr float kPickupDt = 0.02f;  // the engine's own physics step
// Turns km/h into metres per second, the unit of the body's velocity: 125 km/h becomes about 34.7.
constexpr float kPickupMs = 1.0f / 3.6f;
constexpr int kPickupFps = 60;

using testing_support::PrintTo;

// Steps the pickups every physics step, as the spawner does through its list.
class PickupStepper : public engine::Component {
  public:
    // Plain pointers, not owned. They stay usable after a collection because the pools below
    // deactivate a pickup rather than destroy it.
    std::vector<BonusActivity*> pickups;
    void fixedUpdate() override {
        for (BonusActivity* p : pickups) {
            // A collected pickup is inactive but still listed, so it has to be skipped here until
            // it is switched on again.
            if (p->isActiveAndEnabled()) p->PhysicsStep();
        }
    }
};

// Records the effect requests instead of playing them, so a test can count them and see which
// object they were made on.
class PickupEffects : public engine::Component, public game::RaceEffects {
  public:
    using Roles = engine::RoleList<game::RaceEffects>;

  public:
    struct Request {
        // Kept as an address, so a test can tell the car from another collector by identity.
        GameObject* at;
        Vector3G offset;
        ObjectType type;
        bool parented;
    };
    std::vector<Request> requests;
    void RequestEffect(GameObject& at, const Vector3G& offset, ObjectType type,
                       bool parentToTransform) override {
        requests.push_back({&at, offset, type, parentToTransform});
    }
};

// Takes a pickup back the way the object pools do: it is deactivated at once.
class PickupPools : public engine::Component, public game::RacePools {
  public:
    using Roles = engine::RoleList<game::RacePools>;

  public:
    // Types in the order they came back. A pickup returned twice would show as two entries.
    std::vector<ObjectType> returned;
    void ClearWorldPools() override {}
    void AddPools(const std::vector<game::PoolData>&) override {}
    // Hands out nothing: the tests build their pickups themselves through pickup().
    GameObject* RequestObject(ObjectType) override { return nullptr; }
    // Switching the object off at once matters to the tests with two collectors, where the second
    // contact may still arrive in the same physics step.
    void NotifyDestroyingParent(GameObject& o, ObjectType type) override {
        returned.push_back(type);
        o.setActive(false);
    }
    void NotifyDestroyingExplosion(GameObject*) override {}
    void ReturnEffectsOf(GameObject&) override {}
    void RequestEffectInPoint(const Vector3G&, const Vector3G&, ObjectType) override {}
    void EffectFinshed(GameObject&) override {}
};

// Sits on the same object as the LevelRoot and keeps a copy of the data of each collection event
// it receives, so the size of the list is the number of collections.
class PickupCollectedLog : public engine::Component {
  public:
    std::vector<game::BonusData> collected;
    static void registerEvents(engine::EventTable& t) {
        t.on(game::GameEvents::OnBonusCollected, &PickupCollectedLog::OnBonusCollected);
    }
    void OnBonusCollected(const game::BonusData& d) { collected.push_back(d); }
};

// A player car standing at the origin (its controller off: the test sets its flags and speed),
// the level root that hears of collections, stand-ins for the race, the pools, the effects and
// the world's lanes, and a stepper in place of the spawner.
class PickupTest : public testing_support::EngineTest {
  protected:
    // Builds the services before the car and ends with one frame, so the scene has already run
    // once when a test adds its pickup.
    PickupTest() {
        eng().time().setFixedDeltaTime(kPickupDt);
        make("TimeManager").addComponent<game::TimeManager>();
        GameObject& services = make("Services");
        rules = &services.addComponent<race_fakes::FakeRules>(&j);
        effects = &services.addComponent<PickupEffects>();
        pools = &services.addComponent<PickupPools>();
        world = &services.addComponent<race_fakes::FakeWorld>();
        stepper = &services.addComponent<PickupStepper>();
        GameObject& root = make("LevelRoot");
        root.addComponent<game::LevelRoot>();
        log = &root.addComponent<PickupCollectedLog>();

        car = &make("Player");
        // The tag is what makes the car a collector; the PickupCollectors cases show that the same
        // kind of body with another tag collects nothing.
        car->setTag("Player");
        car->setLayer(layer("Player"));
        carBody = &car->addComponent<engine::Rigidbody>();
        // There is no road under the car, so with gravity on it would fall away from the pickups.
        carBody->setUseGravity(false);
        auto& box = car->addComponent<engine::BoxCollider>();
        box.setSize({2, 1.4f, 4.4f});
        // Raised by half its height, so the box stands on y = 0. Its nose is 2.2 ahead of the
        // car's position, which counts when working out when it touches a pickup.
        box.setCenter({0, 0.7f, 0});
        pd = &car->addComponent<game::PlayerDynamics>();
        // With the controller off, the speed a test gives the body is not driven by it, while
        // isDead and the stopping flag can still be set and read.
        pd->setEnabled(false);
        frame();
    }

    int layer(const char* name) { return eng().physics().layers().NameToLayer(name); }
    // Adding 0.5 rounds to the nearest frame, so a product that falls just short of a whole number
    // is not cut down by one. For example, 0.5 s gives 30.5, which becomes 30 frames.
    void seconds(float s) { frame(static_cast<int>(s * kPickupFps + 0.5f)); }
    void carSpeed(float kmh) { carBody->setVelocity({0, 0, kmh * kPickupMs}); }
    // Moves the transform and the body together, so the two agree before the next physics step.
    // The velocity is left alone: a moving car goes on moving from its new place.
    void moveTo(GameObject& o, const Vector3G& p) {
        o.transform().setPosition(p);
        if (auto* b = o.getComponent<engine::Rigidbody>()) b->setPosition(p);
    }

    // Makes a pickup at the given place and registers it with the stepper, without which its
    // PhysicsStep would not run. The type component is added before the BonusActivity, and speed
    // and coins are set before the next frame. A speed of 0 gives a pickup that stays put, for
    // tests that need a fixed distance.
    BonusActivity& pickup(ObjectType kind, const Vector3G& at, float speedKmh = 125) {
        GameObject& p = make("Pickup");
        p.setLayer(layer("Bonus"));
        p.transform().setPosition(at);
        auto& body = p.addComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        auto& trigger = p.addComponent<engine::BoxCollider>();
        trigger.setIsTrigger(true);
        trigger.setSize({1.5f, 1.5f, 1.5f});
        // The box stands on the pickup's position and reaches 0.75 ahead of and behind it.
        trigger.setCenter({0, 0.75f, 0});
        p.addComponent<game::SpawnableObjectType>().type = kind;
        auto& b = p.addComponent<BonusActivity>();
        b.bonusSpeed = speedKmh;
        b.coinsGiven = 5;
        stepper->pickups.push_back(&b);
        return b;
    }
    // Something that drives into pickups: a box with a body, far from everything.
    GameObject& collector(const std::string& tag, bool trigger) {
        GameObject& c = make(tag + "Collector");
        c.setTag(tag);
        // Off to the side and behind, so it touches nothing until the test moves it onto the
        // pickup.
        c.transform().setPosition({40, 0, -100});
        c.addComponent<engine::Rigidbody>().setUseGravity(false);
        auto& box = c.addComponent<engine::BoxCollider>();
        box.setIsTrigger(trigger);
        box.setSize({2, 1.4f, 2});
        box.setCenter({0, 0.7f, 0});
        return c;
    }
    float z(const BonusActivity& b) const { return b.transform().position().z; }
    // Reads the velocity the pickup gave its body, which shows a change of speed sooner and more
    // exactly than its position does.
    float vz(const BonusActivity& b) const {
        return b.gameObject().getComponent<engine::Rigidbody>()->velocity().z;
    }

    race_fakes::FakeRules* rules = nullptr;
    PickupEffects* effects = nullptr;
    PickupPools* pools = nullptr;
    race_fakes::FakeWorld* world = nullptr;
    PickupStepper* stepper = nullptr;
    PickupCollectedLog* log = nullptr;
    GameObject* car = nullptr;
    engine::Rigidbody* carBody = nullptr;
    game::PlayerDynamics* pd = nullptr;
};

// ---- movement -------------------------------------------------------------------------------

struct PickupChaseCase {
    const char* name;
    float carKmh;
    bool reached;
};

class PickupChase : public PickupTest, public ::testing::WithParamInterface<PickupChaseCase> {};

// The boxes touch when the positions are 2.2 + 0.75 = 2.95 apart, so the car has 17.05 to make up.
// At 160 against 125 km/h it gains about 9.7 a second and arrives in under two seconds, well
// within the four.
TEST_P(PickupChase, APickupAheadIsReachedOnlyByACarFasterThanIt) {
    const PickupChaseCase& c = GetParam();
    BonusActivity& b = pickup(ObjectType::BonusCoin, {0, 0, 20});
    carSpeed(c.carKmh);
    seconds(4);
    EXPECT_EQ(log->collected.size(), c.reached ? 1u : 0u);
    if (!c.reached) {
        // The gap must have grown, not merely stayed open. At 124 km/h it grows by about 0.28 a
        // second, a little over 1 in the four seconds.
        EXPECT_GT(z(b) - car->transform().position().z, 20);
        EXPECT_FLOAT_EQ(vz(b), 125 * kPickupMs);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PickupChase,
                         ::testing::Values(PickupChaseCase{"SlowerCar", 100, false},
                                           PickupChaseCase{"JustBelowItsSpeed", 124, false},
                                           PickupChaseCase{"FasterCar", 160, true}),
                         testing_support::CaseName());

// The two flags are separate reasons for a pickup to slow down. The target is the car's speed less
// 80 km/h, but not below zero.
struct PickupSlowDownCase {
    const char* name;
    bool dead;
    bool stopping;
    float carKmh;
    float targetKmh;
};

class PickupSlowDown : public PickupTest,
                       public ::testing::WithParamInterface<PickupSlowDownCase> {};

// The ease must neither overshoot below its target nor go backwards at the engine's step.
TEST_P(PickupSlowDown, EasesToEightyBelowTheStoppingCarAndNeverBelowZero) {
    const PickupSlowDownCase& c = GetParam();
    // Far enough ahead that the car, covering about 33 in a second at 120 km/h, cannot reach it
    // during the test.
    BonusActivity& b = pickup(ObjectType::BonusCoin, {0, 0, 300});
    carSpeed(c.carKmh);
    // Lets the pickup reach its full speed first, so that the fall measured below comes from the
    // flags.
    frame(2);
    ASSERT_FLOAT_EQ(vz(b), 125 * kPickupMs);
    pd->isDead = c.dead;
    pd->SetPlayerIsStopping(c.stopping);
    // The lowest speed is followed frame by frame, because a dip below the target that recovers
    // would not show in the final value.
    float lowest = vz(b);
    for (int i = 0; i < kPickupFps; ++i) {
        frame();
        lowest = std::min(lowest, vz(b));
    }
    EXPECT_NEAR(vz(b), c.targetKmh * kPickupMs, 1e-3f);
    EXPECT_GE(lowest, c.targetKmh * kPickupMs - 1e-3f);
    EXPECT_GE(lowest, 0);
}

// The targets are 120 - 80 = 40 and 100 - 80 = 20. For the last two cases the difference is
// negative, 50 - 80 = -30 and 0 - 80 = -80, so the pickup stops at 0 instead of reversing.
INSTANTIATE_TEST_SUITE_P(Cases, PickupSlowDown,
                         ::testing::Values(PickupSlowDownCase{"CarStopping", false, true, 120, 40},
                                           PickupSlowDownCase{"CarDead", true, false, 100, 20},
                                           PickupSlowDownCase{"SlowCar", false, true, 50, 0},
                                           PickupSlowDownCase{"StoppedCar", false, true, 0, 0}),
                         testing_support::CaseName());

struct PickupResumeCase {
    const char* name;
    float carKmh;
    bool resumes;
};

class PickupResume : public PickupTest, public ::testing::WithParamInterface<PickupResumeCase> {};

// Clearing the stopping flag does not end the slowing by itself. The car must also be at least as
// fast as the pickup is now and at least as fast as the pickup's own speed.
TEST_P(PickupResume, ReturnsToItsSpeedOnceTheCarIsAsFastAsItAndAsItsSpeed) {
    const PickupResumeCase& c = GetParam();
    BonusActivity& b = pickup(ObjectType::BonusCoin, {0, 0, 300});
    carSpeed(120);
    frame(2);
    pd->SetPlayerIsStopping(true);
    seconds(0.5f);
    // Makes sure the pickup has really slowed; otherwise the resuming cases would pass without
    // anything to resume from.
    ASSERT_LT(vz(b), 100 * kPickupMs);
    pd->SetPlayerIsStopping(false);
    carSpeed(c.carKmh);
    seconds(0.5f);
    if (c.resumes) {
        EXPECT_FLOAT_EQ(vz(b), 125 * kPickupMs);
        EXPECT_FALSE(b.activateSlowingDown);
    } else {
        // While slowed, the pickup follows the car's present speed: with the car now at 100 km/h
        // it settles at 20, not at the 40 that belonged to 120.
        EXPECT_NEAR(vz(b), (c.carKmh - 80) * kPickupMs, 1e-3f);
        EXPECT_TRUE(b.activateSlowingDown);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PickupResume,
                         ::testing::Values(PickupResumeCase{"FastCar", 130, true},
                                           PickupResumeCase{"AtItsSpeed", 125, true},
                                           // Faster than the slowed pickup, slower than 125.
                                           PickupResumeCase{"SlowerThanItsSpeed", 100, false}),
                         testing_support::CaseName());

// Road works stop the coin's own driving but not the magnet's pull, so both are checked on the
// same coin.
TEST_F(PickupTest, ASpecialCoinInRoadWorksStandsStillButTheMagnetStillPullsIt) {
    BonusActivity& b = pickup(ObjectType::BonusCoinSpecial, {0, 0, 20});
    frame(2);
    // The reset has to come before SetIsInRoadWorks, because it clears that flag. Lane 2 is the
    // centre, so the coin stays in line with the car.
    b.ResetBonus(2);
    b.SetIsInRoadWorks(true);
    EXPECT_EQ(vz(b), 0);
    const float placed = z(b);
    // Tries both ways the speed could change: normal driving with the car at rest, and the slowing
    // with the car at 150 km/h, whose target would otherwise be 70 rather than 0.
    for (bool stopping : {false, true}) {
        pd->SetPlayerIsStopping(stopping);
        carSpeed(stopping ? 150 : 0);
        seconds(0.2f);
        // In 0.2 s at 150 km/h the car covers about 8.3. Putting it back keeps it clear of the
        // coin and restores the distance of 20 for the magnet check.
        moveTo(*car, Vector3G::zero);
        EXPECT_EQ(vz(b), 0);
        EXPECT_FLOAT_EQ(z(b), placed);
    }
    // moveTo left the car its speed, so it must be stopped; otherwise it could reach the coin by
    // driving and the magnet would prove nothing.
    carSpeed(0);
    rules->magnet = true;
    seconds(0.5f);
    EXPECT_EQ(log->collected.size(), 1u);
}

TEST_F(PickupTest, ABobbingPickupKeepsItsPlaceAndSpeedAndOnlyBobs) {
    BonusActivity& b = pickup(ObjectType::BonusCoin, {0, 1, 30});
    b.verticalSpeed = 2 * std::numbers::pi_v<float>;  // one bob a second
    frame();
    b.ResetBonus(4);
    // Starts outside the possible range on both sides, so the first frame replaces both values.
    float low = 10, high = -10;
    for (int i = 0; i < kPickupFps; ++i) {
        frame();
        low = std::min(low, b.transform().position().y);
        high = std::max(high, b.transform().position().y);
    }
    EXPECT_FLOAT_EQ(b.transform().position().x, 0.75f * 8.75f);
    // A second at 125 km/h covers about 34.7. The factor 0.8 asks for about 27.8, leaving room for
    // steps that have not yet run.
    EXPECT_GT(z(b), 30 + 125 * kPickupMs * 0.8f);
    EXPECT_GE(low, 1 - BonusActivity::verticalDistance - 1e-4f);
    EXPECT_LE(high, 1 + BonusActivity::verticalDistance + 1e-4f);
    // A full bob spans up to twice verticalDistance, so more than one distance proves that it
    // swings both ways, or nearly so, and does not just drift.
    EXPECT_GT(high - low, BonusActivity::verticalDistance);
}

// ---- placement ------------------------------------------------------------------------------

struct PickupLaneCase {
    const char* name;
    int lane;
    float x;
};

class PickupPlacement : public PickupTest, public ::testing::WithParamInterface<PickupLaneCase> {};

// The fields are first filled with leftovers of an earlier run, so the checks fail if the reset
// forgets one of them. The reset is sent as an event, which also covers the handler's
// registration.
TEST_P(PickupPlacement, ResetBonusMovesOnlyAcrossToTheLaneAndForgetsTheLastRun) {
    const PickupLaneCase& c = GetParam();
    BonusActivity& b = pickup(ObjectType::BonusCoin, {3, 1.5f, 40});
    b.magnetActivated = true;
    b.activateSlowingDown = true;
    b.isInRoadWorks = true;
    b.startMagnetPoint = {1, 2, 3};
    b.startMagnetTime = 5;
    engine::send(&b.gameObject(), game::GameEvents::ResetBonus, c.lane);
    const Vector3G p = b.transform().position();
    EXPECT_FLOAT_EQ(p.x, c.x);
    EXPECT_FLOAT_EQ(p.y, 1.5f);
    EXPECT_FLOAT_EQ(p.z, 40);
    // The body must move with the transform, or physics would go on from the old lane.
    EXPECT_EQ(b.gameObject().getComponent<engine::Rigidbody>()->position(), p);
    EXPECT_FALSE(b.magnetActivated);
    EXPECT_FALSE(b.activateSlowingDown);
    EXPECT_FALSE(b.IsInRoadWorks());
    EXPECT_EQ(b.startMagnetPoint, Vector3G::zero);
    EXPECT_EQ(b.startMagnetTime, 0);
}

// Lane n lies at (n - 2) * 0.375 * 8.75, so lane 4 is at 6.5625 and lane 2 at 0. A number outside
// 0 to 4 leaves x at the 3 the pickup started with.
INSTANTIATE_TEST_SUITE_P(Cases, PickupPlacement,
                         ::testing::Values(PickupLaneCase{"LeftLane", 0, -0.75f * 8.75f},
                                           PickupLaneCase{"SecondLane", 1, -0.375f * 8.75f},
                                           PickupLaneCase{"Centre", 2, 0},
                                           PickupLaneCase{"RightLane", 4, 0.75f * 8.75f},
                                           PickupLaneCase{"PastTheLastLane", 5, 3},
                                           PickupLaneCase{"NegativeLane", -1, 3}),
                         testing_support::CaseName());

// ---- magnet ---------------------------------------------------------------------------------

struct PickupReachCase {
    const char* name;
    float distance;
    bool pulled;
};

class PickupMagnetReach : public PickupTest,
                          public ::testing::WithParamInterface<PickupReachCase> {};

// The limit is exclusive: a coin at 24.9 is taken and one at exactly 25 is left. The flag is
// checked first, then the flight is given half a second to end in a collection.
TEST_P(PickupMagnetReach, PullsACoinNearerThanItsRadius) {
    const PickupReachCase& c = GetParam();
    rules->magnet = true;
    // Standing still: a coin driving away from a stopped car would leave the radius at once.
    BonusActivity& b = pickup(ObjectType::BonusCoin, {0, 0, c.distance}, 0);
    frame();
    EXPECT_EQ(b.magnetActivated, c.pulled);
    seconds(0.5f);
    EXPECT_EQ(log->collected.size(), c.pulled ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PickupMagnetReach,
                         ::testing::Values(PickupReachCase{"JustInside", 24.9f, true},
                                           PickupReachCase{"AtTheRadius", 25, false}),
                         testing_support::CaseName());

TEST_F(PickupTest, AFlightThatHasBegunGoesOnAfterTheMagnetEnds) {
    rules->magnet = true;
    BonusActivity& b = pickup(ObjectType::BonusCoin, {0, 0, 20});
    // Waits for the first step that starts the flight, but not for long: the coin drives off at
    // 34.7 a second and would pass from 20 to the radius of 25 in about 0.14 s, some eight frames.
    for (int i = 0; i < 5 && !b.magnetActivated; ++i)
        frame();
    ASSERT_TRUE(b.magnetActivated);
    // The magnet is needed to begin a flight, not to finish it. If the pull stopped here, the coin
    // would drive away from the standing car uncollected.
    rules->magnet = false;
    seconds(0.5f);
    EXPECT_EQ(log->collected.size(), 1u);
}

// The counterpart of the reach test: at 10 the coin is well inside the radius, so the missing
// magnet is the one reason it stays.
TEST_F(PickupTest, WithoutTheMagnetACoinNearTheCarIsNotPulled) {
    BonusActivity& b = pickup(ObjectType::BonusCoin, {0, 0, 10}, 0);
    seconds(0.5f);
    EXPECT_FALSE(b.magnetActivated);
    EXPECT_FLOAT_EQ(z(b), 10);
    EXPECT_TRUE(log->collected.empty());
}

// One table serves two tests: pulled is read by the magnet test and effect by the collection test.
struct PickupKindCase {
    const char* name;
    ObjectType kind;
    bool pulled;
    ObjectType effect;
};

class PickupKinds : public PickupTest, public ::testing::WithParamInterface<PickupKindCase> {};

TEST_P(PickupKinds, TheMagnetPullsOnlyCoins) {
    const PickupKindCase& c = GetParam();
    rules->magnet = true;
    BonusActivity& b = pickup(c.kind, {0, 0, 10}, 0);
    seconds(0.5f);
    EXPECT_EQ(log->collected.size(), c.pulled ? 1u : 0u);
    if (!c.pulled) {
        EXPECT_FALSE(b.magnetActivated);
        // With a speed of 0 the pickup has no movement of its own, so the slightest pull would
        // show here.
        EXPECT_FLOAT_EQ(z(b), 10);
    }
}

TEST_P(PickupKinds, ACollectedPickupPlaysItsEffectReportsItselfAndGoesBack) {
    const PickupKindCase& c = GetParam();
    BonusActivity& b = pickup(c.kind, {0, 0, 40}, 0);
    frame();
    moveTo(*car, {0, 0, 40});
    frame(2);
    // Stops the test here if nothing was collected, since the lines below index into the list.
    ASSERT_EQ(log->collected.size(), 1u);
    EXPECT_EQ(log->collected[0].type, c.kind);
    EXPECT_EQ(log->collected[0].coinsToGain, 5);
    ASSERT_EQ(effects->requests.size(), 1u);
    // The effect is asked for on the collector and parented to it, so it travels with the car and
    // does not depend on the pickup, which is inactive by then.
    EXPECT_EQ(effects->requests[0].at, car);
    EXPECT_EQ(effects->requests[0].type, c.effect);
    EXPECT_EQ(effects->requests[0].offset, Vector3G(0, 1, 1.7f));
    EXPECT_TRUE(effects->requests[0].parented);
    EXPECT_EQ(pools->returned, std::vector<ObjectType>{c.kind});
    EXPECT_FALSE(b.gameObject().activeSelf());
}

// Both kinds of coin share one effect and are the kinds the magnet pulls; the other four have an
// effect each and must be driven into.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickupKinds,
    ::testing::Values(
        PickupKindCase{"Coin", ObjectType::BonusCoin, true, ObjectType::PickupCoins},
        PickupKindCase{"SpecialCoin", ObjectType::BonusCoinSpecial, true, ObjectType::PickupCoins},
        PickupKindCase{"Magnet", ObjectType::BonusMagnet, false, ObjectType::PickupMagnet},
        PickupKindCase{"Shield", ObjectType::BonusShield, false, ObjectType::PickupShield},
        PickupKindCase{"Nitro", ObjectType::BonusNitro, false, ObjectType::PickupNitro},
        PickupKindCase{"Gallon", ObjectType::BonusGallon, false, ObjectType::pickupGallon}),
    testing_support::CaseName());

// A dead car slows the pickups ahead but still counts as a collector, with the same effect and
// return to the pool.
TEST_F(PickupTest, ACarThatIsDeadStillCollects) {
    pd->isDead = true;
    BonusActivity& b = pickup(ObjectType::BonusCoin, {0, 0, 40}, 0);
    frame();
    moveTo(*car, {0, 0, 40});
    frame(2);
    EXPECT_EQ(log->collected.size(), 1u);
    EXPECT_EQ(effects->requests.size(), 1u);
    EXPECT_FALSE(b.gameObject().activeSelf());
}

// ---- collection -----------------------------------------------------------------------------

struct PickupCollectorCase {
    const char* name;
    const char* tag;
    bool trigger;
    bool collects;
};

class PickupCollectors : public PickupTest,
                         public ::testing::WithParamInterface<PickupCollectorCase> {};

// The tag decides, not the kind of collider: the special trigger's tag collects both as a trigger
// and as a solid box, while an untagged trigger does not. A body tagged Player needs no
// PlayerDynamics to collect.
TEST_P(PickupCollectors, OnlyThePlayerAndTheSpecialTriggerCollect) {
    const PickupCollectorCase& c = GetParam();
    BonusActivity& b = pickup(ObjectType::BonusCoin, {0, 0, 40}, 0);
    GameObject& other = collector(c.tag, c.trigger);
    frame();
    moveTo(other, {0, 0, 40});
    frame(2);
    EXPECT_EQ(log->collected.size(), c.collects ? 1u : 0u);
    EXPECT_EQ(b.gameObject().activeSelf(), !c.collects);
    if (c.collects) {
        // The effect belongs to whatever entered the pickup, not to the player's car, which is
        // still at the origin.
        EXPECT_EQ(effects->requests.at(0).at, &other);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickupCollectors,
    ::testing::Values(PickupCollectorCase{"SpecialTrigger", "BonusSpecialTrigger", true, true},
                      PickupCollectorCase{"SolidSpecialTrigger", "BonusSpecialTrigger", false,
                                          true},
                      PickupCollectorCase{"AnotherPlayerTaggedBody", "Player", false, true},
                      PickupCollectorCase{"Traffic", "Traffic", false, false},
                      PickupCollectorCase{"Police", "Police", false, false},
                      PickupCollectorCase{"UntaggedTrigger", "Untagged", true, false}),
    testing_support::CaseName());

// The cases differ in what becomes of the pickup afterwards. In two of them it stays active, so
// being switched off cannot be what prevents the second collection.
struct PickupTwiceCase {
    const char* name;
    bool nonPoolObject;
    bool pools;  // the pools are there to take it back
};

class PickupTwoCollectors : public PickupTest,
                            public ::testing::WithParamInterface<PickupTwiceCase> {};

TEST_P(PickupTwoCollectors, EnteringInTheSameStepCollectOnce) {
    const PickupTwiceCase& c = GetParam();
    // With the pools disabled nobody takes the pickup back, and it stays active where it is.
    if (!c.pools) pools->setEnabled(false);
    BonusActivity& b = pickup(ObjectType::BonusCoin, {0, 0, 40}, 0);
    b.nonPoolObject = c.nonPoolObject;
    GameObject& special = collector("BonusSpecialTrigger", true);
    frame();
    moveTo(*car, {0, 0, 40});
    moveTo(special, {0, 0, 40});
    frame(2);
    EXPECT_EQ(log->collected.size(), 1u);
    EXPECT_EQ(effects->requests.size(), 1u);
    // A return is expected just where there are pools and the pickup belongs to them; the next
    // line is the exact opposite for its active state.
    EXPECT_EQ(pools->returned.size(), c.pools && !c.nonPoolObject ? 1u : 0u);
    EXPECT_EQ(b.gameObject().activeSelf(), c.nonPoolObject || !c.pools);
}

INSTANTIATE_TEST_SUITE_P(Cases, PickupTwoCollectors,
                         ::testing::Values(PickupTwiceCase{"Pooled", false, true},
                                           PickupTwiceCase{"PlacedInTheScene", true, true},
                                           PickupTwiceCase{"NoPools", false, false}),
                         testing_support::CaseName());

// Switching the object on again is enough to make it collectable: no ResetBonus is sent here.
TEST_F(PickupTest, APickupBackFromItsPoolCanBeCollectedAgain) {
    BonusActivity& b = pickup(ObjectType::BonusCoin, {0, 0, 40}, 0);
    frame();
    moveTo(*car, {0, 0, 40});
    frame(2);
    ASSERT_FALSE(b.gameObject().activeSelf());
    // The car has to leave and physics has to see it gone, so that coming back counts as a new
    // entry.
    moveTo(*car, Vector3G::zero);
    frame(2);
    b.gameObject().setActive(true);
    moveTo(*car, {0, 0, 40});
    frame(2);
    EXPECT_EQ(log->collected.size(), 2u);
}

// The other way to make a pickup collectable again: it stays active throughout, so ResetBonus
// alone has to clear the mark of the first collection.
TEST_F(PickupTest, APickupPlacedAgainCanBeCollectedAgain) {
    pools->setEnabled(false);  // it stays where it is
    BonusActivity& b = pickup(ObjectType::BonusCoin, {0, 0, 40}, 0);
    frame();
    moveTo(*car, {0, 0, 40});
    frame(2);
    ASSERT_EQ(log->collected.size(), 1u);
    moveTo(*car, Vector3G::zero);
    frame(2);
    // Lane 2 is at x = 0 and the reset keeps z, so the pickup is still at 40 when the car returns.
    b.ResetBonus(2);
    moveTo(*car, {0, 0, 40});
    frame(2);
    EXPECT_EQ(log->collected.size(), 2u);
}

}  // namespace
