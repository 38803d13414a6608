// The chase of one police car: it comes up from behind, stays a little ahead of the player car
// matching its speed, then drops back and is passed. It sets the speed targets of its body
// (OpponentDynamics) and steers round what is ahead of it.
#pragma once

#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "game/vehicles/EnemyData.h"
#include "math/Vector3G.h"

namespace engine {
class Rigidbody;
}

namespace game {

class OpponentDynamics;
class PlayerDynamics;

enum class EnemyState {
    Approaching = 0,
    KeepDistance = 1,
    GoAway = 2,
    CanBeDestroyed = 3,
    WaitingMyTurn = 4
};

// What the car learns during a chase; a copy starts afresh.
struct PoliceRun {
    EnemyState state = EnemyState::Approaching;
    int isMyTurn = 0;
    float lifeTimer = -1;
    bool isNowSuperable = false;
    bool isChangingLane = false;
    int ignoreLayers = 0;
    // forwardAcc and maxSpeed of the body before the chase set its own.
    std::array<float, 2> badAssBackupValues{};
    int backupCount = 0;
    engine::Ref<OpponentDynamics> opponentK;
    engine::Ref<PlayerDynamics> playerKin;
    engine::Ref<engine::Rigidbody> rb;
};

class PoliceActivity : public engine::Component, public engine::ResetOnCopyBase<PoliceRun> {
  public:
    using EnemyState = game::EnemyState;
    using EnterStyle = game::EnterStyle;

    static constexpr float kBehindKeepDistance = 50;

    // ---- settings (per template) ----
    float clampSpeedAt = 200;  // km/h
    EnterStyle enterStyle = EnterStyle::FromBehind;
    float keepDistance = 50;  // metres ahead of the player car
    float lifeTime = 12;      // seconds in KeepDistance
    engine::Ref<engine::GameObject> shadow;

    // ---- properties ----
    bool CanDestroy() const { return state == EnemyState::CanBeDestroyed; }
    int MyTurn() const { return isMyTurn; }
    void SetMyTurn(int turn) { isMyTurn = turn; }
    EnemyState State() const { return state; }
    float LifeTimer() const { return lifeTimer; }
    bool IsNowSuperable() const { return isNowSuperable; }
    bool IsChangingLane() const { return isChangingLane; }

    // ---- operations ----
    void Initialize(bool updateGameplay);
    void ActivatePolice();

    // ---- named events ----
    static void registerEvents(engine::EventTable& t);
    void InitializeDistance() { keepDistance = kBehindKeepDistance; }
    void DectivatePolice();
    void ResetBadAss();
    void OnChangeLaneEnd() { isChangingLane = false; }
    void OnActivatePolice();

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;

  private:
    PlayerDynamics* findPlayer();
    Tessel::Vector3G ownPosition() const;
    void setup(float acc, float kmh);
    void setDrag(float drag);
    void avoidObstacles();
    bool CheckLaneBySide(bool isRightLane, const Tessel::Vector3G& startPos,
                         const Tessel::Vector3G& endPos) const;
    void requestLaneStep(int step);
    void stateStep(PlayerDynamics& p, float a, float dt);
    void approach(PlayerDynamics& p, float a);
    void enterState(EnemyState next);
};

}  // namespace game
