// The player's eleven lanes, as lateral track positions from -0.75 to 0.75 of the half width.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace game {

inline constexpr int kPlayerLaneCount = 11;

inline constexpr std::array<float, kPlayerLaneCount> kPlayerLanes = [] {
    std::array<float, kPlayerLaneCount> a{};
    for (int i = 0; i < kPlayerLaneCount; ++i)
        a[i] = static_cast<float>(i) * 0.15f - 0.75f;
    return a;
}();

// The traffic lane (by lateral position, on the same -0.75..0.75 scale) nearest to a player
// lane; of two equally near, the lower one, so that on six traffic lanes it is playerLane / 2.
// -1 when there are no traffic lanes.
inline int nearestTrafficLane(int playerLane, std::span<const float> trafficLanes) {
    constexpr float kSame = 1e-4f;  // rounding in the lane tables is not a difference
    const float x = kPlayerLanes[playerLane < 0                   ? 0
                                 : playerLane >= kPlayerLaneCount ? kPlayerLaneCount - 1
                                                                  : playerLane];
    int nearest = -1;
    float best = 0;
    for (size_t i = 0; i < trafficLanes.size(); ++i) {
        const float d = trafficLanes[i] > x ? trafficLanes[i] - x : x - trafficLanes[i];
        if (nearest < 0 || d < best - kSame) {
            nearest = static_cast<int>(i);
            best = d;
        }
    }
    return nearest;
}

}  // namespace game
