/*
 * Moves a pickup along the road, pulls coins to the player under a magnet, bobs it, and hands it
 * over when collected. While enabled it is listed in the spawn manager's bonusesList. PhysicsStep
 * does the motion in a fixed order: road speed, then magnet pull, then bobbing. onTriggerEnter
 * ends the pickup's turn by requesting an effect, broadcasting the bonus and notifying the pool.
 * The collected flag guards that path until onEnable or ResetBonus clears it.
 */
#include "game/pickups/BonusActivity.h"

#include <algorithm>
#include <cmath>

#include "engine/app/RoleRef.h"
#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/base/links/RaceEffects.h"
#include "game/base/links/RacePools.h"
#include "game/base/links/RaceRules.h"
#include "game/base/links/RaceWorld.h"
#include "game/track/LevelRoot.h"
#include "game/traffic/SpawnManager.h"
#include "game/traffic/SpawnableObjectType.h"
#include "game/vehicles/BonusData.h"
#include "game/vehicles/PlayerDynamics.h"
#include "math/GameUtils.h"

namespace game {

using Tessel::Vector3G;

namespace {
constexpr float kLaneScale = 8.75f;
constexpr float kSlowDownBelow = 80;  // km/h under the car's speed while it stops
// Share of the speed gap closed per second: a 0.01 s step closes 0.8 of it.
constexpr float kSlowDownGain = 80;
const Vector3G kEffectOffset{0, 1, 1.7f};

TimeSource* master() {
    TimeManager* tm = TimeManager::Existing();
    return tm ? &tm->MasterSource() : nullptr;
}

// Count stands for no effect, and onTriggerEnter then skips the request.
ObjectType effectFor(ObjectType kind) {
    switch (kind) {
        case ObjectType::BonusCoin:
        case ObjectType::BonusCoinSpecial:
            return ObjectType::PickupCoins;
        case ObjectType::BonusMagnet:
            return ObjectType::PickupMagnet;
        case ObjectType::BonusShield:
            return ObjectType::PickupShield;
        case ObjectType::BonusNitro:
            return ObjectType::PickupNitro;
        case ObjectType::BonusGallon:
            return ObjectType::pickupGallon;
        default:
            return ObjectType::Count;
    }
}
}  // namespace

void BonusActivity::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::ResetBonus, &BonusActivity::ResetBonus);
    t.on(GameEvents::OnChangePlayerCar, &BonusActivity::OnChangePlayerCar);
}

// With no player in the scene all three references become null, and PhysicsStep searches again on
// its next call.
void BonusActivity::findPlayer() {
    engine::GameObject* p = engine().findWithTag("Player");
    playerRef = p;
    playerRb = p ? p->getComponent<engine::Rigidbody>() : nullptr;
    playerKinematics = p ? p->getComponent<PlayerDynamics>() : nullptr;
}

void BonusActivity::awake() {
    findPlayer();
    rb = gameObject().getComponent<engine::Rigidbody>();
    spawnObjType = gameObject().getComponent<SpawnableObjectType>();
    spawnManager = engine::findRole<SpawnManager>();
}

void BonusActivity::onEnable() {
    collected = false;  // back from its pool: a new pickup
    // The search in awake may have found nothing, so each enabling tries again before joining the
    // list.
    if (!spawnManager) spawnManager = engine::findRole<SpawnManager>();
    if (SpawnManager* s = spawnManager.get()) s->bonusesList.Add(this);
}

void BonusActivity::onDisable() {
    if (SpawnManager* s = spawnManager.get()) s->bonusesList.Remove(this);
}

void BonusActivity::start() {
    // Height and time at the start are the base of the bobbing, which therefore begins at sine 0.
    startPosition = transform().localPosition();
    TimeSource* m = master();
    startTime = m ? static_cast<float>(m->TotalTime()) : 0.0f;
}

// Prepares the pickup for a lane: an entry of 2 in Lanes() puts x at 17.5. A lane index out of
// range keeps the current x, and the rest is still reset.
void BonusActivity::ResetBonus(int lane) {
    Vector3G p = transform().position();
    if (RaceWorld* world = engine::findRole<RaceWorld>()) {
        const std::vector<float>& lanes = world->Lanes();
        if (lane >= 0 && lane < static_cast<int>(lanes.size())) p.x = lanes[lane] * kLaneScale;
    }
    transform().setPosition(p);
    if (engine::Rigidbody* body = rb.get()) body->setPosition(p);
    isInRoadWorks = false;
    magnetActivated = false;
    activateSlowingDown = false;
    // Zero marks that no pull has begun; PhysicsStep tests for it before recording a start point.
    startMagnetPoint = Vector3G::zero;
    startMagnetTime = 0;
    collected = false;
}

