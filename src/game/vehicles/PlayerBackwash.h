// The player car's slipstream: every physics step it looks for a vehicle just ahead; each new
// vehicle tucked in behind within a short time extends a chain that raises the combo, lifts the
// car's top speed and grows a rear effect. Contact, nitro, a hit or death break the chain.
#pragma once

#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "game/base/links/RaceSlipstream.h"

namespace engine {
class AudioSource;
class Collider;
class ParticleSystem;
}  // namespace engine

namespace game {

class PlayerDynamics;

// A chain in progress and the effects it set up. A copy of a car starts with none.
struct PlayerBackwashRun {
    engine::Ref<PlayerDynamics> kinematics;
    bool isInDraft = false;
    float endDraftTimer = -1;
    engine::Ref<engine::Collider> lastHitCollider;
    float waitForDraftTimer = -1;
    int currentBackwashFXLevel = -1;
    // Left and right rear effects, once set up.
    std::array<engine::Ref<engine::ParticleSystem>, 2> backwashFX_type;
    bool fxSetUp = false;
    // Effects now playing: at most both.
    std::array<engine::Ref<engine::ParticleSystem>, 2> currentFxs;
    int currentFxCount = 0;
    // The car's own source for the slipstream's whoosh, added before the first frame.
    engine::Ref<engine::AudioSource> draftStartSource;
};

class PlayerBackwash : public engine::Component,
                       public RaceSlipstream,
                       public engine::ResetOnCopyBase<PlayerBackwashRun> {
  public:
    static constexpr float kRayLength = 10;
    static constexpr float kRayStartAhead = 3;
    static constexpr float kRayStartAheadOncoming = 30;
    static constexpr int kOffsetSlots = 5;
    using Offsets = std::array<float, kOffsetSlots>;

    // ---- settings (per car in the scene) ----
    float draftDuration = 1.7f;
    float draftDeltaSpeed = 0;
    float draftAcceleration = 0;
    float waitForDraftDuration = 0;
    // Layers the detection ray ignores; creation adds the ones nothing may draft behind.
    int ignoreLayers = 0;
    // Template of the rear effect (a particle system); unset: no rear effect.
    engine::Ref<engine::GameObject> backwashFx;
    // Lateral offset of the effect's halves in worlds 0, 1 and 2.
    Offsets horizontalOffset1{0.65f, 0.65f, 0.65f, 0.65f, 0.65f};
    Offsets horizontalOffset2{0.65f, 0.65f, 0.65f, 0.65f, 0.65f};
    Offsets horizontalOffset3{0.65f, 0.65f, 0.65f, 0.65f, 0.65f};

    // ---- RaceSlipstream ----
    float DraftDeltaSpeed() const override { return draftDeltaSpeed; }
    float DraftAcceleration() const override { return draftAcceleration; }

    bool IsInDraft() const { return isInDraft; }
    int CurrentBackwashFXLevel() const { return currentBackwashFXLevel; }
    engine::Collider* LastHitCollider() const { return lastHitCollider.get(); }
    // The rear effects playing now, in the order they were started.
    int PlayingEffectCount() const { return currentFxCount; }
    engine::ParticleSystem* PlayingEffect(int i) const;
    // Left (0) and right (1) rear effects; null until the first vehicle counted.
    engine::ParticleSystem* RearEffect(int slot) const;

    void ActivateDraftParticles(bool active);
    // Raises the rear effect by one level / switches it off.
    void ActivateBackwashEffect();
    void DeactivateBackwashEffect();

    // ---- events ----
    static void registerEvents(engine::EventTable& t);
    void PalyerHasCollided();
    void OnNitroActive(bool active);
    void OnStartRunning();
    void OnStartGame() { ActivateDraftParticles(false); }
    void OnTimeEnded() { ActivateDraftParticles(false); }

    // ---- engine ----
    void awake() override;
    void start() override;
    void fixedUpdate() override;

  private:
    PlayerDynamics* car();
    engine::Collider* vehicleAhead(const PlayerDynamics& car) const;
    void countVehicle(engine::Collider& vehicle);
    void tickEndTimer(float dt);
    void endChain();
    void setUpEffects(engine::GameObject& left);
    engine::ParticleSystem* setUpEffect(engine::GameObject& node);
    void applyHorizontalOffset(engine::GameObject& effect) const;
    void stopPlayingEffects();
    void startEffect(int slot);
    void setUpSource();
};

}  // namespace game
