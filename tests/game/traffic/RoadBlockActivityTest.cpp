/*
 * Checks what a road barrier does when the car drives through it, leaves it behind or is absent,
 * and how QuarrinTraffic spaces its traffic and gives vehicles back. Both fixtures build on
 * TrafficTest, which supplies the car, the pools and the frame stepping. A barrier is requested
 * from the pool, placed relative to the car, and then entered either through real physics steps or
 * by a direct call to onTriggerEnter. Results are read from velocities and from the records the
 * pools keep of effects and returned objects.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/support/TrafficKit.h"
#include "game/traffic/QuarrinTraffic.h"
#include "game/traffic/RoadBlockActivity.h"
#include "game/traffic/SpawnableObjectType.h"

using game::ObjectType;
using game::RoadBlockActivity;
using Tessel::Vector3G;

namespace {

class BarrierTest : public traffic_kit::TrafficTest {
  protected:
    // The template must be registered with the pool before placeBarrier asks for one. Medium
    // damage is what gives the factor 0.9 behind the expected speeds, so 40 becomes 36 in the
    // tests below.
    BarrierTest() {
        engine::GameObject& tpl = eng().createTemplate("Barrier");
        auto& body = tpl.addComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        body.setConstraints(engine::RigidbodyConstraints::FreezeAll);
        auto& box = tpl.addComponent<engine::BoxCollider>();
        box.setIsTrigger(true);
        box.setSize({4, 1.2f, 0.6f});
        tpl.addComponent<RoadBlockActivity>().damageLevel = RoadBlockActivity::DamageLevel::Medium;
        pools->add(ObjectType::RoadBlocker, tpl);
    }
    // Takes a pooled barrier and moves it to x 40, the same x that movePlayer uses in these tests.
    // A barrier that went back earlier can come out again, so references from two calls may name
    // one object.
    RoadBlockActivity& placeBarrier(float z) {
        engine::GameObject* o = pools->RequestObject(ObjectType::RoadBlocker);
        o->transform().setPosition({40, 0, z});
        return *o->getComponent<RoadBlockActivity>();
    }
    // Counts return records rather than distinct objects, so a barrier handed back twice shows up
    // as 2.
    int returnedBarriers() const {
        int n = 0;
        for (const auto& r : pools->returned)
            n += r.first == ObjectType::RoadBlocker ? 1 : 0;
        return n;
    }
};

TEST(RoadBlockFactors, EachDamageLevelKeepsItsShareOfSpeed) {
    using L = RoadBlockActivity::DamageLevel;
    EXPECT_FLOAT_EQ(RoadBlockActivity::FactorOf(L::Low), 0.95f);
    EXPECT_FLOAT_EQ(RoadBlockActivity::FactorOf(L::Medium), 0.9f);
    EXPECT_FLOAT_EQ(RoadBlockActivity::FactorOf(L::High), 0.85f);
    // A value outside the enum gives 1, which leaves the speed as it is.
    EXPECT_FLOAT_EQ(RoadBlockActivity::FactorOf(static_cast<L>(7)), 1.0f);
}

TEST_F(BarrierTest, TheCarDrivingThroughSlowsAlongZOnlyAndTheBarrierGoesBack) {
    // Close enough for the physics steps to carry the car into the trigger, so this test covers
    // the engine's own path to onTriggerEnter, which the later tests call directly.
    RoadBlockActivity& barrier = placeBarrier(playerZ() + 2.6f);
    // The counter is static and outlives a single test, so the check compares the difference and
    // not the total.
    const int hitsBefore = RoadBlockActivity::barriersHit;
    carBody->setVelocity({3, 0, 40});
    frame(3);
    EXPECT_EQ(returnedBarriers(), 1);
    EXPECT_TRUE(pools->wasReturned(&barrier.gameObject()));
    EXPECT_FALSE(barrier.gameObject().activeSelf());
    EXPECT_EQ(pools->effectsOf(ObjectType::RoadBlockHitFx), 1);
    EXPECT_EQ(RoadBlockActivity::barriersHit, hitsBefore + 1);
    const Vector3G v = carBody->velocity();
    // 40 * 0.9 = 36 along z, while the sideways 3 must come through unscaled.
    EXPECT_NEAR(v.z, 36, 1e-3);
    EXPECT_NEAR(v.x, 3, 1e-3);
    EXPECT_NEAR(v.y, 0, 1e-3);
}

TEST_F(BarrierTest, SpeedsCases) {
    struct Case {
        const char* name;
        Vector3G before, after;
    };
    // The slowing starts above a forward speed of 5: exactly 5 is kept, and so is -20, because the
    // signed z speed is compared and not its size.
    const Case cases[] = {
        {"medium40", {0, 0, 40}, {0, 0, 36}},
        {"lateralKept", {-7, 0.5f, 40}, {-7, 0.5f, 36}},
        {"slowKeepsSpeed", {0, 0, 4}, {0, 0, 4}},
        {"atFiveKeepsSpeed", {0, 0, 5}, {0, 0, 5}},
        {"reversingKeepsSpeed", {0, 0, -20}, {0, 0, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the records are emptied to make the counts of 1 below
        // hold for each case alone.
        pools->returned.clear();
        pools->effects.clear();
        RoadBlockActivity& barrier = placeBarrier(playerZ() + 50);
        carBody->setVelocity(c.before);
        barrier.onTriggerEnter(*carBox);
        const Vector3G v = carBody->velocity();
        EXPECT_NEAR(v.x, c.after.x, 1e-4);
        EXPECT_NEAR(v.y, c.after.y, 1e-4);
        EXPECT_NEAR(v.z, c.after.z, 1e-4);
        // The effect and the removal come at any speed.
        EXPECT_EQ(pools->effectsOf(ObjectType::RoadBlockHitFx), 1);
        EXPECT_EQ(returnedBarriers(), 1);
    }
}

TEST_F(BarrierTest, ABarrierBreaksOnceWhenEnteredTwiceInOneStep) {
    RoadBlockActivity& barrier = placeBarrier(playerZ() + 50);
    carBody->setVelocity({0, 0, 40});
    barrier.onTriggerEnter(*carBox);
    // By now the barrier is already back in the pool. A second entry in the same step must change
    // nothing, or the pool would receive the object twice.
    barrier.onTriggerEnter(*carBox);
    EXPECT_NEAR(carBody->velocity().z, 36, 1e-4) << "slowed once, not to 32.4";
    EXPECT_EQ(returnedBarriers(), 1);
    EXPECT_EQ(pools->effectsOf(ObjectType::RoadBlockHitFx), 1);
}

TEST_F(BarrierTest, PlacedAgainItBreaksAgain) {
    RoadBlockActivity& barrier = placeBarrier(playerZ() + 50);
    barrier.onTriggerEnter(*carBox);
    // Coming out of the pool again must reset the broken state, otherwise the second hit would be
    // ignored like the repeated entry in the test before.
    RoadBlockActivity& again = placeBarrier(playerZ() + 50);
    ASSERT_EQ(&again, &barrier) << "the pool hands the same barrier back";
    again.onTriggerEnter(*carBox);
    EXPECT_EQ(returnedBarriers(), 2);
}

TEST_F(BarrierTest, TrafficTouchingABarrierDoesNothing) {
    RoadBlockActivity& barrier = placeBarrier(playerZ() + 50);
    game::OpponentDynamics& vehicle = placeVehicle(2, playerZ() + 50);
    auto* body = vehicle.gameObject().getComponent<engine::Rigidbody>();
    body->setVelocity({0, 0, 30});
    // The collider belongs to a traffic vehicle, so the barrier has to tell it from the player's
    // car before it slows, plays an effect or goes back.
    barrier.onTriggerEnter(*vehicle.gameObject().getComponent<engine::Collider>());
    EXPECT_EQ(returnedBarriers(), 0);
    EXPECT_TRUE(pools->effects.empty());
    EXPECT_TRUE(barrier.gameObject().activeSelf());
    EXPECT_NEAR(body->velocity().z, 30, 1e-4);
}

TEST_F(BarrierTest, LeftBehindItGoesBackOnceOnTheNextFrame) {
    RoadBlockActivity& barrier = placeBarrier(100);
    // With the barrier at 100, the car at 130 is exactly 30 past it and at 131 is 31 past it,
    // which puts the test on both sides of the strict limit.
    movePlayer({40, 0, 130});
    frame();
    EXPECT_EQ(returnedBarriers(), 0) << "30 behind is not yet more than 30";
    movePlayer({40, 0, 131});
    frame();
    EXPECT_EQ(returnedBarriers(), 1);
    EXPECT_FALSE(barrier.gameObject().activeSelf());
    // More frames with the car still far ahead must not add another return.
    frame(3);
    EXPECT_EQ(returnedBarriers(), 1);
}

TEST_F(BarrierTest, WithoutAPlayerCarTheBarrierWaits) {
    RoadBlockActivity& barrier = placeBarrier(-100);
    // Without a car there is no position to measure from, so the barrier stays active and is not
    // treated as left behind.
    eng().destroy(player);
    frame(2);
    EXPECT_EQ(returnedBarriers(), 0);
    EXPECT_TRUE(barrier.gameObject().activeSelf());
}

// ---- the second traffic generator ----

class QuarrinTest : public traffic_kit::TrafficTest {
  protected:
    QuarrinTest() {
        quarrin = &make("Quarrin").addComponent<game::QuarrinTraffic>();
        quarrin->player = carDynamics;
    }
    game::QuarrinTraffic* quarrin = nullptr;
};

TEST_F(QuarrinTest, TheSpacingNarrowsOverTheStretch) {
    struct Case {
        float z, min, max;
    };
    // The spacing is flat up to 500 and from 3500 on, and linear between. At 2000 half of the 3000
    // stretch is done: 50 - 0.5 * 35 = 32.5 and 95 - 0.5 * 55 = 67.5.
    for (const Case& c : {Case{-50, 50, 95}, Case{500, 50, 95}, Case{2000, 32.5f, 67.5f},
                          Case{3500, 15, 40}, Case{9000, 15, 40}}) {
        SCOPED_TRACE(c.z);
        quarrin->OnStartGame();
        movePlayer({40, 0, c.z});
        frame();
        EXPECT_FLOAT_EQ(quarrin->CurrentSpacing().minDistance, c.min);
        EXPECT_FLOAT_EQ(quarrin->CurrentSpacing().maxDistance, c.max);
        EXPECT_FLOAT_EQ(quarrin->SpacingAt(c.z).minDistance, c.min);
    }
}

TEST_F(QuarrinTest, ARunWritesNoLinePerStepAndPlacesNothing) {
    quarrin->OnStartGame();
    engine::LogCapture capture;
    for (int i = 0; i < 30; ++i) {
        movePlayer({40, 0, 1000 + 10 * static_cast<float>(i)});
        frame();
    }
    EXPECT_EQ(capture.entries().size(), 0u);
    EXPECT_TRUE(quarrin->opponents.empty());
    // The mark is set at the first step, at z 1000, where 2500 of the 3000 stretch remain: 1000 +
    // 15 + 29.17 = 1044.17. It keeps that value although the car goes on to 1290.
    EXPECT_FLOAT_EQ(quarrin->newBonusDistance, 1000 + 15 + (2500.0f / 3000.0f) * 35);
}

TEST_F(QuarrinTest, GameOverReturnsItsVehiclesAndStops) {
    quarrin->OnStartGame();
    game::OpponentDynamics& a = placeVehicle(1, playerZ() + 60);
    game::OpponentDynamics& b = placeVehicle(2, playerZ() + 80);
    a.gameObject().addComponent<game::SpawnableObjectType>().type = ObjectType::TrafficVehicle;
    quarrin->opponents.emplace_back(&a.gameObject());
    quarrin->opponents.emplace_back(&b.gameObject());
    quarrin->OnGameover();
    EXPECT_FALSE(quarrin->started);
    EXPECT_TRUE(quarrin->opponents.empty());
    ASSERT_EQ(pools->returned.size(), 2u);
    // The list is emptied from its end, so b, added second, is the first to reach the pool.
    EXPECT_EQ(pools->returned[0].second, &b.gameObject()) << "last first";
}

TEST_F(QuarrinTest, VehiclesLeftBehindGo) {
    // The two vehicles stand on either side of the clean-up limit: 19 behind stays, 21 behind
    // goes.
    game::OpponentDynamics& near = placeVehicle(1, playerZ() - 19);
    game::OpponentDynamics& far = placeVehicle(2, playerZ() - 21);
    quarrin->opponents.emplace_back(&near.gameObject());
    quarrin->opponents.emplace_back(&far.gameObject());
    frame();
    ASSERT_EQ(quarrin->opponents.size(), 1u);
    EXPECT_EQ(quarrin->opponents[0].get(), &near.gameObject());
}

}  // namespace
