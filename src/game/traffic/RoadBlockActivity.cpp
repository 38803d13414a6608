/*
 * Runs a road barrier from its placement to its return to the pool. It goes back once the player
 * is more than kLeftBehind past it, or when a collider tagged Player enters its trigger, which
 * also slows the car and sets off sound and effect. Both paths end in backToPool, whose broken
 * flag blocks them until onEnable clears it.
 */
#include "game/traffic/RoadBlockActivity.h"

#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/links/RaceEffects.h"
#include "game/base/links/RacePools.h"
#include "game/base/links/RaceSounds.h"
#include "game/vehicles/PlayerDynamics.h"
#include "math/Vector3G.h"

namespace game {

using Tessel::Vector3G;

// One count shared by all barriers, so enabling a barrier again does not reset it.
int RoadBlockActivity::barriersHit = 0;

// The share of forward speed the car keeps, not the share it loses: at High, a speed of 40 becomes
// 34.
float RoadBlockActivity::FactorOf(DamageLevel level) {
    switch (level) {
        case DamageLevel::Low:
            return 0.95f;
        case DamageLevel::Medium:
            return 0.9f;
        case DamageLevel::High:
            return 0.85f;
    }
    return 1;
}

void RoadBlockActivity::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnChangePlayerCar, &RoadBlockActivity::OnChangePlayerCar);
}

PlayerDynamics* RoadBlockActivity::findPlayer() {
    PlayerDynamics* p = player.get();
    // An inactive car is not accepted from the cache; the tag search then replaces it, possibly
    // with null, in which case the next call searches again.
    if (p && p->gameObject().activeInHierarchy()) return p;
    engine::GameObject* o = engine().findWithTag("Player");
    player = o ? o->getComponent<PlayerDynamics>() : nullptr;
    return player.get();
}

void RoadBlockActivity::OnChangePlayerCar() {
    // Without this reset findPlayer would keep returning the old car for as long as it is still
    // active.
    player.reset();
    findPlayer();
}

void RoadBlockActivity::awake() {
    findPlayer();
}

void RoadBlockActivity::onEnable() {
    broken = false;  // placed again: a whole barrier
}

void RoadBlockActivity::update() {
    if (broken) return;
    PlayerDynamics* p = findPlayer();
    if (!p) return;
    if (p->transform().position().z - transform().position().z > kLeftBehind) backToPool();
}

void RoadBlockActivity::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& car = other.gameObject();
    if (!car.compareTag("Player")) return;
    // A barrier breaks once, however many of the car's colliders enter in one step.
    if (broken) return;
    PlayerDynamics* p = findPlayer();
    engine::Rigidbody* body = p ? p->PlayerRigidbody() : other.attachedRigidbody();
    if (body) {
        const Vector3G v = body->velocity();
        // Slower or backward contacts leave the speed alone, and the sideways and vertical parts
        // are kept in either case.
        if (v.z > kMinHitSpeed) body->setVelocity({v.x, v.y, FactorOf(damageLevel) * v.z});
    }
    if (RaceSounds* sounds = engine::findRole<RaceSounds>())
        sounds->PlayGeneralGameSound(GeneralGameSounds::RoadBlockSmash);
    engine::GameObject& at = p ? p->gameObject() : car;
    if (RaceEffects* effects = engine::findRole<RaceEffects>())
        effects->RequestEffect(at, {0, kFxUp, kFxForward}, ObjectType::RoadBlockHitFx, true);
    ++barriersHit;
    backToPool();
}

void RoadBlockActivity::backToPool() {
    // Set before the pools are told, and even when there are none, so later updates and contacts
    // are ignored.
    broken = true;
    if (RacePools* pools = engine::findRole<RacePools>())
        pools->NotifyDestroyingParent(gameObject(), ObjectType::RoadBlocker);
}

}  // namespace game
