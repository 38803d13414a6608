// Moves a police car that keeps its distance ahead of the player car into the player's
// traffic lane, after a random wait out of it; a side contact suspends it for a while.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopyBase.h"

namespace game {

class OpponentDynamics;
class PlayerDynamics;
class PoliceActivity;

// What the seeking learns during a chase; a copy starts afresh.
struct SeekRun {
    float changeLaneTimer = -1;
    float deactivateTimer = -1;
    engine::Ref<OpponentDynamics> opponentK;
    engine::Ref<PoliceActivity> PoliceBehaviour;
    engine::Ref<PlayerDynamics> playerKin;
};

class SeekPlayerActivity : public engine::Component, public engine::ResetOnCopyBase<SeekRun> {
  public:
    float minChangeLaneTimer = 0.6f, maxChangeLaneTimer = 1.6f;  // seconds

    float ChangeLaneTimer() const { return changeLaneTimer; }
    float DeactivateTime() const { return deactivateTimer; }
    void SetDeactivateTime(float seconds) { deactivateTimer = seconds; }

    void awake() override;
    void fixedUpdate() override;

  private:
    PlayerDynamics* findPlayer();
    int targetLane(const PlayerDynamics& p);
};

}  // namespace game
