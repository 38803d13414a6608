// The player car's controller. Every physics step it turns the four direction inputs (or the
// tilt) into a lateral pull towards the target lane and a forward pull towards a target speed;
// it reacts to contacts, handles shield, nitro and collision protection, and brings the car to
// a stop when the race clock runs out.
#pragma once

#include <optional>

#include "engine/app/RoleRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "game/base/BoosterType.h"
#include "game/base/CarId.h"
#include "game/base/GameSetup.h"
#include "game/base/SoundTypes.h"
#include "game/base/links/RaceCar.h"
#include "game/base/links/RaceEffects.h"
#include "game/base/links/RaceMissions.h"
#include "game/base/links/RaceStats.h"
#include "math/Vector3G.h"

namespace engine {
class Animation;
class Rigidbody;
class Collider;
}  // namespace engine

namespace game {

class EndlessPlayer;
class RaceSlipstream;

// What a car in a run knows: inputs, lane changes, speeds, timers, power-ups and what it has
// looked up. A copy of a car starts afresh (the lane it is in is tuning: a copy keeps it).
struct PlayerDynamicsState {
    bool firstFrame = true;
    engine::Ref<EndlessPlayer> playerData;
    engine::Ref<engine::GameObject> cameraRef;
    bool inputLeft = false, inputRight = false, inputUp = false, inputDown = false;
    bool isStopping = false;
    bool isDead = false;
    bool autoAcc = false;
    float avoidFrequentCollisionTime = -1;
    int prevLane = 0;
    float distance = 0;
    bool gameplayStarted = false;
    Tessel::Vector3G startDistance = Tessel::Vector3G::zero;
    float maxSpeed = 0;
    bool backupShieldOn = false;
    float backupPlayerMass = 100;
    bool shieldOn = false, nitroActive = false, backwashOn = false;
    bool draftOn = false;
    float nitroRatio = 0;
    bool goOneLaneDx = false, goOneLaneSx = false;
    bool isOnLane = true;
    int isChangingLane = -1;
    bool wrongDirection = false;
    float nitroSpeed = 0.5f;
    float playerOldSpeed = 0;
    Tessel::Vector3G prevVel = Tessel::Vector3G::zero;
    float timeLostForHit = -1;
    bool _stateInNitro = false;
    float collisionPosition = 0;
    float backwardDistance = 0;
    float keepSpeedTimer = -1;
    float collisionProtectionTimer = -1;
    engine::Ref<engine::Rigidbody> rb;
    bool justStarted = false;

