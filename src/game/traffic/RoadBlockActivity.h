// A breakable road barrier placed by the spawner in a road-works lane: the player car smashes
// through it, losing a share of its forward speed, with a hit effect on the car; the barrier
// goes back to its pool when hit or when the car has left it 30 m behind.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopyBase.h"

namespace game {

class PlayerDynamics;

struct RoadBlockRun {
    engine::Ref<PlayerDynamics> player;
    bool broken = false;  // hit or left behind since it was last placed
};

class RoadBlockActivity : public engine::Component, public engine::ResetOnCopyBase<RoadBlockRun> {
  public:
    enum class DamageLevel { Low = 0, Medium = 1, High = 2 };

    static constexpr float kMinHitSpeed = 5;  // m/s along z; slower cars keep their speed
    static constexpr float kLeftBehind = 30;  // m behind the car: back to the pool
    static constexpr float kFxUp = 1.5f, kFxForward = 1.3f;

    DamageLevel damageLevel = DamageLevel::Low;

    // Barriers broken by the player car since the program started, for the run report.
    static int barriersHit;

    // The share of forward speed a hit leaves.
    static float FactorOf(DamageLevel level);

    static void registerEvents(engine::EventTable& t);
    void OnChangePlayerCar();

    void awake() override;
    void onEnable() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

  private:
    PlayerDynamics* findPlayer();
    void backToPool();
};

}  // namespace game
