// Drives one vehicle that is not the player's: holds its lane centre and its speed, sometimes
// changes lane with blinking indicators, gives way to the horn and the headlight flash, reacts
// to contacts with the player and other vehicles. The spawner places it and steps it.
#pragma once

#include <limits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "game/track/ListNodeG.h"
#include "math/Vector3G.h"

namespace engine {
class Rigidbody;
class BoxCollider;
class Collider;
}  // namespace engine

namespace game {

class SpawnManager;
class EndlessPlayer;
class RaceWorld;

enum class OpponentId {
    None = 0,
    TrafficGeneric = -1,
    Traffic1 = 0,
    Traffic2 = 1,
    Traffic3 = 2,
    Traffic4 = 3,
    Traffic5 = 4,
    Traffic6 = 5,
    Traffic7 = 6,
    Traffic8 = 7,
    Traffic9 = 8,
    Traffic10 = 9,
    Traffic11 = 10,
    TrafficPolice = 11
};

enum class AnimalId {
    None = 0,
    Animal1,
    Animal2,
    Animal3,
    Animal4,
    Animal5,
    Animal6,
    Animal7,
    Animal8,
    Animal9,
    Animal10,
    Animal11
};

// Unused by the vehicle logic; kept for the scenes that name it.
struct PhysicParameters {
    float acceleration = 0, maxSpeed = 0, maxSpeedWrongDirection = 0, sideAcceleration = 0;
    PhysicParameters() = default;
    PhysicParameters(float a, float m, float w, float s)
        : acceleration(a), maxSpeed(m), maxSpeedWrongDirection(w), sideAcceleration(s) {}
};

// What one vehicle knows while it drives; a copy starts afresh.
struct OpponentRun {
    engine::Ref<SpawnManager> spawnManager;
    engine::Ref<EndlessPlayer> playerData;
    bool isDead = false;
    float lastCollisionTime = -1;
    float lastLateralCollisionTime = -1;
    float lastFxCollisionTime = -1;
    int prevLane = 0;
    Tessel::Vector3G startPosition = Tessel::Vector3G::zero;
    bool isChangingLane = false;
    bool isChangingLaneCollision = false;
    float backCollisionTime = -1;
    float backupSideAcc = 180;
    engine::Ref<engine::GameObject> playerRef;
    bool exploded = false, wandering = false;
    bool isBonus = false;
    int forwardDirectionOnLane = 1;
    int ignoreLayers = 0;
    float minPlayerDistance = std::numeric_limits<float>::max();
    bool canChangeLane = true;
    engine::Ref<engine::GameObject> arrowLeft, arrowRight;
    int finalTargetLane = -1;
    bool laneChoosen = false;
    bool beginArrowBlink = false;
    bool beginMovement = false;
    float changeLaneArrowTimer = -1;
    float blinkArrowTimer = -1;
    int blinkArrowSide = 0;
    bool laneAlreadyChanged = true;
    float changeLaneDistance = -1;
    float changeLaneTime = -1;
    bool forceChangeLane = true;
    int _currentLane = 0;
    float currentMaxSpeed = 150;
    engine::Ref<engine::Rigidbody> rb;
    bool created = false;
};

class OpponentDynamics : public engine::Component,
                         public ListNodeG<OpponentDynamics>,
                         public engine::ResetOnCopyBase<OpponentRun> {
  public:
    // ---- tuning (per vehicle in the scenes) ----
    std::vector<engine::Ref<engine::GameObject>> tunnelLights;
    OpponentId vehicleId = OpponentId::TrafficGeneric;
    AnimalId _AnimalId = AnimalId::None;
    float forwardAcc = 5;
    float maxSpeed = 150;
    float maxSpeedBackwards = 120;
    float grip = 16;
    float sideAcc = 180;
    float sideAcc2 = 40;
    float laneDelta = 0.5f;
    float laneDelta2 = 0.1f;
    float rotCoeff = 0.01f;
    engine::Ref<engine::GameObject> Arrowleft, ArrowRight;
    int coinsForCrashNormal = 1;
    float arrowChangeLaneTime = 1;
    float blinkArrowTime = 0.2f;
    float minChangeLaneDistance = 100, maxChangeLaneDistance = 150;

    // Master time of the last side contact with the player that came within 2 s of this
    // vehicle's previous lane-pushing side contact.
    static float lateralCollisionTime;

    // ---- properties ----
    int CurrentLane() const { return _currentLane; }
    // Clamped to the current world's lanes.
    void SetCurrentLane(int lane);
    int PreviousLane() const { return prevLane; }
    void SetPreviousLane(int lane) { prevLane = lane; }
    float CurrentDistanceFromFromPlayer();
    float MinDistanceFromFromPlayer() const { return minPlayerDistance; }
    bool PlayerIsDead() const { return isDead; }
    bool IsExploded() const { return exploded; }
    void SetIsExploded(bool e) { exploded = e; }
    bool IsPoliceCar() const { return vehicleId == OpponentId::TrafficPolice; }
    bool IsBonus() const { return isBonus; }
    void SetIsBonus(bool b) { isBonus = b; }
    void SetLaneDirection(int d) { forwardDirectionOnLane = d; }
    int LaneDirection() const { return forwardDirectionOnLane; }
    engine::Rigidbody* OpponentRigidbody() const;
    bool IsChangingLane() const { return isChangingLane; }
    bool IndicatorBlinking() const { return beginArrowBlink; }

    // ---- operations ----
    void PhysicsStep();
    void OnReset();
    void ActiveSuperDipper(int pCurrLane);
    void SetupPoliceParameters(float forwardAcc, float maxspeed);
    // Walks up to 1..4 lanes towards the side; the farthest lane reached that is free and clear.
    void CheckLaneBySide(bool rightLane, int& finalTargetLane);
    bool CheckLaneByIndex(int index);
    void OnActivateLights(bool active);
    void SetupLights();
    void EndChangeLane();
    void ResetChangeLane();

    // ---- named events ----
    static void registerEvents(engine::EventTable& t);
    void OnResetVehicle();
    void OnStartGame();
    void OnChangeLaneDipper();
    void OnChangeLanePolice(int deltaLane);
    void ChangeLaneForRoadWorks();
    void OnPauseChangeLaneUpdate();
    void OnLateralcollision();
    void OnPlayerWithShieldCollison(engine::Collider* playerCollider);
    void OnOpponentDestroyed();
    void OnDead();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

  private:
    void armSpontaneousChange(RaceWorld* world);
    void ChangeLaneUpdate(float dt);
    void chooseLane();
    void blinkIndicators(float dt);
    void giveWay(int side, bool log);
    void sideContact(const Tessel::Vector3G& normal, bool isPlayer, bool bothPolice, float t);
    void frontContact(bool isPlayer);
    void contactEffects(const engine::Collision& collision, bool side, float t);
    // The player passing through pays coins every time and throws the vehicle aside once.
    void playerPassesThrough(engine::Collider& other);
    void payCoins();
    bool laneIsFree(int index) const;
    float laneX(int lane) const;
    int laneCount() const;
    float now() const;
};

}  // namespace game
