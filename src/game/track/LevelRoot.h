// The level registry's scene singleton. Its scene object is the root of the level: the
// gameplay object, the player car and the traffic lie below it, and events meant for the
// whole level are broadcast from it. It survives scene loads.
#pragma once

#include "game/core/Singleton.h"

namespace game {

class LevelRoot : public Singleton<LevelRoot> {
  public:
    void awake() override;
};

}  // namespace game
