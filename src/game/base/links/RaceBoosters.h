// What the race controller tells the booster manager.
#pragma once

namespace game {

class RaceBoosters {
  public:
    virtual ~RaceBoosters() = default;
    // The requested world is loaded: the run can start.
    virtual void OnLevelLoaded() = 0;
    // Sends "OnEquipBooster" for every booster bought for this run.
    virtual void EquipBoosters() = 0;
};

}  // namespace game
