/*
 * Rewards driving behind other vehicles with a growing chain. In a fixed step a ray looks ahead of
 * the car; a vehicle other than the last one counted, held ahead for a waiting time, raises the
 * score multiplier, plays a sound and moves the rear effect up a level. The chain ends when its
 * end timer runs out, or earlier through a hit, nitro or death. isInDraft, lastHitCollider and the
 * two timers carry this state between steps, and the events change the same fields.
 */
#include "game/vehicles/PlayerBackwash.h"

#include <string_view>

#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/audio/AudioSource.h"
#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/RaceStates.h"
#include "game/base/SoundTypes.h"
#include "game/base/links/RaceRules.h"
#include "game/base/links/RaceSounds.h"
#include "game/base/links/RaceStats.h"
#include "game/base/links/RaceWorld.h"
#include "game/vehicles/PlayerDynamics.h"

namespace game {

using Tessel::Vector3G;

namespace {
constexpr std::string_view kLeftNode = "RearBackwashL";
constexpr std::string_view kRightNode = "RearBackwashR";
constexpr std::string_view kOffsetEffect = "Fx_Backwash1";
constexpr std::string_view kOffsetHalfLeft = "fx_1";
constexpr std::string_view kOffsetHalfRight = "fx_2";

// The effect nodes may sit anywhere in the car's model.
engine::GameObject* findBackwashNode(const engine::GameObject& o, std::string_view name) {
    // Depth first: a child's whole subtree is searched before its next sibling, and the starting
    // object itself is not compared.
    for (engine::GameObject* c : o.children()) {
        if (c->isDestroyed()) continue;
        if (c->name() == name) return c;
        if (engine::GameObject* deeper = findBackwashNode(*c, name)) return deeper;
    }
    return nullptr;
}

engine::ParticleSystem* particlesOf(engine::GameObject& effect) {
    if (auto* ps = effect.getComponent<engine::ParticleSystem>()) return ps;
    return effect.getComponentInChildren<engine::ParticleSystem>(true);
}
}  // namespace

void PlayerBackwash::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::PalyerHasCollided, &PlayerBackwash::PalyerHasCollided);
    t.on(GameEvents::ActivateDraftParticles, &PlayerBackwash::ActivateDraftParticles);
    t.on(GameEvents::OnNitroActive, &PlayerBackwash::OnNitroActive);
    t.on(GameEvents::OnStartRunning, &PlayerBackwash::OnStartRunning);
    t.on(GameEvents::OnStartGame, &PlayerBackwash::OnStartGame);
    t.on(GameEvents::OnTimeEnded, &PlayerBackwash::OnTimeEnded);
}

// Gives null for an index outside the effects now playing, so callers can probe without knowing
// the count.
engine::ParticleSystem* PlayerBackwash::PlayingEffect(int i) const {
    return i >= 0 && i < currentFxCount ? currentFxs[i].get() : nullptr;
}

engine::ParticleSystem* PlayerBackwash::RearEffect(int slot) const {
    return slot >= 0 && slot < 2 ? backwashFX_type[slot].get() : nullptr;
}

PlayerDynamics* PlayerBackwash::car() {
    // A failed lookup is not remembered: the next call searches again, so a car that appears later
    // is still found.
    if (!kinematics) {
        // The car it sits on; a component placed elsewhere follows the player's car.
        kinematics = gameObject().getComponent<PlayerDynamics>();
        if (!kinematics) {
            engine::GameObject* player = engine().findWithTag("Player");
            kinematics = player ? player->getComponent<PlayerDynamics>() : nullptr;
        }
    }
    return kinematics.get();
}

// ---- lifecycle ------------------------------------------------------------------------------

void PlayerBackwash::awake() {
    // Added to the bits already set in ignoreLayers; vehicleAhead inverts the mask to get the
    // layers its ray may hit.
    ignoreLayers |=
        engine().physics().layers().GetMask({"Ignore Raycast", "Blocks", "Bonus", "Player"});
}

