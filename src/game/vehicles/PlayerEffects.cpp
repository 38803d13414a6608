/*
 * Answers race events by switching the car's effect objects, renderers and lights, and runs two
 * timed light shows, the horn and the flash. Event handlers do the switching, while start puts
 * each effect in its off state and gathers the lights. The horn and the flash are routines, each
 * locked by its own canActive flag until it ends, and they share one set of lights through
 * OnActivateLights. Their ids are kept in run_, so that onEnable can tell a routine that was cut
 * short from one still running.
 */
#include "game/vehicles/PlayerEffects.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/vehicles/PlayerDynamics.h"

namespace game {

namespace {
constexpr const char* kHornOriginName = "Smoke_pos";
// Compared with the tags of the car's direct children in start; a light nested deeper is not
// picked up.
constexpr const char* kHeadlightsTag = "TunnelLights";

void showEffectObject(const engine::Ref<engine::GameObject>& o, bool active) {
    // An effect slot with nothing in it is skipped, so a car need not have every effect.
    if (engine::GameObject* g = o.get()) g->setActive(active);
}

void showParticleObjects(const std::vector<engine::Ref<engine::ParticleSystem>>& list,
                         bool active) {
    for (const auto& p : list) {
        if (engine::ParticleSystem* ps = p.get()) ps->gameObject().setActive(active);
    }
}
// Shown and hidden at once: an object is made the first time it shows, and this way that is
// now, with the car, not at the first nitro or shield of a race.
void createHidden(engine::GameObject* o) {
    // An object that is already active is left alone; without this test the call would hide
    // something meant to be seen.
    if (!o || o->activeSelf()) return;
    o->setActive(true);
    o->setActive(false);
}

}  // namespace

void PlayerEffects::awake() {
    for (const auto* list : {&rearNitro, &draftEffect})
        for (const auto& p : *list)
            if (engine::ParticleSystem* ps = p.get()) createHidden(&ps->gameObject());
    if (engine::ParticleSystem* ps = nitroExp.get()) createHidden(&ps->gameObject());
    for (const auto* o : {&shield, &brokenShield, &MagnetFx})
        createHidden(o->get());
}

void PlayerEffects::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::ActivateNitroFx, &PlayerEffects::ActivateNitroFx);
    t.on(GameEvents::ActivateDraftFx, &PlayerEffects::ActivateDraftFx);
    t.on(GameEvents::ActivateShieldFx, &PlayerEffects::ActivateShieldFx);
    t.on(GameEvents::ActivateMagnetFx, &PlayerEffects::ActivateMagnetFx);
    t.on(GameEvents::OnNitroActive, &PlayerEffects::OnNitroActive);
    t.on(GameEvents::OnChangePlayerEffect, &PlayerEffects::OnChangePlayerEffect);
    t.on(GameEvents::OnStartGame, &PlayerEffects::OnStartGame);
    t.on(GameEvents::ActivateBlink, &PlayerEffects::ActivateBlink);
    t.on(GameEvents::ActivateHorn, &PlayerEffects::ActivateHorn);
    t.on(GameEvents::ActivateDipper, &PlayerEffects::ActivateDipper);
}

// ---- effect switches ------------------------------------------------------------------------

void PlayerEffects::ActivateNitroFx(bool active) {
    showParticleObjects(rearNitro, active);
}

void PlayerEffects::ActivateDraftFx(bool active) {
    showParticleObjects(draftEffect, active);
}

void PlayerEffects::ActivateShieldFx(bool active) {
    // The two forms are opposites: switching the shield off is what brings up the broken one. A
    // caller that wants neither has to hide brokenShield afterwards, as start does.
    showEffectObject(shield, active);
    showEffectObject(brokenShield, !active);
}

void PlayerEffects::ActivateMagnetFx(bool active) {
    showEffectObject(MagnetFx, active);
}

void PlayerEffects::OnNitroActive(bool active) {
    // The burst marks only the moment nitro begins, so the end of nitro passes without effect
    // here.
    if (active) PlayNitroBurst();
}

void PlayerEffects::OnChangePlayerEffect() {
    PlayNitroBurst();
}

void PlayerEffects::PlayNitroBurst() {
    if (engine::ParticleSystem* ps = nitroExp.get()) ps->Play();
}

void PlayerEffects::OnStartGame() {
    showEffectObject(shadow, true);
}

void PlayerEffects::ActivateBlink(bool forceVisible) {
    // blinkingActive means the parts are hidden now, so each unforced call flips them. From false,
    // a call with false hides them and sets it to true; the next shows them and sets it back. A
    // forced call shows them in either state, and the unforced call after it hides them again.
    const bool visible = blinkingActive || forceVisible;
    blinkingActive = !visible;
    for (const auto& part : blinkingParts) {
        engine::GameObject* o = part.get();
        if (!o) continue;
        // Only the renderer is switched; the object stays active, so its other components keep
        // working through a blink.
        if (auto* r = o->getComponent<engine::MeshRenderer>()) r->setEnabled(visible);
    }
}

void PlayerEffects::OnActivateLights(bool active) {
    // Remembered even when there are no lights, because update uses it to decide whether they need
    // switching on again.
    lightsActive = active;
    for (const auto& light : tunnelLights)
        showEffectObject(light, active);
}