void BonusActivity::SetIsInRoadWorks(bool value) {
    isInRoadWorks = value;
    if (value) {
        // PhysicsStep writes no velocity during road works, so without this the body would keep
        // its last speed.
        if (engine::Rigidbody* body = rb.get()) body->setVelocity(Vector3G::zero);
    }
}

void BonusActivity::OnChangePlayerCar() {
    findPlayer();
}

void BonusActivity::PhysicsStep() {
    if (!playerRef) findPlayer();
    engine::Rigidbody* body = rb.get();
    engine::Rigidbody* car = playerRb.get();
    PlayerDynamics* kin = playerKinematics.get();
    const float dt = engine().time().fixedDeltaTime();
    const float ms = Tessel::GameUtils::ToMetersPerSecs;

    if (!isInRoadWorks && body) {
        const float pv = car ? car->velocity().z : 0.0f;
        float vz = bonusSpeed * ms;
        if (activateSlowingDown) {
            // Example: behind a car at 30 m/s the target is about 7.8 m/s, since 80 km/h is about
            // 22.2 m/s. The floor of 0 keeps the pickup from reversing.
            const float target = std::max(0.0f, pv - kSlowDownBelow * ms);
            const float v = body->velocity().z;
            // A step longer than 1/80 s would overshoot the target, below 0 behind a slow car
            // (backwards, into it); such a step lands on the target instead.
            vz = v + std::min(1.0f, dt * kSlowDownGain) * (target - v);
        }
        body->setVelocity({0, 0, vz});
        if (activateSlowingDown) {
            // Slowing ends once the car is at least as fast as both the pickup's present speed and
            // its normal one.
            if (pv >= vz && pv >= bonusSpeed * ms) activateSlowingDown = false;
        } else if (kin && (kin->PlayerIsDead() || kin->PlayerIsStopping())) {
            // The velocity for this step is already set, so slowing shows from the next step.
            activateSlowingDown = true;
        }
    }

    SpawnableObjectType* kind = spawnObjType.get();
    const bool coin =
        kind && (kind->type == ObjectType::BonusCoin || kind->type == ObjectType::BonusCoinSpecial);
    RaceRules* rules = engine::findRole<RaceRules>();
    // magnetActivated lets a coin already being pulled carry on after the magnet runs out, as long
    // as it stays within magnetRadius.
    if (coin && car && ((rules && rules->IsMagnetActive()) || magnetActivated)) {
        const Vector3G here = transform().position();
        const Vector3G target = car->position();
        if (Vector3G::distance(here, target) < magnetRadius) {
            magnetActivated = true;
            const float now = static_cast<float>(engine().time().time());
            // The start is recorded once, while the target is the car's position now, so the coin
            // still meets a moving car when f reaches 1. With a duration of 0.5 s, 0.2 s in gives
            // f = 0.4.
            if (startMagnetPoint == Vector3G::zero) {
                startMagnetPoint = here;
                startMagnetTime = now;
            }
            const float f =
                std::clamp((now - startMagnetTime) / magnetMovementDuration, 0.0f, 1.0f);
            const Vector3G p = Vector3G::lerp(startMagnetPoint, target, f);
            transform().setPosition(p);
            if (body) body->setPosition(p);
        }
    }

    if (verticalSpeed != 0) {
        // Only the height bobs: a pooled pickup keeps the place and speed it was given.
        TimeSource* m = master();
        const float t = m ? static_cast<float>(m->TotalTime()) : 0.0f;
        Vector3G p = transform().localPosition();
        // Computed from the base height and not added to the last one, so no error builds up.
        // Coming last, it replaces the height the magnet pull gave.
        p.y = startPosition.y + verticalDistance * std::sin((t - startTime) * verticalSpeed);
        transform().setLocalPosition(p);
    }
}

void BonusActivity::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    if (!o.compareTag("Player") && !o.compareTag("BonusSpecialTrigger")) return;
    // Two collectors entering in one step take the pickup once.
    if (collected) return;
    collected = true;
    SpawnableObjectType* kind = spawnObjType.get();
    // A pickup without a type component counts as a plain coin.
    const ObjectType t = kind ? kind->type : ObjectType::BonusCoin;
    const ObjectType fx = effectFor(t);
    if (fx != ObjectType::Count) {
        if (RaceEffects* e = engine::findRole<RaceEffects>()) {
            e->RequestEffect(o, kEffectOffset, fx, true);
        }
    }
    LevelRoot* root = LevelRoot::Existing();
    engine::broadcast(root ? &root->gameObject() : nullptr, GameEvents::OnBonusCollected,
                      BonusData{t, coinsGiven});
    // An object outside the pools is left in place, with collected still set so it cannot be taken
    // again until it is reset or re-enabled.
    if (!nonPoolObject) {
        if (RacePools* pools = engine::findRole<RacePools>()) {
            pools->NotifyDestroyingParent(gameObject(), t);
        }
    }
}

}  // namespace game
