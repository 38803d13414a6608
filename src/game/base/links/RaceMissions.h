// Mission events reported during a run.
#pragma once

#include "game/base/MissionType.h"

namespace game {

class RaceMissions {
  public:
    virtual ~RaceMissions() = default;
    virtual void RegisterMissionEvent(MissionType type) = 0;
    // A lane change of the player car ended, over this many player lanes.
    virtual void OnLaneChanged(int lanes) = 0;
};

}  // namespace game
