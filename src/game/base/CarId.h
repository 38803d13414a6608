// Player car numbers, shared by the profile, the garage and the race controller.
#pragma once

#include <string>

namespace game {

enum class CarId {
    None = -1,
    Car_1 = 0,
    Car_2 = 1,
    Car_3 = 2,
    Car_4 = 3,
    Car_5 = 4,
    Car_6 = 5,
    Car_7 = 6,
    Car_8 = 7,
    Car_9 = 8
};

inline constexpr int kCarIdCount = 9;

// "Car_1" for car number 0: the name the profile keys start with. Empty outside the range.
inline std::string carIdName(CarId id) {
    const int n = static_cast<int>(id);
    if (n < 0 || n >= kCarIdCount) return {};
    return "Car_" + std::to_string(n + 1);
}

}  // namespace game
