#include "game/base/PlayerLanes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The lanes spread from -0.75 to 0.75 as the world core spreads them.
std::vector<float> trafficLanes(int n) {
    std::vector<float> lanes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        lanes[static_cast<size_t>(i)] = 1.5f / static_cast<float>(n - 1) * i - 0.75f;
    return lanes;
}

TEST(PlayerLanes, OnSixTrafficLanesTheNearestIsThePlayerLaneHalved) {
    const std::vector<float> six = trafficLanes(6);
    for (int lane = 0; lane < game::kPlayerLaneCount; ++lane)
        EXPECT_EQ(game::nearestTrafficLane(lane, six), lane / 2) << "player lane " << lane;
}

struct NearestCase {
    int trafficLanes;
    int playerLane;
    int expected;
};

class NearestTrafficLane : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestTrafficLane, IsTheTrafficLaneTheCarSitsOn) {
    const NearestCase& c = GetParam();
    EXPECT_EQ(game::nearestTrafficLane(c.playerLane, trafficLanes(c.trafficLanes)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, NearestTrafficLane,
    ::testing::Values(
        // Both edges of the road are the outer traffic lanes, whatever their number.
        NearestCase{3, 0, 0}, NearestCase{3, 10, 2}, NearestCase{4, 10, 3}, NearestCase{5, 10, 4},
        NearestCase{3, 5, 1}, NearestCase{5, 5, 2}, NearestCase{3, 8, 2}, NearestCase{3, 7, 1},
        NearestCase{4, 3, 1}, NearestCase{4, 7, 2},
        // Out of range: the nearest edge.
        NearestCase{4, -3, 0}, NearestCase{4, 14, 3}));

TEST(PlayerLanes, WithoutTrafficLanesThereIsNoNearest) {
    EXPECT_EQ(game::nearestTrafficLane(5, {}), -1);
}

}  // namespace
