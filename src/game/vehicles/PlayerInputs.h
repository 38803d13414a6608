// Records the raw direction axes while the player may drive. The car itself is steered by the
// HUD's events; nothing reads newDirection.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "math/Vector3G.h"

namespace game {

class PlayerDynamics;

class PlayerInputs : public engine::Component {
  public:
    static constexpr float kPauseSettleTime = 0.1f;

    engine::Ref<PlayerDynamics> playerKinematics;
    Tessel::Vector3G newDirection = Tessel::Vector3G::zero;
    bool stopInputs = true;
    bool isFinished = false;
    bool isTimeout = false;
    bool wasPaused = false;
    float pauseTimer = -1;

    static void registerEvents(engine::EventTable& t);
    void OnStartRunning() { stopInputs = false; }
    void OnResume() { stopInputs = false; }
    void OnDead() { stopInputs = true; }
    void OnPause() { stopInputs = true; }
    void OnReset();
    void OnInitSession() { stopInputs = false; }
    void OnStartGameplay() { stopInputs = false; }
    void OnSlideShow() { stopInputs = true; }
    void OnFinished();
    void OnTimeout();
    void ReturnFromPause();

    void awake() override;
    void update() override;

  private:
    float masterTime() const;
};

}  // namespace game
