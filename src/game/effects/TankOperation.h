// The gun of a player vehicle that is a tank: "FireTank" (the HUD's fire button, or the fire
// key) shoots along the road at the nearest traffic vehicle ahead; the muzzle flashes and
// grows, the camera shakes, and an explosion shows where the shot lands.
#pragma once

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "game/camera/ShakeData.h"
#include "math/Vector3G.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class SpawnManager;

class TankOperation : public engine::Component {
  public:
    static constexpr float kSnoutSeconds = 0.1f;
    static constexpr float kSnoutStartScale = 2;
    static constexpr float kSnoutGrowth = 15;  // scale per second
    static constexpr float kShotDelay = 0.1f;  // from the press to the explosion
    static constexpr ShakeData kFireShake{0.3f, 0.4f, 0};
    static constexpr Tessel::Vector3G kCrackLift{0, 0.1f, 0};

    engine::Ref<engine::GameObject> tankSnout;
    engine::Ref<engine::ParticleSystem> tankSnoutParticles;
    float FireShotDistance = 120;
    engine::Ref<SpawnManager> spawnMan;
    engine::Ref<engine::GameObject> camMan;
    float snoutTimer = -1;
    float snoutScale = -1;
    bool firing = false;

    static void registerEvents(engine::EventTable& t);
    void FireTank();
    void ActivateSnoutFx(bool active);

    void start() override;
    void update() override;
    void onDisable() override;

    // Shots fired since the program started, over every tank (for the run's report).
    static int ShotsFired() { return shotsFired_; }
    // Of those, the shots that met a traffic or police vehicle.
    static int ShotsHit() { return shotsHit_; }

  private:
    engine::Routine ShotRoutine();
    void findHelpers();
    bool fireKeyDown() const;
    float masterDeltaTime() const;

    struct Runtime {
        engine::RoutineId shot;
    };
    engine::ResetOnCopy<Runtime> run_;
    static inline int shotsFired_ = 0;
    static inline int shotsHit_ = 0;
};

}  // namespace game
