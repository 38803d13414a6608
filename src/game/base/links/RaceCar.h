// What the race controller and the profile ask of the player car, and tell it. The player car
// component implements it; the race controller finds it on the object tagged "Player".
#pragma once

#include "math/Vector3G.h"

namespace game {

class RaceCar {
  public:
    virtual ~RaceCar() = default;

    virtual bool IsDead() const = 0;
    virtual bool IsShieldOn() const = 0;
    virtual bool IsNitroOn() const = 0;
    virtual bool IsStopping() const = 0;
    virtual float MaxSpeed() const = 0;
    virtual Tessel::Vector3G BodyVelocity() const = 0;
    virtual Tessel::Vector3G StartPosition() const = 0;
    virtual int CurrentLane() const = 0;
    // Distance driven in this run; 0 before the run starts.
    virtual float Distance() const = 0;

    // Puts the car on the road again with what the old car had.
    virtual void Reset(float maxSpeed, const Tessel::Vector3G& velocity,
                       const Tessel::Vector3G& startPosition, int lane) = 0;
    // Limits the top speed until the countdown ends.
    virtual void LimitStartSpeed() = 0;
    // Carried over when the car changes outside a run.
    virtual void SetDeadAndStopping(bool dead, bool stopping, float forwardSpeed) = 0;
    // Goes on stopping after a change made once the time ran out.
    virtual void ResumeStopping() = 0;
    // Sends "ActivateNitro" to the race controller on its first frame.
    virtual void RestartNitroOnFirstFrame() = 0;
    // After a continue the car keeps its speed for a while.
    virtual void KeepSpeedFor(float seconds) = 0;
};

}  // namespace game