void PlayerBackwash::start() {
    isInDraft = false;
    // Dropping the cached car makes the next line look it up afresh.
    kinematics = nullptr;
    if (PlayerDynamics* kin = car()) ActivateDraftParticles(!kin->PlayerIsStopping());
    waitForDraftTimer = waitForDraftDuration;
    setUpSource();
}

void PlayerBackwash::setUpSource() {
    // A source that is already there keeps its clip and settings, and no second one is added.
    if (draftStartSource) return;
    auto& s = gameObject().addComponent<engine::AudioSource>();
    s.playOnAwake = false;
    s.stop();
    s.volume = 0.9f;
    s.rolloffMode = engine::AudioRolloffMode::Linear;
    s.minDistance = 1;
    s.maxDistance = 30;
    s.spatialBlend = 1;
    if (RaceSounds* sounds = engine::findRole<RaceSounds>()) s.clip = sounds->BackwashClip();
    draftStartSource = &s;
}

void PlayerBackwash::fixedUpdate() {
    PlayerDynamics* kin = car();
    RaceRules* rules = engine::findRole<RaceRules>();
    if (!kin || !rules) return;
    const float dt = engine().time().fixedDeltaTime();

    if (!rules->Gameplaystarted() && !kin->PlayerIsStopping()) {
        // The test on isInDraft makes this run once: endChain clears the flag, and later steps
        // return without sending the event again.
        if (isInDraft) {
            ActivateDraftParticles(false);
            endChain();
        }
        return;
    }
    // Nitro, a hit and death reset the combo themselves; the draft effect stays to them.
    if (kin->PlayerIsDead() || kin->NitroActive() || kin->IsOnCollisionEffect()) {
        // After a hit PalyerHasCollided has already cleared isInDraft, so endChain is skipped here
        // and the touched vehicle stays in lastHitCollider.
        if (isInDraft) endChain();
        return;
    }

    engine::Collider* hit = vehicleAhead(*kin);
    // The wait is not tied to one vehicle: moving from one uncounted vehicle to another lets the
    // countdown go on. With a wait of 0.05 s and steps of 0.02 s, three steps take the timer to
    // -0.01 and the fourth counts the vehicle.
    if (hit && hit != lastHitCollider.get()) {
        if (waitForDraftTimer >= 0) {
            waitForDraftTimer -= dt;
        } else {
            countVehicle(*hit);
        }
    } else {
        // Staying behind the same vehicle does not extend the chain.
        if (isInDraft && endDraftTimer < 0) endDraftTimer = draftDuration;
        // With the road clear or the counted vehicle still ahead, the wait starts over, so the
        // next vehicle has to be held for the full time.
        waitForDraftTimer = waitForDraftDuration;
    }
    // Runs in both branches, so a chain can also run out while the next vehicle is still being
    // waited for.
    tickEndTimer(dt);
}

// ---- the chain ------------------------------------------------------------------------------

engine::Collider* PlayerBackwash::vehicleAhead(const PlayerDynamics& kin) const {
    const Vector3G p = transform().position();
    // Driving against the traffic uses its own starting distance for the ray.
    const float ahead = kin.WrongDirection() ? kRayStartAheadOncoming : kRayStartAhead;
    const Vector3G origin = p + Vector3G{0, 0, ahead} + Vector3G{0, 1, 0};
    // The point ahead of the car taken as the direction: far along the road it points straight
    // down it, near the start it leans towards the car's side and upwards.
    const Vector3G direction = p + Vector3G{0, 1, 10};
    engine::RaycastHit hit;
    if (!engine().physics().Raycast(origin, direction, hit, kRayLength, ~ignoreLayers)) {
        return nullptr;
    }
    return hit.collider;
}

