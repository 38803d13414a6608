// The race clock's tuning: what the configuration asset holds and the race controller uses.
#pragma once

#include <vector>

namespace game {

struct RaceTuning {
    // Entry 0: seconds at the start of a run; entry k: seconds added at checkpoint k.
    std::vector<float> checkpointTimeList{125, 120, 117, 115, 114, 113, 113};
    float checkpointInitTime = 12;
    float checkpointDecreaseTime = 0;
    float checkpointMinTime = 12;
    float collisionProtectionTime = 1;
    float coinsExponent = 1.6f;
    float coinsBase = 1;
    float coinsStep = 1;
    float nitroDur = 5;
};

}  // namespace game