    engine::RoleRef<RaceMissions> missions;
    engine::RoleRef<RaceStats> stats;
    engine::RoleRef<RaceEffects> effects;
};

class PlayerDynamics : public engine::Component,
                       public RaceCar,
                       public engine::ResetOnCopyBase<PlayerDynamicsState> {
  public:
    using PlayerGameData = PlayerGData;
    enum class PlayerDataType { Acceleration = 0, MaxSpeed = 1, Resistance = 2, nitroSpeed = 3 };
    using PlayerSoundsType = game::PlayerSoundsType;

    static constexpr float HIGH_SPEED = 71.8f;
    static constexpr int kLastLane = 10;

    // ---- tuning (per car in the scene) ----
    engine::Ref<engine::Animation> anim;
    std::optional<PlayerGameData> playerGData;
    CarId carId = CarId::Car_1;
    int forceOnLane = -1;
    float minSideAccRatio = 1.5f;
    float maxSideAccRatio = 1.5f;
    float laneDelta = 0.5f;
    float laneDelta2 = 0.1f;
    float startSideAccLane = 400;
    float endSideAccLane = 4800;
    float sideAcc = 180;
    float sideAcc2 = 40;
    float forwardAcc = 15;
    float forwardAccNitro = 75;
    float nitroSpeedMin = 0.5f, nitroSpeedMax = 0.15f;
    float forwardAccMin = 15, forwardAccMax = 25;
    float maxSpeedMin = 250, maxSpeedMax = 350;
    float resistanceMin = 0.5f, resistanceMax = 0.15f;
    float grip = 16;
    float rotCoeff = 0.01f;
    float maxSpeedInc = 0;
    float limitMaxSpeed = 420;
    float initialMaxSpeed = 250;
    float backwardAcc = -75;
    float speedReductionHit = 0.5f;

    // The lane the car is in; a copy of a car starts in the same one.
    int currentLane = 0;

    // ---- properties ----
    float Speed() const;
    float CurrentSpeed() const { return maxSpeed; }
    float ForwardAcceleration() const { return forwardAcc; }
    int CurrentLaneRelative() const { return currentLane; }
    void SetCurrentLane(int lane) { currentLane = lane; }
    // The traffic lane the car's lane lies on in the current world (the nearest one), which the
    // headlight flash clears; without a world, the player lane halved.
    int CurrLaneTraffic() const;
    int PrevLane() const { return prevLane; }
    bool IsOnLane() const { return isOnLane; }
    bool WrongDirection() const { return wrongDirection; }
    bool PlayerIsDead() const { return isDead; }
    void SetPlayerIsDead(bool dead) { isDead = dead; }
    bool PlayerIsStopping() const;
    void SetPlayerIsStopping(bool stopping) { isStopping = stopping; }
    bool NitroActive() const { return nitroActive; }
    bool ShieldOn() const { return shieldOn; }
    bool BackwashOn() const { return backwashOn; }
    bool DraftOn() const { return draftOn; }
    void SetDraftOn(bool on) { draftOn = on; }
    bool IsOnCollisionEffect() const { return timeLostForHit >= 0; }
    engine::Rigidbody* PlayerRigidbody();
    engine::Collider* PlayerCollider();

    float GetDataFromPlayerDataIndex(PlayerDataType type, int index) const;
    void LimitMaxSpeed() { justStarted = true; }
    void RestoreMaxSpeed() { justStarted = false; }
    void ControlThisCar();
    void ActivateDipper();
    void ResumeInStoppingState() { isStopping = true; }

    // ---- RaceCar ----
    bool IsDead() const override { return isDead; }
    bool IsShieldOn() const override { return shieldOn; }
    bool IsNitroOn() const override { return nitroActive; }
    bool IsStopping() const override { return PlayerIsStopping(); }
    float MaxSpeed() const override { return maxSpeed; }
    Tessel::Vector3G BodyVelocity() const override;
    Tessel::Vector3G StartPosition() const override { return startDistance; }
    int CurrentLane() const override { return currentLane; }
    float Distance() const override { return distance; }
    void Reset(float initSpeed, const Tessel::Vector3G& initRBspeed,
               const Tessel::Vector3G& newStartDistance, int currLane) override;
    void LimitStartSpeed() override { LimitMaxSpeed(); }
    void SetDeadAndStopping(bool dead, bool stopping, float forwardSpeed) override;
    void ResumeStopping() override { ResumeInStoppingState(); }
    void RestartNitroOnFirstFrame() override { _stateInNitro = true; }
    void KeepSpeedFor(float seconds) override { keepSpeedTimer = seconds; }

    // ---- events ----
    static void registerEvents(engine::EventTable& t);
    void OnLeftInputDown() { inputLeft = true; }
    void OnLeftInputUp() { inputLeft = false; }
    void OnRightInputDown() { inputRight = true; }
    void OnRightInputUp() { inputRight = false; }
    void OnUpInputDown() { inputUp = true; }
    void OnUpInputUp() { inputUp = false; }
    void OnDownInputDown() { inputDown = true; }
    void OnDownInputUp() { inputDown = false; }
    void OnStartGame();
    void ShiftPlayerForward();
    void OnStartPlayerRun();
    void RaceStarted();
    void OnStartRunning();
    void OnReset();
    void OnGameover();
    void OnShieldActive(bool active);
    void OnEquipBooster(BoosterType type);
    void OnNitroActive(bool active);
    void OnNitroUpdate(float ratio) { nitroRatio = ratio; }
    void OnBackwashActive(bool active);
    void OnCollisionProtectionActivation(bool active);
    void OnLateralcollision();
    void OnCheckpointEnter();
    void OnTimeEnded();
    void PlayerIsResurrected();
    void OnDead() { isDead = true; }

    // ---- engine ----
    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;

  private:
    void clearInputs();
    void setShield(bool on);
    void setProtection(bool on);
    void playAnimation(float forwardSpeed);
    // The physics step's parts, in the order fixedUpdate runs them.
    int readLaneStep(float forwardSpeed);  // -1, 0 or +1 lanes
    float steerToLane(int step, float roadWidth, float x);
    float lateralPull(float offset, float z, float vx, float dt) const;
    void pullCameraIntoDraft(float dt);
    float targetSpeed(const RaceSlipstream* draft) const;
    float throttle(float vz, float target, const RaceSlipstream* draft, float dt) const;
    float holdOrLoseSpeed(float dvz, float vz, float dt);
    float faceVelocity(engine::Rigidbody& body);
    void brakeWhileKnockedBack(engine::Rigidbody& body);
    void keepOnRoad(engine::Rigidbody& body);
    void OnTimeEndedForReal();
    float now() const;
    float resistanceLevel() const;
    RaceSlipstream* slipstream();
};

}  // namespace game
