// What the race's parts (the player car, the track) ask of the race controller and tell it.
// The race controller plays this role.
#pragma once

#include "game/base/RaceStates.h"

namespace engine {
class GameObject;
}

namespace game {

class RaceRules {
  public:
    virtual ~RaceRules() = default;

    virtual GameplayStates GameState() const = 0;
    virtual bool Gameplaystarted() const = 0;
    virtual int CarHealth() const = 0;
    // Never below 0; reaching 0 from above ends the run.
    virtual void SetCarHealth(int health) = 0;
    virtual bool IsInWrongDirection(int lane) = 0;
    // Asks for the next police car (one-on-one worlds; a police car that leaves asks too).
    virtual void SpawnPoliceCar() = 0;
    virtual bool IsMagnetActive() const = 0;
    virtual bool IsNitroActive() const = 0;
    virtual float CollisionProtectionTime() const = 0;
    virtual engine::GameObject* MainCamera() = 0;
    // The object that takes the race controller's named events ("ActivateNitro").
    virtual engine::GameObject* RulesObject() = 0;
    virtual void UpdateRunParameter(RunParameters parameter, int value) = 0;
    virtual void SetCurrentRunScore(int score) = 0;
};

}  // namespace game