void PlayerBackwash::countVehicle(engine::Collider& vehicle) {
    // The draft effect is switched on by the vehicle that opens the chain; later ones find
    // isInDraft already set.
    if (!isInDraft) ActivateDraftParticles(true);
    isInDraft = true;
    if (PlayerDynamics* kin = car()) kin->SetDraftOn(true);
    // Below zero means off. The next step that sees this same vehicle, or none, starts the timer
    // again at draftDuration, so a newly counted vehicle renews the chain's time.
    endDraftTimer = -1;
    ActivateBackwashEffect();
    if (RaceRules* rules = engine::findRole<RaceRules>()) {
        rules->UpdateRunParameter(RunParameters::Backwash, 1);
    }
    if (RaceStats* stats = engine::findRole<RaceStats>()) stats->IncreaseScoreMultiplier();
    // Remembered so that fixedUpdate does not count the same vehicle again in the following steps.
    lastHitCollider = &vehicle;
    engine::AudioSource* source = draftStartSource.get();
    if (RaceSounds* sounds = engine::findRole<RaceSounds>(); sounds && source)
        sounds->PlaySource(*source, false);
}

void PlayerBackwash::tickEndTimer(float dt) {
    if (endDraftTimer < 0) return;
    endDraftTimer -= dt;
    if (endDraftTimer >= 0) return;
    // Back to the off value, so the multiplier is reset once and not in each later step.
    endDraftTimer = -1;
    if (isInDraft) {
        waitForDraftTimer = waitForDraftDuration;
        ActivateDraftParticles(false);
    }
    if (RaceStats* stats = engine::findRole<RaceStats>()) stats->ResetScoreMultiplier();
    endChain();
}

// Leaves the score multiplier alone; tickEndTimer resets it before calling here. Forgetting the
// last vehicle lets it open a new chain.
void PlayerBackwash::endChain() {
    isInDraft = false;
    DeactivateBackwashEffect();
    if (PlayerDynamics* kin = car()) kin->SetDraftOn(false);
    lastHitCollider = nullptr;
}

// ---- events ---------------------------------------------------------------------------------

void PlayerBackwash::ActivateDraftParticles(bool active) {
    // Arrives as one event and leaves as another, so sending it does not call this handler again.
    engine::send(&gameObject(), GameEvents::ActivateDraftFx, active);
}

// The vehicle just touched stays the last one counted, so it cannot start a new chain.
void PlayerBackwash::PalyerHasCollided() {
    // Stops a running countdown, which would otherwise reset the multiplier a second time.
    endDraftTimer = -1;
    ActivateDraftParticles(false);
    if (RaceStats* stats = engine::findRole<RaceStats>()) stats->ResetScoreMultiplier();
    isInDraft = false;
    DeactivateBackwashEffect();
    if (PlayerDynamics* kin = car()) kin->SetDraftOn(false);
}

void PlayerBackwash::OnNitroActive(bool active) {
    // The end of nitro switches nothing back on; the next chain does that in countVehicle.
    if (active) ActivateDraftParticles(false);
}

void PlayerBackwash::OnStartRunning() {
    ActivateDraftParticles(false);
    // Without this, the vehicle counted last before the new start could not be counted first after
    // it.
    lastHitCollider = nullptr;
}

// ---- rear effect ----------------------------------------------------------------------------

void PlayerBackwash::ActivateBackwashEffect() {
    // The left node is required, since without it no rear effect is shown; a missing right node
    // just leaves its slot empty.
    engine::GameObject* left = findBackwashNode(gameObject(), kLeftNode);
    if (!left) return;
    if (!fxSetUp) setUpEffects(*left);
    RaceStats* stats = engine::findRole<RaceStats>();
    if (!stats) return;
    // Min first, then max: a combo limit below 1 leaves the level below 0, with no effect.
    int level = currentBackwashFXLevel + 1;
    if (level < 0) level = 0;
    if (level > stats->MaxComboIndex() - 1) level = stats->MaxComboIndex() - 1;
    currentBackwashFXLevel = level;
    // Comes before the switch because startEffect appends to the list of playing effects.
    stopPlayingEffects();
    // Slot 0 is the left effect, slot 1 the right. From level -1 and a combo limit of 4,
    // successive vehicles give levels 0, 1, 2, 3 and 3: left, left, both, right, right.
    switch (level) {
        case 0:
        case 1:
            startEffect(0);
            break;
        case 2:
            startEffect(0);
            startEffect(1);
            break;
        case 3:
            startEffect(1);
            break;
        default:
            break;
    }
}

