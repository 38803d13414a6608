// The race bot's lane choice over traffic layouts: stay while the lane is clear, leave a lane
// that closes for the clear side, drive through a barrier rather than into a car, take a close
// pickup only through clear lanes, see no further than its level looks, at expert level sit in
// a slipstream while a way out is open, and not swerve across a car that signals a move.
#include "harness/RaceBot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/BotLevel.h"

namespace {

using harness::BotLevel;
using harness::RaceBot;

// Centres of the world's traffic lanes across the road (five lanes).
constexpr float kFarLeft = -6.56f, kLeft = -3.28f, kMiddle = 0, kRight = 3.28f, kFarRight = 6.56f;
constexpr float kCarSpeed = 70;

struct Vehicle {
    float x, ahead, vz;
    bool barrier = false;
    // Signals (or is on its way) to the lane at toX.
    bool heading = false;
    float toX = 0;
};

struct Layout {
    const char* name;
    const char* level;
    std::vector<Vehicle> traffic;
    std::vector<int> pickupLanes;
    int lo, hi;  // the lanes the bot may head for, from the middle lane
};

void PrintTo(const Layout& c, std::ostream* os) {
    *os << c.name;
}

RaceBot::RoadView viewOf(const Layout& c, const BotLevel& level) {
    RaceBot::RoadView view;
    view.speed = kCarSpeed;
    view.carX = 0;
    view.carHalfWidth = 1.1f;
    view.carHalfLength = 2.3f;
    for (const Vehicle& v : c.traffic) {
        RaceBot::Obstacle o;
        o.x = v.x;
        o.ahead = v.ahead;
        o.vz = v.vz;
        o.halfWidth = v.barrier ? 1.5f : 1.12f;
        o.halfLength = v.barrier ? 1.25f : 2.53f;
        o.traffic = !v.barrier;
        o.solid = !v.barrier;
        o.heading = v.heading;
        o.toX = v.toX;
        EXPECT_TRUE(RaceBot::addObstacle(view, o));
    }
    RaceBot::see(view, level.lookAhead, level);
    for (int lane : c.pickupLanes)
        view.pickups[lane] = 1;
    return view;
}

// A slow car in the middle lane 100 ahead, and two a little further up on the left (or right).
const std::vector<Vehicle> kMiddleAndLeft = {
    {kMiddle, 100, 40}, {kLeft, 110, 40}, {kFarLeft, 110, 40}};
const std::vector<Vehicle> kMiddleAndRight = {
    {kMiddle, 100, 40}, {kRight, 110, 40}, {kFarRight, 110, 40}};

// Slow traffic 150 ahead in the middle and on the left.
const std::vector<Vehicle> kSlowFarAhead = {
    {kMiddle, 150, 20}, {kLeft, 150, 20}, {kFarLeft, 150, 20}};
// Closing slowly on cars going its way in the middle and on the left.
const std::vector<Vehicle> kDraft = {{kMiddle, 30, 60}, {kLeft, 30, 60}, {kFarLeft, 30, 60}};

const Layout kLayouts[] = {
    {"AnEmptyRoadKeepsTheLane", "good", {}, {}, 5, 5},
    {"ASlowCarFarAheadIsNoReasonToMove", "good", {{kMiddle, 280, 60}}, {}, 5, 5},
    {"ASlowCarAheadSendsItToTheFreeRight", "good", kMiddleAndLeft, {}, 7, 10},
    {"ASlowCarAheadSendsItToTheFreeLeft", "good", kMiddleAndRight, {}, 0, 3},
    // As far as the slow car above, but coming the other way: it is there in no time.
    {"AnOncomingCarFarAheadIsLeft",
     "good",
     {{kMiddle, 280, -40}, {kLeft, 110, 40}, {kFarLeft, 110, 40}},
     {},
     7,
     10},
    {"AVehicleAlongsideClosesItsSide",
     "good",
     {{kMiddle, 60, 40}, {kRight, 0, 40}, {kFarRight, 10, 40}},
     {},
     0,
     3},
    {"ABarrierIsPassed",
     "good",
     {{kMiddle, 150, 0, true}, {kLeft, 110, 40}, {kFarLeft, 110, 40}},
     {},
     7,
     10},
    // A barrier only slows the car: between it and a car, the barrier.
    {"ABarrierIsDrivenThroughRatherThanACar",
     "good",
     {{kFarLeft, 40, 40},
      {kLeft, 40, 40},
      {kMiddle, 40, 0, true},
      {kRight, 40, 40},
      {kFarRight, 40, 40}},
     {},
     5,
     5},
    // Nothing is clear anywhere: turning aside only adds to it.
    {"AWallAcrossTheRoadKeepsTheLane",
     "good",
     {{kFarLeft, 20, 40},
      {kLeft, 20, 40},
      {kMiddle, 20, 40},
      {kRight, 20, 40},
      {kFarRight, 20, 40}},
     {},
     5,
     5},
    {"AClosePickupInAFreeLaneIsTaken", "good", {}, {7}, 7, 7},
    {"APickupFarAsideIsLeft", "good", {}, {10}, 5, 5},
    {"APickupBehindTrafficIsLeft", "good", {{kRight, 60, 40}}, {7}, 5, 5},
    {"ANoviceIgnoresPickups", "novice", {}, {7}, 5, 5},
    // 150 ahead is beyond what the novice looks at.
    {"ANoviceDoesNotSeeSoFar", "novice", kSlowFarAhead, {}, 5, 5},
    {"AGoodDriverDoes", "good", kSlowFarAhead, {}, 7, 10},
    // The right side is open.
    {"AnExpertSitsInTheSlipstream", "expert", kDraft, {}, 5, 5},
    {"AGoodDriverPullsOut", "good", kDraft, {}, 7, 10},
    // Every lane meets something: the car on the left signals into the middle, a wall of cars
    // on the right. The far left is open, but the way there is through where the signalling car
    // still is; in the middle it is passed before it moves.
    {"ASignallingCarIsNotCrossedForTheGapBeyondIt",
     "good",
     {{kLeft, 12, 40, false, true, kMiddle}, {kRight, 12, 40}, {kFarRight, 12, 40}},
     {},
     4,
     6},
    // Too close for the move across: the expert pulls out too.
    {"AnExpertLeavesASlipstreamInTime",
     "expert",
     {{kMiddle, 9, 60}, {kLeft, 30, 60}, {kFarLeft, 30, 60}},
     {},
     7,
     10},
};

class RaceBotLanes : public testing::TestWithParam<Layout> {};

TEST_P(RaceBotLanes, HeadsForAClearLane) {
    const Layout& c = GetParam();
    const BotLevel* level = harness::findBotLevel(c.level);
    ASSERT_NE(level, nullptr) << c.level;
    const RaceBot::RoadView view = viewOf(c, *level);
    const int lane = RaceBot::chooseLane(view, 5, *level);
    EXPECT_GE(lane, c.lo);
    EXPECT_LE(lane, c.hi);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RaceBotLanes, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout>& info) {
                             return std::string(info.param.name);
                         });