// ---- horn and headlight flash ---------------------------------------------------------------

void PlayerEffects::ActivateHorn() {
    // An inactive car runs no routines: the horn would stay locked for good.
    if (!canActiveHorn || !gameObject().activeInHierarchy()) return;
    // Locked before the routine starts, so a second press is ignored until the routine has run its
    // course, 0.2 + 0.5 = 0.7 seconds with the present constants.
    canActiveHorn = false;
    engine::send(&gameObject(), GameEvents::PlayPlayerSound, PlayerDynamics::PlayerSoundsType::Horn,
                 engine::Delivery::Silent);
    run_->hornRoutine = startRoutine(HornRoutine());
}

engine::Routine PlayerEffects::HornRoutine() {
    OnActivateLights(true);
    co_await engine::WaitForSeconds{kHornLightDelay};
    // The ray goes out once, after the first wait, so what counts is the vehicle ahead at that
    // moment and not at the press.
    CastHornRay();
    co_await engine::WaitForSeconds{kHornRest};
    OnActivateLights(false);
    canActiveHorn = true;
    // Without this, onEnable would find an id that no longer runs and take a finished horn for one
    // cut short.
    run_->hornRoutine = {};
}

void PlayerEffects::CastHornRay() {
    // Looked up on first use and kept; while no such child is found, each horn searches again and
    // casts nothing.
    if (!hornPos) hornPos = gameObject().findChild(kHornOriginName);
    engine::GameObject* origin = hornPos.get();
    if (!origin) return;
    const engine::Transform& t = origin->transform();
    engine::RaycastHit hit;
    if (!engine().physics().Raycast(t.position(), t.forward(), hit,
                                    static_cast<float>(hornEffectDistance),
                                    engine::Layers::kDefaultRaycastMask) ||
        !hit.collider) {
        return;
    }
    engine::GameObject& other = hit.collider->gameObject();
    engine::Log::info(other.name());
    // Only the collider the ray reports is considered: if that is not traffic, a vehicle behind it
    // gets no message.
    if (!other.compareTag("Traffic")) return;
    engine::Log::info("Changing Lane ===!===");
    engine::send(&other, GameEvents::OnChangeLaneDipper);
}

void PlayerEffects::ActivateDipper() {
    if (!canActiveDipper || !gameObject().activeInHierarchy()) return;
    canActiveDipper = false;
    engine::send(&gameObject(), GameEvents::PlayPlayerSound,
                 PlayerDynamics::PlayerSoundsType::Dipper, engine::Delivery::Silent);
    // The id is kept for onEnable, which needs it to release canActiveDipper if the car is
    // deactivated during the flash.
    run_->dipperRoutine = startRoutine(DipperRoutine());
}

engine::Routine PlayerEffects::DipperRoutine() {
    OnActivateLights(true);
    co_await engine::WaitForSeconds{kDipperDuration};
    OnActivateLights(false);
    canActiveDipper = true;
    run_->dipperRoutine = {};
}

// ---- lifecycle ------------------------------------------------------------------------------

void PlayerEffects::onEnable() {
    // Deactivating the car stops the horn and flash routines half way (a routine that ends
    // clears its id): free them again and put out the lights they left on.
    const engine::RoutineRunner& runner = engine().routines();
    // Set only when a routine really was cut short, so an ordinary enable leaves the lights as
    // they are.
    bool cut = false;
    if (run_->hornRoutine.valid() && !runner.isRunning(run_->hornRoutine)) {
        canActiveHorn = true;
        run_->hornRoutine = {};
        cut = true;
    }
    if (run_->dipperRoutine.valid() && !runner.isRunning(run_->dipperRoutine)) {
        canActiveDipper = true;
        run_->dipperRoutine = {};
        cut = true;
    }
    // The lights are shared, so they go out only when neither routine is left. If the horn was cut
    // but the flash still runs, they stay on and DipperRoutine puts them out.
    if (cut && !run_->hornRoutine.valid() && !run_->dipperRoutine.valid()) OnActivateLights(false);
}

void PlayerEffects::start() {
    ActivateNitroFx(false);
    ActivateDraftFx(false);
    ActivateMagnetFx(false);
    ActivateShieldFx(false);
    // Has to follow ActivateShieldFx(false), which has just shown the broken shield; otherwise the
    // car would start with it visible.
    showEffectObject(brokenShield, false);
    // The list is rebuilt from the children, so entries it held before are dropped and not
    // doubled.
    tunnelLights.clear();
    for (engine::GameObject* child : gameObject().children()) {
        if (!child->isDestroyed() && child->compareTag(kHeadlightsTag))
            tunnelLights.push_back(child);
    }
    // Comes after the search, since it can only put out lights already in the list.
    OnActivateLights(false);
}

void PlayerEffects::update() {
    // The empty test also protects front(), which must not be called on an empty vector.
    if (!lightsActive || tunnelLights.empty()) return;
    engine::GameObject* first = tunnelLights.front().get();
    // The first light stands for the whole set: if it is found inactive while the lights should be
    // on, all of them are switched on again.
    if (first && !first->activeInHierarchy()) OnActivateLights(true);
}

}  // namespace game
