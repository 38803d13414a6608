// Mission events reported during a run.
#pragma once

#include "game/core/MissionType.h"

namespace game {

class RaceMissions {
  public:
    virtual ~RaceMissions() = default;
    virtual void RegisterMissionEvent(MissionType type) = 0;
};

}  // namespace game