TEST(RaceBotView, RoomIsTheDistanceDrivenBeforeReachingTheTraffic) {
    const BotLevel& level = harness::defaultBotLevel();
    // A car going the same way at half the speed, and a barrier at the same distance: the
    // barrier is reached twice as soon, so it leaves half the room.
    const Layout slow{"", "good", {{kLeft, 150, kCarSpeed / 2}, {kRight, 150, 0, true}}, {}, 0, 0};
    const RaceBot::RoadView view = viewOf(slow, level);
    EXPECT_FLOAT_EQ(view.room[5], level.lookAhead) << "the middle lane is free";
    EXPECT_GT(view.room[3], 1.9f * view.room[8]) << "lane 3: the car; lane 8: the barrier";
    EXPECT_LT(view.room[8], 150);
    EXPECT_TRUE(view.hornable[3]) << "a car gives way to the horn";
    EXPECT_FALSE(view.hornable[8]) << "a barrier does not";
    EXPECT_FLOAT_EQ(view.nearest[3], 150);
}

// A vehicle changing lane heads for its new lane, one signalling for the lane it signals; a
// signal past the outer lane leaves it in the outer lane.
TEST(RaceBotView, ReadsTheLaneAVehicleHeadsFor) {
    struct Case {
        const char* name;
        int lane;
        bool changing, signalling;
        int signalled, lanes, expected;
    };
    const Case cases[] = {
        {"keeps to its lane", 2, false, false, -1, 5, -1},
        {"changing", 3, true, false, -1, 5, 3},
        {"changing and still signalling", 3, true, true, 4, 5, 3},
        {"signalling", 1, false, true, 2, 5, 2},
        {"signalling past the outer lane", 4, false, true, 5, 5, 4},
        {"signalling past the outer lane of four", 3, false, true, 5, 4, 3},
        {"no lanes", 1, true, false, -1, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RaceBot::laneHeadedFor(c.lane, c.changing, c.signalling, c.signalled, c.lanes),
                  c.expected)
            << c.name;
    }
}

