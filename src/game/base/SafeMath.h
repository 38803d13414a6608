// Integer arithmetic on counters and balances that saturates instead of overflowing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

inline int saturate(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

inline int saturatingAdd(int a, int64_t b) {
    return saturate(static_cast<int64_t>(a) + b);
}

}  // namespace game
