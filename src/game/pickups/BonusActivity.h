// A pickup on the road (coins, special coins, magnet, shield, nitro, fuel): drives forward at
// its own speed, slows when the player car stops, flies to the car under the magnet, and when
// the car touches it plays its effect, reports the pickup and goes back to its pool. The
// spawner steps it through its list of active pickups.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "game/track/ListNodeG.h"
#include "math/Vector3G.h"

namespace engine {
class Rigidbody;
class Collider;
}  // namespace engine

namespace game {

class PlayerDynamics;
class SpawnManager;
class SpawnableObjectType;

struct BonusRun {
    bool isInRoadWorks = false;
    Tessel::Vector3G startPosition = Tessel::Vector3G::zero;
    float startTime = 0;
    bool magnetActivated = false;
    Tessel::Vector3G startMagnetPoint = Tessel::Vector3G::zero;
    float startMagnetTime = 0;
    bool activateSlowingDown = false;
    engine::Ref<engine::GameObject> playerRef;
    engine::Ref<engine::Rigidbody> playerRb;
    engine::Ref<PlayerDynamics> playerKinematics;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<SpawnableObjectType> spawnObjType;
    engine::Ref<SpawnManager> spawnManager;
    bool collected = false;  // taken since it was last placed
};

class BonusActivity : public engine::Component,
                      public ListNodeG<BonusActivity>,
                      public engine::ResetOnCopyBase<BonusRun> {
  public:
    static constexpr float verticalDistance = 0.2f;
    static constexpr float magnetMovementDuration = 0.3f;
    static constexpr float magnetRadius = 25;

    // ---- settings (per template) ----
    bool nonPoolObject = false;
    float bonusSpeed = 125;   // km/h
    float verticalSpeed = 0;  // bobbing, radians per second; 0: none
    int coinsGiven = 0;

    bool IsInRoadWorks() const { return isInRoadWorks; }
    void SetIsInRoadWorks(bool value);

    void PhysicsStep();
    void ResetBonus(int lane);

    static void registerEvents(engine::EventTable& t);
    void OnChangePlayerCar();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

  private:
    void findPlayer();
};

}  // namespace game
