// A stand-in for the player car: drives straight along +z at a set speed, so the road can be
// exercised (the track test, benchmarks, tests) without the real car's physics.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Engine;
}
#include "game/base/links/RaceCar.h"

namespace harness {

class StandInCar : public engine::Component, public game::RaceCar {
  public:
    float speed = 100;  // units per second of game time
    float distance = 0;

    void update() override;

    bool IsDead() const override { return false; }
    bool IsShieldOn() const override { return false; }
    bool IsNitroOn() const override { return false; }
    bool IsStopping() const override { return false; }
    float MaxSpeed() const override { return speed; }
    Tessel::Vector3G BodyVelocity() const override { return {0, 0, speed}; }
    Tessel::Vector3G StartPosition() const override { return Tessel::Vector3G::zero; }
    int CurrentLane() const override { return 5; }
    float Distance() const override { return distance; }
    void Reset(float, const Tessel::Vector3G&, const Tessel::Vector3G&, int) override {}
    void LimitStartSpeed() override {}
    void SetDeadAndStopping(bool, bool, float) override {}
    void ResumeStopping() override {}
    void RestartNitroOnFirstFrame() override {}
    void KeepSpeedFor(float) override {}
};

// A template "StandInCar": the stand-in with a runner.
inline constexpr const char* kStandInCarTemplate = "StandInCar";
void registerStandInCar(engine::Engine& engine);

}  // namespace harness
