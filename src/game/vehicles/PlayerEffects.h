// What the player car shows in answer to the race: rear nitro flames, the nitro burst, the
// slipstream streaks, the shield and its broken form, the magnet aura, blinking when nitro runs
// out and the headlights. It also sounds the horn, which pushes the vehicle ahead out of its
// lane, and flashes the headlights.
#pragma once

#include <vector>

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class PlayerEffects : public engine::Component {
  public:
    static constexpr float kHornLightDelay = 0.2f;  // lights on, then the ray
    static constexpr float kHornRest = 0.5f;        // after the ray, until the horn is ready
    static constexpr float kDipperDuration = 1.5f;

    engine::Ref<engine::GameObject> shadow;
    engine::Ref<engine::ParticleSystem> nitroExp;
    engine::Ref<engine::GameObject> shield;
    engine::Ref<engine::GameObject> brokenShield;
    engine::Ref<engine::GameObject> MagnetFx;
    std::vector<engine::Ref<engine::GameObject>> blinkingParts;
    std::vector<engine::Ref<engine::ParticleSystem>> rearNitro;
    std::vector<engine::Ref<engine::ParticleSystem>> draftEffect;
    std::vector<engine::Ref<engine::GameObject>> tunnelLights;
    bool lightsActive = false;
    bool blinkingActive = false;
    bool canActiveHorn = true;
    bool canActiveDipper = true;
    engine::Ref<engine::GameObject> hornPos;
    int hornEffectDistance = 70;

    static void registerEvents(engine::EventTable& t);
    void awake() override;
    void ActivateNitroFx(bool active);
    void ActivateDraftFx(bool active);
    void ActivateShieldFx(bool active);
    void ActivateMagnetFx(bool active);
    void OnNitroActive(bool active);
    void OnChangePlayerEffect();
    void OnStartGame();
    void ActivateBlink(bool forceVisible);
    void ActivateHorn();
    void ActivateDipper();
    void OnActivateLights(bool active);

    void onEnable() override;
    void start() override;
    void update() override;

  private:
    engine::Routine HornRoutine();
    engine::Routine DipperRoutine();
    void CastHornRay();
    void PlayNitroBurst();

    // A copy takes the settings and flags but none of the original's running routines.
    struct Runtime {
        engine::RoutineId hornRoutine;
        engine::RoutineId dipperRoutine;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
