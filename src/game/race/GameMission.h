// One mission of the catalogue: what to do, how often, the progress and the reward.
#pragma once

#include <string>

#include "game/base/MissionType.h"

namespace game {

struct GameMission {
    MissionType type = MissionType::BumpOnTraffic;
    int targetState = 0;
    int currState = 0;
    int reward = 0;
    bool isDone = false;
    std::string prefixString;

    GameMission() = default;
    GameMission(MissionType t, std::string title, int target, int rewardCoins)
        : type(t), targetState(target), reward(rewardCoins), prefixString(std::move(title)) {}
};

}  // namespace game
