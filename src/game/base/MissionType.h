// What a mission counts; reported to the mission manager as the events happen.
#pragma once

namespace game {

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

}  // namespace game