void PlayerBackwash::DeactivateBackwashEffect() {
    if (!fxSetUp || !findBackwashNode(gameObject(), kLeftNode)) return;
    // One below the first level, so the next counted vehicle starts at 0.
    currentBackwashFXLevel = -1;
    stopPlayingEffects();
}

void PlayerBackwash::setUpEffects(engine::GameObject& left) {
    // Set even if no effect could be made, so the set-up is not tried again for each vehicle.
    fxSetUp = true;
    currentFxCount = 0;
    backwashFX_type[0] = setUpEffect(left);
    engine::GameObject* right = findBackwashNode(gameObject(), kRightNode);
    backwashFX_type[1] = right ? setUpEffect(*right) : nullptr;
}

engine::ParticleSystem* PlayerBackwash::setUpEffect(engine::GameObject& node) {
    const engine::GameObject* tpl = backwashFx.get();
    if (!tpl) return nullptr;
    engine::GameObject* effect = nullptr;
    for (engine::GameObject* c : node.children()) {
        // An effect already under the node is reused instead of adding a second; matching the
        // start of the name accepts a copy with a suffix.
        if (!c->isDestroyed() && std::string_view(c->name()).starts_with(tpl->name())) {
            effect = c;
            break;
        }
    }
    if (!effect) effect = &engine().instantiate(*tpl, &node);
    effect->transform().setLocalPosition(Vector3G::zero);
    effect->transform().setLocalRotation(tpl->transform().localRotation());
    engine::ParticleSystem* ps = particlesOf(*effect);
    // Held still until startEffect plays it for a level.
    if (ps) ps->Stop();
    applyHorizontalOffset(*effect);
    return ps;
}

void PlayerBackwash::applyHorizontalOffset(engine::GameObject& effect) const {
    // Effects with other names keep the layout of their template.
    if (!std::string_view(effect.name()).starts_with(kOffsetEffect)) return;
    const RaceWorld* world = engine::findRole<RaceWorld>();
    float x = 0;
    // Without a world, -1 reaches the default and both halves go to x 0. An offset of 0.8 puts
    // fx_1 at 0.8 and fx_2 at -0.8, with y and z kept.
    switch (world ? world->CurrentWorld() : -1) {
        case 0:
            x = horizontalOffset1[0];
            break;
        case 1:
            x = horizontalOffset2[0];
            break;
        case 2:
            x = horizontalOffset3[0];
            break;
        default:
            break;
    }
    // The two halves sit symmetrically about the node.
    if (engine::GameObject* half = effect.findChild(kOffsetHalfLeft)) {
        Vector3G p = half->transform().localPosition();
        p.x = x;
        half->transform().setLocalPosition(p);
    }
    if (engine::GameObject* half = effect.findChild(kOffsetHalfRight)) {
        Vector3G p = half->transform().localPosition();
        p.x = -x;
        half->transform().setLocalPosition(p);
    }
}

void PlayerBackwash::stopPlayingEffects() {
    for (int i = 0; i < currentFxCount; ++i) {
        if (engine::ParticleSystem* ps = currentFxs[i].get()) {
            ps->Stop();
            ps->Clear();
        }
        currentFxs[i] = nullptr;
    }
    // startEffect fills from this index; left as it was, the list would fill up and further
    // effects would be refused.
    currentFxCount = 0;
}

void PlayerBackwash::startEffect(int slot) {
    engine::ParticleSystem* ps = backwashFX_type[slot].get();
    if (!ps || currentFxCount >= static_cast<int>(currentFxs.size())) return;
    ps->Play();
    currentFxs[currentFxCount++] = ps;
}

}  // namespace game
