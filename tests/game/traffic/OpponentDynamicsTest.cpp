/*
 * Exercises one traffic vehicle through its public fields and calls: placing and resetting, lane
 * changes of its own, changes ordered by road works, horn, dipper or police, contacts with the
 * player and other cars, and membership of the spawner's list. Tests set up the shared fakes
 * (world, rules, spawner), place a vehicle, then either run whole frames or hand it a contact
 * directly, and read the result from its body, its timers and the recorders for coins, missions,
 * effects and shield messages. World lanes, road works and wrong-way lanes are generally set
 * before the vehicle is placed, because placing already resets it. In these tests, sideAcc tells
 * the steering state: 180 at rest, 80 during a lane change, 20 after a hit from behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/physics/Collision.h"
#include "game/base/PlayerLanes.h"
#include "game/support/TrafficKit.h"

using game::OpponentDynamics;
using game::TrafficDirection;
using Tessel::Vector3G;
using traffic_kit::kDt;
using traffic_kit::kLaneScale;

namespace {

constexpr float kUnits = 1.0f / 3.6f;  // km/h to units per second

// Shared helpers for the suites below. They write the vehicle's fields directly, so a test can
// start from an exact state instead of waiting for a random draw.
class VehicleTest : public traffic_kit::TrafficTest {
  protected:
    // A spontaneous change armed as a reset arms it, and not the first forced one.
    void arm(OpponentDynamics& v, float distance = 150) {
        // Has to come first: the fields set afterwards must override whatever the reset leaves in
        // them.
        v.ResetChangeLane();
        v.changeLaneDistance = distance;
        v.laneAlreadyChanged = false;
        // Both timers start from the vehicle's own durations, so the tests measure its configured
        // times and not copies of them.
        v.changeLaneArrowTimer = v.arrowChangeLaneTime;
        v.blinkArrowTimer = v.blinkArrowTime;
        v.canChangeLane = true;
        v.forceChangeLane = false;
    }
    // The player car keeps `gap` behind the vehicle, off the road so they never touch.
    void followAt(OpponentDynamics& v, float gap) {
        // The gap is measured once, at the call. It then holds only because the player takes the
        // vehicle's z velocity, so a later change of speed on either side lets it drift.
        const Vector3G p = v.transform().position();
        movePlayer({40, 0, p.z - gap});
        carBody->setVelocity({0, 0, v.OpponentRigidbody()->velocity().z});
    }
    // Builds the contact as the vehicle would receive it. The normal points from the other body
    // towards the vehicle, so {0, 0, 1} is a hit from behind and {1, 0, 0} a hit from the left.
    // Passing the result straight to onCollisionEnter lets a test choose the geometry exactly,
    // with no need for the bodies to touch.
    engine::Collision contactFrom(engine::GameObject& other, const Vector3G& normal,
                                  const Vector3G& point) {
        engine::Collision c;
        c.gameObject = &other;
        c.collider = other.getComponent<engine::Collider>();
        c.rigidbody = other.getComponent<engine::Rigidbody>();
        c.contact.normal = normal;
        c.contact.point = point;
        return c;
    }
    // The pull towards the lane and the grip stay out: only what physics does to the body.
    void physicsOnly() { eng().physics().step(kDt); }
    engine::GameObject& arrow(OpponentDynamics& v, bool right) {
        return *(right ? v.ArrowRight.get() : v.Arrowleft.get());
    }
    // A trigger across the road ahead of z: every lane-clearance ray meets it.
    engine::GameObject& wallAhead(float z) {
        engine::GameObject& wall = make("Wall");
        wall.transform().setPosition({0, 0, z});
        auto& box = wall.addComponent<engine::BoxCollider>();
        // The box is 60 wide and centred on x = 0, so it covers x from -30 to 30, which spans the
        // road whatever the lane count in these tests.
        box.setSize({60, 10, 2});
        box.setIsTrigger(true);
        return wall;
    }
};

// ---- reset ----------------------------------------------------------------------------------

struct ResetCase {
    const char* name;
    int lane;
    bool oncoming;
    float speed;  // km/h the vehicle takes
    int direction;
};

class ResetTest : public VehicleTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetTest, PutsTheVehicleOnItsLaneOneStepOnAtItsSpeed) {
    const ResetCase& c = GetParam();
    // The wrong-way flag must be in place before the vehicle is, because direction, speed and
    // velocity are checked straight after placing.
    rules->wrongLanes[static_cast<size_t>(c.lane)] = c.oncoming;
    OpponentDynamics& v = placeVehicle(c.lane, 100);
    const Vector3G p = v.transform().position();
    EXPECT_FLOAT_EQ(p.x, world->laneX(c.lane));
    // The first step is added with a plus sign for both directions: the oncoming case also expects
    // a z slightly above 100, although its velocity is negative.
    EXPECT_NEAR(p.z, 100 + c.speed * kUnits * kDt, 1e-4);
    // Only the velocity carries the sign of travel: the oncoming case expects about -33.33 on z,
    // the other about 41.67.
    EXPECT_EQ(v.OpponentRigidbody()->velocity(), (Vector3G{0, 0, c.direction * c.speed * kUnits}));
    EXPECT_EQ(v.LaneDirection(), c.direction);
    EXPECT_FALSE(v.OpponentRigidbody()->useGravity());
    EXPECT_EQ(v.OpponentRigidbody()->constraints(),
              engine::RigidbodyConstraints::FreezePositionY |
                  engine::RigidbodyConstraints::FreezeRotation);

    frame();
    // Multiplying by the direction lets one comparison serve both cases: an oncoming vehicle has
    // forward.z near -1, and -1 times -1 is 1. The facing is read only after a frame has run.
    EXPECT_GT(v.transform().forward().z * c.direction, 0.99f) << "faces its way of travel";
    EXPECT_GT(v.transform().position().z * c.direction, p.z * c.direction);
}

INSTANTIATE_TEST_SUITE_P(Lanes, ResetTest,
                         ::testing::Values(ResetCase{"WithThePlayer", 1, false, 150, 1},
                                           ResetCase{"Oncoming", 3, true, 120, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, ResetSetsTheScaleSoAPooledVehicleKeepsItsSize) {
    world->scale = 1.25f;
    OpponentDynamics& v = placeVehicle(2, 100);
    // Repeated resets show that the scale is assigned and not multiplied. Multiplying would give
    // at least 1.25 * 1.25 = 1.5625 by the second one.
    v.OnReset();
    v.OnReset();
    EXPECT_EQ(v.transform().localScale(), (Vector3G{1.25f, 1.25f, 1.25f}));
    for (bool right : {false, true}) {
        engine::GameObject& a = arrow(v, right);
        EXPECT_FALSE(a.activeSelf());
        EXPECT_EQ(a.transform().localScale(), (Vector3G{0.5f, 0.5f, 0.5f}));
        const engine::Color c = a.getComponent<engine::MeshRenderer>()->color;
        // Full red, high green and almost no blue: the arrows are yellow, with a little tolerance
        // on the last two channels.
        EXPECT_EQ(c.r, 1);
        EXPECT_GT(c.g, 0.9f);
        EXPECT_LT(c.b, 0.1f);
    }
}

TEST_F(VehicleTest, TheLaneIsClampedToTheWorldsLanes) {
    OpponentDynamics& v = placeVehicle(2, 100);
    // The default world here has five lanes, so valid indices run from 0 to 4 and a request beyond
    // either end lands on the nearest edge lane.
    v.SetCurrentLane(7);
    EXPECT_EQ(v.CurrentLane(), 4);
    v.SetCurrentLane(-2);
    EXPECT_EQ(v.CurrentLane(), 0);
}

TEST_F(VehicleTest, TheVehicleHoldsItsLaneCentre) {
    OpponentDynamics& v = placeVehicle(1, 100);
    Vector3G p = v.transform().position();
    // Moves the body off its lane centre without touching the lane number, so that only the
    // steering can bring it back. The forward speed must survive the correction, within 1 unit per
    // second.
    p.x += 1.5f;
    v.OpponentRigidbody()->setPosition(p);
    seconds(2);
    EXPECT_NEAR(v.transform().position().x, world->laneX(1), 0.1f);
    EXPECT_NEAR(v.OpponentRigidbody()->velocity().z, 150 * kUnits, 1.0f);
}

// ---- lane changes ---------------------------------------------------------------------------

struct ArmingCase {
    const char* name;
    TrafficDirection direction;
    game::OpponentId id;
    int lowest, highest;  // armed vehicles in 2000 resets
};

class ArmingTest : public VehicleTest, public ::testing::WithParamInterface<ArmingCase> {};

TEST_P(ArmingTest, OneVehicleInFiveGetsALaneChangeOnlyInOneWayWorlds) {
    const ArmingCase& c = GetParam();
    world->setLanes(5, c.direction);
    OpponentDynamics& v = placeVehicle(2, 100);
    // Setting the id after placing is enough, since each OnReset in the loop decides afresh
    // whether the vehicle may change lanes.
    v.vehicleId = c.id;
    int armed = 0;
    for (int i = 0; i < 2000; ++i) {
        v.OnReset();
        // Both flags are needed to count as armed: permission to change, and a change not yet used
        // up.
        if (v.canChangeLane && !v.laneAlreadyChanged) {
            ++armed;
            EXPECT_GE(v.changeLaneDistance, 100);
            EXPECT_LE(v.changeLaneDistance, 150);
            EXPECT_FLOAT_EQ(v.changeLaneArrowTimer, 1);
        }
    }
    // One in five of 2000 resets is 400, with a standard deviation of about 18 for independent
    // draws. The 300 to 460 band leaves room for that spread, while the other worlds and the
    // police vehicle must give exactly 0.
    EXPECT_GE(armed, c.lowest);
    EXPECT_LE(armed, c.highest);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, ArmingTest,
    ::testing::Values(
        ArmingCase{"OneWay", TrafficDirection::OneWay, game::OpponentId::Traffic1, 300, 460},
        ArmingCase{"TwoWay", TrafficDirection::TwoWay, game::OpponentId::Traffic1, 0, 0},
        ArmingCase{"Custom", TrafficDirection::AvoidLaneCustom, game::OpponentId::Traffic1, 0, 0},
        ArmingCase{"Police", TrafficDirection::OneWay, game::OpponentId::TrafficPolice, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, IndicatorsBlinkForASecondThenTheMoveTakesASecondPerLane) {
    spawner->roadWorksLane = 2;  // the right side is shut: the vehicle goes left, to lane 0
    OpponentDynamics& v = placeVehicle(1, 300);
    arm(v);
    // A gap of 120 is within the 150 that arm sets by default, so the change may begin on the very
    // next frame.
    followAt(v, 120);
    engine::GameObject& left = arrow(v, false);

    std::vector<int> toggles;  // frames at which the left indicator switched
    bool shown = left.activeSelf();
    int movedAt = -1;
    // The limit of three seconds only keeps a vehicle that does not move from hanging the test;
    // the assertion on movedAt then reports it.
    for (int f = 1; f <= 60 * 3 && movedAt < 0; ++f) {
        frame();
        if (f == 1) {
            ASSERT_TRUE(v.laneChoosen);
            EXPECT_EQ(v.finalTargetLane, 0);
            EXPECT_TRUE(v.IndicatorBlinking());
            EXPECT_FALSE(arrow(v, true).activeSelf());
        }
        // Records switches rather than on and off states, so the spacing between entries is the
        // length of one blink phase.
        if (left.activeSelf() != shown) {
            shown = left.activeSelf();
            toggles.push_back(f);
        }
        if (v.CurrentLane() == 0) movedAt = f;
    }
    ASSERT_GE(movedAt, 60);
    EXPECT_LE(movedAt, 61);
    // The count follows from the spacing over 60 frames: a switch each 12 frames gives 12, 24, 36,
    // 48 and 60, which is five, and one each 13 frames gives 13, 26, 39 and 52, which is four.
    ASSERT_GE(toggles.size(), 4u);
    EXPECT_LE(toggles.size(), 5u);
    for (size_t i = 1; i < toggles.size(); ++i) {
        EXPECT_GE(toggles[i] - toggles[i - 1], 12) << "toggle " << i;
        EXPECT_LE(toggles[i] - toggles[i - 1], 13) << "toggle " << i;
    }
    // The lane number changes at the start of the move, while the body still has to cross.
    // Steering is held at 80 for that time, here 1 second for one lane.
    EXPECT_FLOAT_EQ(v.sideAcc, 80);
    EXPECT_FLOAT_EQ(v.changeLaneTime, 1);
    EXPECT_TRUE(v.laneAlreadyChanged);

    // 58 frames stay just short of the one second move and four more pass it, so the two checks
    // bracket its end.
    frame(58);
    EXPECT_FLOAT_EQ(v.sideAcc, 80) << "still moving";
    frame(4);
    EXPECT_FLOAT_EQ(v.sideAcc, 180);
    EXPECT_FALSE(v.IndicatorBlinking());
    EXPECT_FALSE(left.activeSelf());
    seconds(1);
    EXPECT_NEAR(v.transform().position().x, world->laneX(0), 0.5f);
}

TEST_F(VehicleTest, TheMoveTakesASecondForEachLaneCrossed) {
    // From lane 0 the walk to the right crosses one to four lanes (lane 4 is the last).
    bool crossedSeveral = false;
    // The length of the walk is random, and a move of one lane would not show that the time grows
    // with the distance. Vehicles are tried until one crosses at least two lanes.
    for (int i = 0; i < 20 && !crossedSeveral; ++i) {
        OpponentDynamics& v = placeVehicle(0, 300);
        // At 180 the player is beyond the longest spontaneous distance of 150, so only the road
        // works call can start the move.
        followAt(v, 180);
        v.ChangeLaneForRoadWorks();
        // The forced change waits less than a second with its indicator on, so 90 frames are
        // enough for it to start.
        for (int f = 0; f < 90 && !v.laneAlreadyChanged; ++f)
            frame();
        ASSERT_TRUE(v.laneAlreadyChanged);
        // The vehicle starts in lane 0, so the number of its target lane is also the number of
        // lanes to cross.
        const int crossed = std::min(v.finalTargetLane, 5);
        EXPECT_EQ(v.CurrentLane(), std::min(crossed, 4));
        EXPECT_FLOAT_EQ(v.changeLaneTime, static_cast<float>(crossed));
        if (crossed >= 2) {
            crossedSeveral = true;
            // For three lanes this looks at 2.9 seconds, still moving, and then at 3.1 seconds,
            // back to full steering.
            seconds(crossed - 0.1f);
            EXPECT_FLOAT_EQ(v.sideAcc, 80);
            seconds(0.2f);
            EXPECT_FLOAT_EQ(v.sideAcc, 180);
        }
        eng().destroy(&v.gameObject());
        frame();
    }
    EXPECT_TRUE(crossedSeveral);
}

TEST_F(VehicleTest, AVehicleOutOfReachOfThePlayerKeepsItsLane) {
    OpponentDynamics& v = placeVehicle(1, 300);
    arm(v, 100);
    // The gap of 180 exceeds the armed distance of 100, so the vehicle stays armed but does not
    // choose a lane or blink.
    followAt(v, 180);
    seconds(2);
    EXPECT_FALSE(v.laneChoosen);
    EXPECT_EQ(v.CurrentLane(), 1);
    EXPECT_FALSE(v.IndicatorBlinking());
}

TEST_F(VehicleTest, WhenTheFirstVehicleChoosesItsLaneTheSecondGivesUpItsChange) {
    // With nothing left to spawn, the two vehicles requested by hand are the only traffic that can
    // influence the choice.
    spawner->objectsToSpawn = {};
    spawner->OnStartGame();
    game::SpawnableObjectClass traffic(game::ObjectType::TrafficVehicle, 0, 0, 0, 0, 0);
    movePlayer({40, 0, 0});
    OpponentDynamics* first = spawner->SpawnObject(traffic, 1, 0, 1, {0, 0, -100});
    OpponentDynamics* second = spawner->SpawnObject(traffic, 1, 0, 3, {0, 0, -90});
    ASSERT_TRUE(first && second);
    frame();  // their first frame resets them once more
    // Arming must follow the frame above, because the reset in it would overwrite these fields.
    arm(*first);
    arm(*second);
    // The second vehicle was asked for 10 units further on, so its gap is about 110. Both are
    // within the 150 they are armed with, and distance alone cannot explain why only one goes.
    followAt(*first, 100);
    const int firstLane = first->CurrentLane();
    const int secondLane = second->CurrentLane();

    frame();
    EXPECT_TRUE(first->laneChoosen);
    EXPECT_FALSE(second->laneChoosen);
    // Permission is withdrawn, not just postponed: three seconds later the second vehicle is still
    // in its lane.
    EXPECT_FALSE(second->canChangeLane);
    seconds(3);
    EXPECT_NE(first->CurrentLane(), firstLane);
    EXPECT_EQ(second->CurrentLane(), secondLane);
    EXPECT_FALSE(second->IndicatorBlinking());
}

TEST_F(VehicleTest, TheLaneCheckWalksUpToFourFreeAndClearLanes) {
    OpponentDynamics& v = placeVehicle(0, 300);
    std::set<int> reached;
    for (int i = 0; i < 200; ++i) {
        // -2 is neither a lane nor the -1 that means no lane was found, so a call that leaves the
        // target untouched would show up in the set.
        int target = -2;
        v.CheckLaneBySide(true, target);
        reached.insert(target);
    }
    // The set must match exactly. It shows that each walk length occurs and also that a clear road
    // does not give -1.
    EXPECT_EQ(reached, (std::set<int>{1, 2, 3, 4}));

    spawner->roadWorksLane = 2;
    reached.clear();
    for (int i = 0; i < 100; ++i) {
        int target = -2;
        v.CheckLaneBySide(true, target);
        reached.insert(target);
    }
    EXPECT_EQ(reached, (std::set<int>{1})) << "the walk stops at the closed lane";

    wallAhead(320);
    int target = -2;
    // One call is enough here: with the wall across the whole road the result no longer depends on
    // the draw.
    v.CheckLaneBySide(true, target);
    EXPECT_EQ(target, -1) << "a lane whose ray meets something is not clear";
}

struct ForcedCase {
    const char* name;
    int laneCount;
    int lane;
    std::set<int> ends;  // where it may end up
};

class ForcedChangeTest : public VehicleTest, public ::testing::WithParamInterface<ForcedCase> {};

TEST_P(ForcedChangeTest, WithNoClearNeighbourItStillTakesOneNextToIt) {
    const ForcedCase& c = GetParam();
    world->setLanes(c.laneCount, TrafficDirection::OneWay);
    std::set<int> ends;
    // The side is drawn: enough vehicles for both draws.
    for (int i = 0; i < 12; ++i) {
        OpponentDynamics& v = placeVehicle(c.lane, 300);
        // The wall is 20 ahead of the vehicle, so no neighbour counts as clear and the forced
        // change has to fall back on a lane next to it.
        engine::GameObject& wall = wallAhead(320);
        followAt(v, 180);  // out of reach: only the road works make it move
        v.ChangeLaneForRoadWorks();
        EXPECT_GE(v.changeLaneArrowTimer, 0);
        EXPECT_LT(v.changeLaneArrowTimer, 1);
        frame();
        ASSERT_TRUE(v.laneChoosen);
        // The target is compared before the move and the lane reached after it, since the two can
        // differ at the edge of the road.
        EXPECT_EQ(std::abs(v.finalTargetLane - c.lane), 1);
        // The indicator time is below one second, so 1.2 seconds covers the wait and the change of
        // lane number, though not the whole sideways move.
        seconds(1.2f);
        EXPECT_TRUE(c.ends.count(v.CurrentLane())) << "lane " << v.CurrentLane();
        EXPECT_FALSE(v.forceChangeLane);
        EXPECT_TRUE(v.laneAlreadyChanged);
        ends.insert(v.CurrentLane());
        eng().destroy(&v.gameObject());
        eng().destroy(&wall);
        frame();
    }
    // Comparing whole sets checks two things: no vehicle ended outside the permitted lanes, and
    // each permitted lane was reached at least once.
    EXPECT_EQ(ends, c.ends);
}

// In the three-lane case a vehicle in lane 2 may aim for 1 or 3. Lane 3 does not exist and is
// clamped to 2, which is why 2 is among the ends. The left edge has a single outcome, lane 1.
INSTANTIATE_TEST_SUITE_P(Edges, ForcedChangeTest,
                         ::testing::Values(ForcedCase{"LeftEdge", 5, 0, {1}},
                                           ForcedCase{"RightEdgeOfThree", 3, 2, {1, 2}},
                                           ForcedCase{"Middle", 4, 1, {0, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- horn and dipper ------------------------------------------------------------------------

struct VehicleHornCase {
    const char* name;
    int lane;
    int roadWorks;    // -1: none
    int blockedLane;  // in the world's lane table; -1: none
    int expected;
};

class HornTest : public VehicleTest, public ::testing::WithParamInterface<VehicleHornCase> {};

TEST_P(HornTest, TheVehicleMovesToAFreeNeighbour) {
    const VehicleHornCase& c = GetParam();
    if (c.blockedLane >= 0) {
        // The lane table counts only in the custom direction, so the case switches to it as well
        // as marking the lane.
        world->info.trafficDirection = TrafficDirection::AvoidLaneCustom;
        world->info.lanesToBlock[static_cast<size_t>(c.blockedLane)] = true;
    }
    spawner->roadWorksLane = c.roadWorks;
    OpponentDynamics& v = placeVehicle(c.lane, 100);
    engine::LogCapture log;
    // Sent as an event rather than called, so the test also covers the vehicle's registration for
    // it. The log capture must exist before this line to see the warning.
    engine::send(&v.gameObject(), game::GameEvents::OnChangeLaneDipper);
    EXPECT_EQ(v.CurrentLane(), c.expected);
    // Holds even for BothShut, where the lane stays 2: the vehicle enters the changing state
    // whether or not it found a free neighbour.
    EXPECT_TRUE(v.IsChangingLane());
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "Changing Lane Dipper"), 1u);
}

// The right side is tried first only in effect for lane 0, which goes to 1 even when that lane has
// road works. From lane 2, closing 3 sends the vehicle to 1 and closing 1 sends it to 3.
INSTANTIATE_TEST_SUITE_P(Neighbours, HornTest,
                         ::testing::Values(VehicleHornCase{"LaneZeroGoesToOne", 0, -1, -1, 1},
                                           VehicleHornCase{"LaneZeroEvenIntoRoadWorks", 0, 1, -1,
                                                           1},
                                           VehicleHornCase{"RightShut", 2, 3, -1, 1},
                                           VehicleHornCase{"LeftShut", 2, -1, 1, 3},
                                           VehicleHornCase{"BothShut", 2, 3, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, TheChangeEndsOnTheNewLaneCentre) {
    OpponentDynamics& v = placeVehicle(0, 100);
    v.OnChangeLaneDipper();
    ASSERT_TRUE(v.IsChangingLane());
    seconds(1.5f);
    EXPECT_FALSE(v.IsChangingLane());
    EXPECT_NEAR(v.transform().position().x, world->laneX(1), 0.5f);
}

TEST_F(VehicleTest, ThePoliceNudgeMovesTheWayItIsTold) {
    OpponentDynamics& v = placeVehicle(2, 100);
    v.OnChangeLanePolice(-1);
    EXPECT_EQ(v.CurrentLane(), 1);
    // The opposite nudge arrives while the first move is still under way and is obeyed all the
    // same.
    v.OnChangeLanePolice(1);
    EXPECT_EQ(v.CurrentLane(), 2);
}

struct DipperCase {
    int laneCount;
    int lane;
    int playerLane;   // the player's traffic lane
    bool allBlocked;  // every entry of the world's lane table blocked
    int expected;
};

class DipperTest : public VehicleTest, public ::testing::WithParamInterface<DipperCase> {};

TEST_P(DipperTest, TrafficClearsToTheOuterLanes) {
    const DipperCase& c = GetParam();
    world->setLanes(c.laneCount, TrafficDirection::OneWay);
    if (c.allBlocked) {
        world->info.trafficDirection = TrafficDirection::AvoidLaneCustom;
        world->info.lanesToBlock.fill(true);
    }
    OpponentDynamics& v = placeVehicle(c.lane, 100);
    v.ActiveSuperDipper(c.playerLane);
    EXPECT_EQ(v.CurrentLane(), c.expected);
    // The changing state is set even where the expected lane equals the starting one, as for lane
    // 3 with the player in lane 4.
    EXPECT_TRUE(v.IsChangingLane());
}

// The cases split the road at half the lane count, rounded down: of five lanes, 0 and 1 go left
// and 2 and 3 go right. The goal is the outermost lane unless the player is there, and then the
// one beside it, so {5, 2, 0} ends in 4 and {5, 3, 4} in 3. If the table blocks lane 0, the left
// half ends in lane 1.
INSTANTIATE_TEST_SUITE_P(
    Halves, DipperTest,
    ::testing::Values(DipperCase{5, 1, 2, false, 0}, DipperCase{5, 1, 0, false, 1},
                      DipperCase{5, 0, 0, false, 1}, DipperCase{5, 3, 2, false, 4},
                      DipperCase{5, 2, 0, false, 4}, DipperCase{5, 3, 4, false, 3},
                      DipperCase{4, 1, 3, false, 0}, DipperCase{4, 2, 3, false, 2},
                      DipperCase{3, 0, 2, false, 0}, DipperCase{5, 1, 2, true, 1},
                      // Index 5 is past the table: not blocked.
                      DipperCase{5, 3, 2, true, 4}, DipperCase{6, 4, 2, true, 5}));

// The car's headlight flash, as the car sends it to every listed vehicle: on roads of fewer
// than six lanes it used to take the car for a lane or two to the left, and sent the traffic of
// the right half into the lane the car drives in, where it piled up beside and ahead of it.
struct FlashCase {
    int laneCount;
    int carLane;         // the player lane the car is in
    int carTrafficLane;  // the traffic lane that lies on
};

class FlashTest : public VehicleTest, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(FlashTest, TheHeadlightFlashClearsTheLaneTheCarIsIn) {
    const FlashCase& c = GetParam();
    world->setLanes(c.laneCount, TrafficDirection::OneWay);
    std::vector<OpponentDynamics*> ahead;
    // Vehicles stand 15 units further on per lane, at 60, 75, 90 and so on, which keeps them apart
    // when several gather in the same outer lane.
    for (int lane = 0; lane < c.laneCount; ++lane)
        ahead.push_back(&placeVehicle(lane, 60 + 15 * static_cast<float>(lane)));
    const float carX = kLaneScale * game::kPlayerLanes[static_cast<size_t>(c.carLane)];
    movePlayer({carX, 0, 0});
    // Position and lane number are set separately and must agree, because the flash works from the
    // lane number while the final check works from x.
    carDynamics->currentLane = c.carLane;
    EXPECT_EQ(carDynamics->CurrLaneTraffic(), c.carTrafficLane);

    carDynamics->ActivateDipper();
    seconds(2);
    const float vehicleHalfWidth = 1.0f * world->scale;  // the template is 2 wide
    // Two boxes side by side overlap in x when their centres are closer than the sum of their half
    // widths, so this is the least distance that leaves the car's path open.
    const float clearance = 0.5f * carBox->size().x + vehicleHalfWidth;
    for (const OpponentDynamics* v : ahead) {
        // Both checks are needed: the lane number changes at once, but the body takes time to
        // follow and could still be in the way.
        EXPECT_NE(v->CurrentLane(), c.carTrafficLane) << v->gameObject().name();
        EXPECT_GT(std::fabs(v->transform().position().x - carX), clearance)
            << v->gameObject().name() << " is in the car's way";
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, FlashTest,
                         ::testing::Values(FlashCase{3, 10, 2}, FlashCase{3, 5, 1},
                                           FlashCase{3, 0, 0}, FlashCase{4, 10, 3},
                                           FlashCase{4, 0, 0}, FlashCase{5, 10, 4},
                                           FlashCase{5, 5, 2}, FlashCase{6, 10, 5},
                                           FlashCase{6, 0, 0}),
                         [](const auto& info) {
                             // Gives names such as 3LanesCarInLane10. Names within a suite must be
                             // unique, so a new case needs its own pair of lane count and car
                             // lane.
                             return std::to_string(info.param.laneCount) + "LanesCarInLane" +
                                    std::to_string(info.param.carLane);
                         });

// ---- contacts -------------------------------------------------------------------------------

TEST_F(VehicleTest, APlayerDrivingIntoTheBackPushesItAsideAndWeakensItsSteering) {
    OpponentDynamics& v = placeVehicle(2, 30);
    movePlayer({0, 0, 20});
    carBody->setVelocity({0, 0, 80});
    int hitAt = -1;
    for (int f = 0; f < 60 && hitAt < 0; ++f) {
        frame();
        // backCollisionTime is -1 at rest and turns positive on a hit from behind, which makes it
        // the sign that the real bodies have met.
        if (v.backCollisionTime > 0) hitAt = f;
    }
    ASSERT_GE(hitAt, 0) << "the cars never touched";
    EXPECT_FLOAT_EQ(v.sideAcc, 20);
    EXPECT_EQ(missions->events, (std::vector<game::MissionType>{game::MissionType::BumpOnTraffic}));
    // The contact only applies an impulse; it shows as sideways velocity after the next step.
    frame();
    EXPECT_GT(std::fabs(v.OpponentRigidbody()->velocity().x), 1.0f) << "pushed aside";
    EXPECT_EQ(pools->effectsOf(game::ObjectType::Sparks), 1);
    EXPECT_EQ(pools->effectsOf(game::ObjectType::Explosion), 1);
    EXPECT_EQ(pools->effectsOf(game::ObjectType::Smoke), 1);
    EXPECT_EQ(j.count("sounds:fxAt(Explosion)"), 1u);

    // The car is taken away so that no further contact disturbs the countdown.
    carBody->setVelocity({0, 0, 0});
    movePlayer({40, 0, 0});
    // 1.3 seconds plus the earlier frame is short of 1.5, and another 0.3 goes past it, so the two
    // checks enclose the moment steering returns.
    seconds(1.3f);
    EXPECT_FLOAT_EQ(v.sideAcc, 20);
    seconds(0.3f);
    EXPECT_FLOAT_EQ(v.sideAcc, 180) << "steering restored after 1.5 s";
}

TEST_F(VehicleTest, ASecondHitFromBehindWithinItsWeakSteeringIsNotPushed) {
    OpponentDynamics& v = placeVehicle(2, 100);
    const Vector3G behind{0, 0, 97};
    v.onCollisionEnter(contactFrom(*player, {0, 0, 1}, behind));
    ASSERT_FLOAT_EQ(v.backCollisionTime, 1.5f);
    physicsOnly();
    EXPECT_NEAR(std::fabs(v.OpponentRigidbody()->velocity().x), 2.5f, 0.01f);

    // Leaves about 0.5 of the 1.5 seconds, so the next hit falls inside the weak steering period.
    seconds(1);
    // Clears the sideways velocity from the first push; any x velocity after the second contact
    // would then have to come from that contact.
    v.OpponentRigidbody()->setVelocity({0, 0, 40});
    const float left = v.backCollisionTime;
    v.onCollisionEnter(contactFrom(*player, {0, 0, 1}, behind));
    physicsOnly();
    EXPECT_FLOAT_EQ(v.OpponentRigidbody()->velocity().x, 0);
    // The second hit does not restart the countdown either, so repeated bumps cannot prolong the
    // weak steering.
    EXPECT_FLOAT_EQ(v.backCollisionTime, left);
    EXPECT_FLOAT_EQ(v.sideAcc, 20);
}

TEST_F(VehicleTest, AnOncomingVehicleHitByThePlayerStopsDeadAndPaysCoins) {
    rules->wrongLanes[3] = true;
    OpponentDynamics& v = placeVehicle(3, 40);
    const float x = world->laneX(3);
    movePlayer({x, 0, 20});
    carBody->setVelocity({0, 0, 30});
    int hitAt = -1;
    for (int f = 0; f < 60 && hitAt < 0; ++f) {
        frame();
        // The coin call marks the contact here, because a head-on hit leaves backCollisionTime at
        // -1.
        if (coins->calls > 0) hitAt = f;
    }
    ASSERT_GE(hitAt, 0) << "the cars never touched";
    EXPECT_EQ(coins->coins, 1);
    EXPECT_LT(std::fabs(v.OpponentRigidbody()->velocity().z), 1.0f);
    EXPECT_FLOAT_EQ(v.backCollisionTime, -1) << "no weak steering";
    EXPECT_EQ(missions->events, (std::vector<game::MissionType>{game::MissionType::BumpOnTraffic}));
}

TEST_F(VehicleTest, APlayerComingFromTheSideShovesItOneLaneOver) {
    OpponentDynamics& v = placeVehicle(2, 100);
    const float vz = v.OpponentRigidbody()->velocity().z;
    movePlayer({-3.2f, 0, v.transform().position().z});
    // With the vehicle's own z velocity the car stays level with it and closes in from the left
    // only, which makes the contact a side contact.
    carBody->setVelocity({20, 0, vz});
    for (int f = 0; f < 30 && v.CurrentLane() == 2; ++f)
        frame();
    EXPECT_EQ(v.CurrentLane(), 3);
    frame();  // the push lands on the next step
    EXPECT_EQ(missions->events,
              (std::vector<game::MissionType>{game::MissionType::MoveAwayTraffic}));
    // The shove is a real sideways push, not just a new lane number. No coins are paid, since
    // there was a lane to move into.
    EXPECT_GT(v.OpponentRigidbody()->velocity().x, 1.0f);
    EXPECT_EQ(coins->calls, 0);
}

struct SideCase {
    const char* name;
    int lane;
    float normalX;  // from the other body towards the vehicle
    // A change of 4 units per second on a mass of 1000 means an impulse of 4000.
    float push;     // x velocity the impulse gives (mass 1000)
    int laneAfter;
    int coins;
};

class SideContactTest : public VehicleTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SideContactTest, PushesOneLaneAwayOrPaysCoinsAtTheEdge) {
    const SideCase& c = GetParam();
    OpponentDynamics& v = placeVehicle(c.lane, 100);
    const Vector3G at = v.transform().position();
    v.onCollisionEnter(contactFrom(*player, {c.normalX, 0, 0}, at));
    // Whole frames would add the pull towards the new lane to the velocity and hide the size of
    // the push.
    physicsOnly();
    EXPECT_NEAR(v.OpponentRigidbody()->velocity().x, c.push, 0.01f);
    EXPECT_EQ(v.CurrentLane(), c.laneAfter);
    EXPECT_EQ(coins->coins, c.coins);
    EXPECT_EQ(pools->effectsOf(game::ObjectType::Explosion), 1) << "side contacts always show";
}

// In lane 0 a contact from the left gives neither push nor lane change and pays one coin instead,
// even though lane 1 lies on the open side.
INSTANTIATE_TEST_SUITE_P(Lanes, SideContactTest,
                         ::testing::Values(SideCase{"FromTheLeft", 2, 1, 4, 3, 0},
                                           SideCase{"FromTheRight", 2, -1, -4, 1, 0},
                                           SideCase{"LaneZero", 0, 1, 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, ASecondSideContactDuringTheShoveDoesNotPushAgain) {
    OpponentDynamics& v = placeVehicle(2, 100);
    const Vector3G at = v.transform().position();
    v.onCollisionEnter(contactFrom(*player, {1, 0, 0}, at));
    ASSERT_EQ(v.CurrentLane(), 3);
    physicsOnly();
    v.OpponentRigidbody()->setVelocity({0, 0, 40});
    // A repeated shove would move the vehicle on to lane 4 and give it x velocity again; both are
    // checked below.
    v.onCollisionEnter(contactFrom(*player, {1, 0, 0}, at));
    physicsOnly();
    EXPECT_EQ(v.CurrentLane(), 3);
    EXPECT_FLOAT_EQ(v.OpponentRigidbody()->velocity().x, 0);
}

TEST_F(VehicleTest, ContactEffectsAreHalfASecondApart) {
    OpponentDynamics& v = placeVehicle(2, 100);
    // Reads the position on each call, because the vehicle has travelled on between the hits.
    auto hit = [&] {
        v.onCollisionEnter(contactFrom(*player, {-1, 0, 0}, v.transform().position()));
    };
    hit();
    EXPECT_EQ(pools->effectsOf(game::ObjectType::Sparks), 1);
    seconds(0.3f);
    hit();
    EXPECT_EQ(pools->effectsOf(game::ObjectType::Sparks), 1);
    EXPECT_EQ(j.count("sounds:fxAt(Explosion)"), 1u);
    // The third hit comes 0.6 seconds after the first but only 0.3 after the second. It shows
    // effects, so the half second counts from the last hit that showed them, not from the one that
    // was suppressed.
    seconds(0.3f);
    hit();
    EXPECT_EQ(pools->effectsOf(game::ObjectType::Sparks), 2);
    EXPECT_EQ(pools->effectsOf(game::ObjectType::Explosion), 2);
    EXPECT_EQ(j.count("sounds:fxAt(Explosion)"), 2u);
}

TEST_F(VehicleTest, AFrontContactAheadOfTheCentreShowsNoEffect) {
    rules->wrongLanes[3] = true;
    OpponentDynamics& v = placeVehicle(3, 100);
    // The point is 2 units up the z axis from the vehicle's centre. The hit still counts as
    // frontal and pays its coin; only the effects are left out.
    v.onCollisionEnter(
        contactFrom(*player, {0, 0, -1}, v.transform().position() + Vector3G{0, 0, 2}));
    EXPECT_EQ(coins->coins, 1);
    EXPECT_TRUE(pools->effects.empty());
}

TEST_F(VehicleTest, ASideContactWithAPoliceCarIsPassedToThePoliceCar) {
    engine::GameObject& policeTemplate = makeVehicleTemplate("PoliceCar");
    policeTemplate.setTag("Police");
    policeTemplate.getComponent<OpponentDynamics>()->vehicleId = game::OpponentId::TrafficPolice;
    OpponentDynamics& v = placeVehicle(2, 100);
    OpponentDynamics& police = placeVehicle(1, 100, &policeTemplate);
    // Changes only the lane number, so the police car has a lane to return to when the contact is
    // passed on.
    police.SetCurrentLane(2);  // on its way over
    v.onCollisionEnter(contactFrom(police.gameObject(), {1, 0, 0}, v.transform().position()));
    EXPECT_EQ(police.CurrentLane(), 1) << "the police car went back to its lane";
    EXPECT_EQ(v.CurrentLane(), 2);
    EXPECT_TRUE(pools->effects.empty());
}

TEST_F(VehicleTest, ATrafficCarIgnoresAPoliceCarDrivingIntoItsBack) {
    engine::GameObject& policeTemplate = makeVehicleTemplate("PoliceCar");
    policeTemplate.setTag("Police");
    policeTemplate.getComponent<OpponentDynamics>()->vehicleId = game::OpponentId::TrafficPolice;
    OpponentDynamics& v = placeVehicle(2, 100);
    OpponentDynamics& police = placeVehicle(2, 90, &policeTemplate);
    v.onCollisionEnter(contactFrom(police.gameObject(), {0, 0, 1}, {0, 0, 98}));
    // -1 and 180 are the resting values: the hit started no countdown and left the steering at
    // full strength.
    EXPECT_FLOAT_EQ(v.backCollisionTime, -1);
    EXPECT_FLOAT_EQ(v.sideAcc, 180);
    EXPECT_TRUE(pools->effects.empty());
}

TEST_F(VehicleTest, OnceThrownAsideOnlyThePlayerStillCounts) {
    OpponentDynamics& v = placeVehicle(2, 100);
    OpponentDynamics& other = placeVehicle(2, 90);
    // The player passing through sets lastCollisionTime. From then on two contacts with the same
    // normal and point are treated differently, depending on who made them.
    v.onTriggerEnter(*carBox);
    ASSERT_NE(v.lastCollisionTime, -1);
    v.onCollisionEnter(contactFrom(other.gameObject(), {0, 0, 1}, {0, 0, 98}));
    EXPECT_FLOAT_EQ(v.backCollisionTime, -1) << "another car's hit is ignored";
    v.onCollisionEnter(contactFrom(*player, {0, 0, 1}, {0, 0, 98}));
    EXPECT_FLOAT_EQ(v.backCollisionTime, 1.5f);
}

TEST_F(VehicleTest, OnlyTheFirstStepOfANewVehicleRecordsItsDistanceToThePlayer) {
    movePlayer({40, 0, 20});
    OpponentDynamics& v = placeVehicle(2, 100);
    EXPECT_EQ(v.MinDistanceFromFromPlayer(), std::numeric_limits<float>::max());
    // Taken before the frame, because the recorded distance uses the position at the start of the
    // step and not the one after it.
    const float z = v.transform().position().z;
    frame();
    EXPECT_FLOAT_EQ(v.MinDistanceFromFromPlayer(), z - 20);
    // The reset puts the value back to the maximum, and the following frame leaves it there, since
    // the vehicle is no longer new.
    v.OnReset();  // placed again, as from the pool
    frame();
    EXPECT_EQ(v.MinDistanceFromFromPlayer(), std::numeric_limits<float>::max());
}

TEST_F(VehicleTest, AMovingBonusDoesNotSteerUnderTheMagnet) {
    OpponentDynamics& v = placeVehicle(1, 100);
    v.gameObject().setTag("Bonus");
    rules->magnet = true;
    // Two units off its lane centre, the vehicle would normally be pulled back, so an x velocity
    // of 0 shows that steering is suspended.
    v.OpponentRigidbody()->setPosition(v.transform().position() + Vector3G{2, 0, 0});
    frame();
    EXPECT_FLOAT_EQ(v.OpponentRigidbody()->velocity().x, 0);
    EXPECT_GT(v.transform().forward().y, 0.99f) << "a bonus faces up";
    rules->magnet = false;
    frame();
    EXPECT_LT(v.OpponentRigidbody()->velocity().x, 0) << "back to its lane";
}

// ---- the player passing through -------------------------------------------------------------

TEST_F(VehicleTest, UnderNitroThePlayerPassesThroughPaysEveryTimeAndThrowsItAsideOnce) {
    OpponentDynamics& v = placeVehicle(2, 40);
    // As a trigger the car's box no longer collides, so the meeting reaches the vehicle through
    // onTriggerEnter.
    carBox->setIsTrigger(true);
    movePlayer({-0.5f, 0, 20});
    carBody->setVelocity({0, 0, 90});
    int enteredAt = -1;
    Vector3G thrown;
    for (int f = 0; f < 60 && enteredAt < 0; ++f) {
        frame();
        if (coins->calls > 0) {
            enteredAt = f;
            // Saved in the frame of the first coin, before steering has further frames to change
            // the throw.
            thrown = v.OpponentRigidbody()->velocity();
        }
    }
    ASSERT_GE(enteredAt, 0) << "the player never reached the vehicle";
    EXPECT_GE(thrown.x, 12) << "away from the player, who is to its left";
    EXPECT_LE(thrown.x, 25);
    // The vehicle takes 0.94 of the player's forward speed: 0.94 * 90 = 84.6.
    EXPECT_NEAR(thrown.z, 0.94f * 90, 0.5f);
    EXPECT_TRUE(shieldLog->heard.empty());

    // Overwrites the throw with a known velocity, so a second one would be visible. The coin is
    // still paid again.
    v.OpponentRigidbody()->setVelocity({0, 0, 40});
    v.onTriggerEnter(*carBox);
    EXPECT_EQ(coins->calls, 2);
    EXPECT_EQ(v.OpponentRigidbody()->velocity(), (Vector3G{0, 0, 40})) << "thrown once only";
}

TEST_F(VehicleTest, StraightThroughTheMiddleThrowsItToTheRight) {
    OpponentDynamics& v = placeVehicle(2, 100);
    // The same position leaves no side to throw away from; this tie goes to the right, with the
    // usual minimum of 12.
    movePlayer(v.transform().position());
    v.onTriggerEnter(*carBox);
    EXPECT_GE(v.OpponentRigidbody()->velocity().x, 12);
}

TEST_F(VehicleTest, OnlyThePlayerCountsAsPassingThrough) {
    OpponentDynamics& v = placeVehicle(2, 100);
    OpponentDynamics& other = placeVehicle(3, 100);
    v.onTriggerEnter(*other.gameObject().getComponent<engine::Collider>());
    EXPECT_EQ(coins->calls, 0);
    EXPECT_FLOAT_EQ(v.lastCollisionTime, -1);
}

TEST_F(VehicleTest, AShieldedHitThrowsItAsideAndUsesTheShieldUp) {
    OpponentDynamics& v = placeVehicle(2, 100);
    movePlayer({-1, 0, 95});
    // Held as a pointer to the base collider type, so the event carries that type and not the box
    // type of carBox.
    engine::Collider* own = carBox;
    engine::send(&v.gameObject(), game::GameEvents::OnPlayerWithShieldCollison, own);
    EXPECT_GE(v.OpponentRigidbody()->velocity().x, 12);
    EXPECT_EQ(coins->calls, 1);
    // The single false is the message that switches the shield off.
    EXPECT_EQ(shieldLog->heard, (std::vector<bool>{false}));
}

TEST_F(VehicleTest, LeavingTheVehicleWithTheShieldOnUsesTheShieldUp) {
    OpponentDynamics& v = placeVehicle(2, 100);
    v.onTriggerExit(*carBox);
    EXPECT_TRUE(shieldLog->heard.empty()) << "no shield, nothing to use up";
    // The same exit is repeated with only this flag changed, so the one message heard belongs to
    // the second call.
    carDynamics->shieldOn = true;
    v.onTriggerExit(*carBox);
    EXPECT_EQ(shieldLog->heard, (std::vector<bool>{false}));
}

// ---- list membership ------------------------------------------------------------------------

TEST_F(VehicleTest, AnActiveVehicleIsInTheSpawnersListAndLeavesItWhenSwitchedOff) {
    OpponentDynamics& v = placeVehicle(2, 100);
    EXPECT_TRUE(spawner->opponentsList.Contains(&v));
    // Membership follows the active state in both directions, so a vehicle switched off and on
    // again is listed once more without being placed anew.
    v.gameObject().setActive(false);
    EXPECT_FALSE(spawner->opponentsList.Contains(&v));
    v.gameObject().setActive(true);
    EXPECT_TRUE(spawner->opponentsList.Contains(&v));
}

}  // namespace