// The horn moves a vehicle a lane to either side: only one in line with the car gets out of its
// way whichever side it takes.
TEST(RaceBotView, SoundsTheHornOnlyAtAVehicleInLine) {
    const BotLevel& level = harness::defaultBotLevel();
    struct Case {
        const char* name;
        Vehicle vehicle;
        bool clears;
    };
    const Case cases[] = {
        {"straight ahead", {kMiddle, 40, 40}, true},
        {"a little off the line", {0.6f, 40, 40}, true},
        {"half a lane off", {1.6f, 40, 40}, false},
        {"beyond the horn", {kMiddle, 120, 40}, false},
        {"a barrier", {kMiddle, 40, 0, true}, false},
    };
    for (const Case& c : cases) {
        const Layout layout{c.name, "good", {c.vehicle}, {}, 0, 0};
        EXPECT_EQ(RaceBot::hornClears(viewOf(layout, level), 5), c.clears) << c.name;
    }
}

TEST(RaceBotView, HoldsAFixedNumberOfObstacles) {
    RaceBot::RoadView view;
    for (int i = 0; i < RaceBot::kMaxObstacles; ++i)
        ASSERT_TRUE(RaceBot::addObstacle(view, {}));
    EXPECT_FALSE(RaceBot::addObstacle(view, {})) << "full: the next one is left out";
    EXPECT_EQ(view.obstacleCount, RaceBot::kMaxObstacles);
}

TEST(BotLevels, AreFoundByTheirNamesOnly) {
    for (const char* name : {"novice", "good", "expert"}) {
        const BotLevel* level = harness::findBotLevel(name);
        ASSERT_NE(level, nullptr) << name;
        EXPECT_EQ(level->name, name);
    }
    EXPECT_EQ(&harness::defaultBotLevel(), harness::findBotLevel("good"));
    for (const char* name : {"", "Good", "good ", "master"})
        EXPECT_EQ(harness::findBotLevel(name), nullptr) << "'" << name << "'";
}

// Each level reacts sooner and looks further than the one below; the novice has no horn or
// flash, the expert every tool.
TEST(BotLevels, RiseInReactionSightAndTools) {
    for (size_t i = 1; i < harness::kBotLevels.size(); ++i) {
        const BotLevel& below = harness::kBotLevels[i - 1];
        const BotLevel& above = harness::kBotLevels[i];
        EXPECT_LT(above.reactionSeconds, below.reactionSeconds) << above.name;
        EXPECT_GT(above.lookAhead, below.lookAhead) << above.name;
    }
    const BotLevel& novice = *harness::findBotLevel("novice");
    EXPECT_EQ(novice.hornRoom, 0);
    EXPECT_EQ(novice.flashRoom, 0);
    const BotLevel& expert = *harness::findBotLevel("expert");
    EXPECT_GT(expert.hornRoom, 0);
    EXPECT_GT(expert.flashRoom, 0);
    EXPECT_GT(expert.nitroOpenRoom, 0);
    EXPECT_GT(expert.nitroEscapeRoom, 0);
    EXPECT_GT(expert.draftMargin, 0);
    EXPECT_TRUE(expert.pickups);
    EXPECT_TRUE(expert.readsIndicators);
}

}  // namespace
