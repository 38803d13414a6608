// What a mission counts; reported to the mission manager as the events happen.
#pragma once

#include <iterator>
#include <string_view>

namespace game {

// The values run from 0 without a gap because toString uses them as indexes into its table, so a
// new one needs its name at the same position.
enum class MissionType {
    BumpOnTraffic = 0,
    MoveAwayTraffic = 1,
    CheckPointWithNitro = 2,
    ReachCheckpoint = 3,
    CollectShield = 4,
    CollectMagnet = 5,
    CollectCoins = 6,
    CollectSpecialCoins = 7,
    CollectNitro = 8,
    DriveForMeters = 9,
    ActivateNitro = 10
};

inline constexpr std::string_view toString(MissionType t) {
    constexpr std::string_view names[] = {
        "BumpOnTraffic", "MoveAwayTraffic", "CheckPointWithNitro", "ReachCheckpoint",
        "CollectShield", "CollectMagnet",   "CollectCoins",        "CollectSpecialCoins",
        "CollectNitro",  "DriveForMeters",  "ActivateNitro"};
    // As unsigned, a negative value becomes very large, so one comparison covers both ends: 10
    // gives "ActivateNitro", while 11 and -1 give "Unknown".
    const auto i = static_cast<unsigned>(t);
    return i < std::size(names) ? names[i] : std::string_view("Unknown");
}

}  // namespace game
