// The lane rule of the headless driver: stay while there is room, cross only where the traffic
// leaves time to, take a free lane with coins.
#include "harness/LookaheadDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using harness::LookaheadDriver;
using Lanes = LookaheadDriver::Lanes;

constexpr float F = 140;  // free as far as the driver looks

struct LaneCase {
    const char* name;
    Lanes room;
    Lanes pickups;
    int current;
    int expected;
};

void PrintTo(const LaneCase& c, std::ostream* os) {
    *os << c.name;
}

const Lanes kNone{};

const LaneCase kLaneCases[] = {
    {"FreeLaneStays", {F, F, F, F, F, F, F, F, F, F, F}, kNone, 5, 5},
    {"RoomEnoughStays", {F, F, F, F, F, 95, F, F, F, F, F}, kNone, 5, 5},
    {"BlockedAheadTakesTheNearestFreeNeighbour",
     {F, F, F, 30, 30, 30, 30, F, F, F, F},
     kNone,
     5,
     7},
    {"TheFreerSideWins", {F, F, 60, 60, 30, 30, 30, 30, F, F, F}, kNone, 5, 8},
    // The same vehicle fills the lanes next to the car: crossing them is the way out.
    {"CrossesTheVehicleItIsBehind", {F, F, F, F, F, F, 40, 40, 40, 40, 40}, kNone, 10, 5},
    // A vehicle right beside the car closes that side.
    {"ABlockedNeighbourClosesItsSide", {F, F, F, F, 2, 30, F, F, F, F, F}, kNone, 5, 6},
    // The lanes further away need more room the further they are: three lanes over, 15 is not
    // enough to get past before the traffic does, so the free lane beyond is out of reach.
    {"FarLanesNeedMoreRoom", {0, 0, 0, 0, 0, 30, 20, 20, 15, F, F}, kNone, 5, 5},
    {"AFarFreeLaneWithTimeToCross", {0, 0, 0, 0, 0, 30, 20, 20, 20, F, F}, kNone, 5, 9},
    {"NoWayOutStays", {0, 0, 0, 0, 0, 30, 0, 0, 0, 0, 0}, kNone, 5, 5},
    {"ALaneWithCoinsIsTakenWhenFree",
     {F, F, F, F, F, F, F, F, F, F, F},
     {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
     5,
     8},
    {"TheNearestLaneWithCoins",
     {F, F, F, F, F, F, F, F, F, F, F},
     {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
     5,
     6},
    {"CoinsInTrafficAreLeft",
     {F, F, F, F, F, F, F, F, 50, F, F},
     {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
     5,
     5},
    {"CoinsBehindABlockedLaneAreLeft",
     {F, F, F, F, F, F, 0, F, F, F, F},
     {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
     5,
     5},
    {"CoinsInTheOwnLaneKeepIt",
     {F, F, F, F, F, F, F, F, F, F, F},
     {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0},
     5,
     5},
    {"ALaneOutsideTheRoadIsTakenAsTheNearest", {F, F, F, F, F, F, F, F, F, F, 30}, kNone, 14, 9},
};

class LookaheadLanes : public testing::TestWithParam<LaneCase> {};

TEST_P(LookaheadLanes, HeadsForTheLaneWithRoom) {
    const LaneCase& c = GetParam();
    EXPECT_EQ(LookaheadDriver::chooseLane(c.room, c.pickups, c.current, LookaheadDriver::Rule{}),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LookaheadLanes, testing::ValuesIn(kLaneCases),
                         [](const testing::TestParamInfo<LaneCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
