// What the race's parts ask of the world core: the current world's description, the name of
// its scene object and its scale. The world core plays this role.
#pragma once

#include <string>
#include <vector>

#include "game/base/GameSetup.h"

namespace engine {
class GameObject;
}

namespace game {

class RaceWorld {
  public:
    virtual ~RaceWorld() = default;

    // Index of the current world in the configuration's world list.
    virtual int CurrentWorld() const = 0;
    virtual GameSetup::WorldInfo& CurrentWorldInfo() = 0;
    virtual std::string TrackObjectName() const = 0;
    virtual float CurrScaleValue() = 0;
    // Lateral positions (track coordinates, -0.75 .. 0.75) of the world's traffic lanes.
    virtual const std::vector<float>& Lanes() const = 0;
    // The block the endless track falls back on when a world names none (template).
    virtual engine::GameObject* DefaultEndlessBlock() = 0;
};

}  // namespace game
