// The player's eleven lanes, as lateral track positions from -0.75 to 0.75 of the half width.
#pragma once

#include <array>

namespace game {

inline constexpr int kPlayerLaneCount = 11;

inline constexpr std::array<float, kPlayerLaneCount> kPlayerLanes = [] {
    std::array<float, kPlayerLaneCount> a{};
    for (int i = 0; i < kPlayerLaneCount; ++i)
        a[i] = static_cast<float>(i) * 0.15f - 0.75f;
    return a;
}();

}  // namespace game
