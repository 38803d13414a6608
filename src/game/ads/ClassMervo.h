// The settings of the video network: its game id and the placement of rewarded videos.
#pragma once

#include <string>

namespace game {

struct ClassMervo {
    bool IsTest = false;
    std::string AppId;
    std::string RewardedZone = "rewardedVideo";
};

}  // namespace game
