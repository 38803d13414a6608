#include "game/effects/TankOperation.h"

#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/events/Events.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/base/links/RaceEffects.h"
#include "game/base/links/RaceSounds.h"
#include "game/traffic/SpawnManager.h"

namespace game {

using Tessel::Vector3G;

void TankOperation::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::FireTank, &TankOperation::FireTank);
}

void TankOperation::start() {
    findHelpers();
    ActivateSnoutFx(false);
}

void TankOperation::onDisable() {
    // Hiding the car ends a pending shot; the next one must not wait for it.
    firing = false;
    snoutTimer = -1;
}

void TankOperation::findHelpers() {
    if (!spawnMan) spawnMan = engine::findRole<SpawnManager>();
    if (!camMan) camMan = engine().findWithTag("MainCamera");
}

void TankOperation::ActivateSnoutFx(bool active) {
    engine::GameObject* snout = tankSnout.get();
    if (!snout) return;
    snoutScale = kSnoutStartScale;
    snout->setActive(active);
    snoutTimer = active ? kSnoutSeconds : -1;
    // The flash starts at its first size, not at the one the last shot ended with.
    if (active) snout->transform().setLocalScale(Vector3G::one * snoutScale);
    if (engine::ParticleSystem* ps = tankSnoutParticles.get()) {
        if (active)
            ps->Play(true);
        else
            ps->Stop(true);
    }
}

float TankOperation::masterDeltaTime() const {
    TimeManager* tm = TimeManager::Existing();
    return tm ? tm->MasterSource().DeltaTime() : engine().time().deltaTime();
}

bool TankOperation::fireKeyDown() const {
    // F flashes the headlights, so the gun has G and the right shoulder button.
    const engine::Input& in = engine().input();
    return in.GetKeyDown(engine::Key::G) ||
           in.GetGamepadButtonDown(engine::GamepadButton::RightShoulder);
}

void TankOperation::update() {
    const float dt = masterDeltaTime();
    if (snoutTimer >= 0) {
        snoutTimer -= dt;
        if (snoutTimer < 0) {
            ActivateSnoutFx(false);
        } else {
            snoutScale += kSnoutGrowth * dt;
            if (engine::GameObject* snout = tankSnout.get())
                snout->transform().setLocalScale(Vector3G::one * snoutScale);
        }
    }
    if (fireKeyDown()) FireTank();
}

void TankOperation::FireTank() {
    if (firing) return;
    firing = true;
    ++shotsFired_;
    findHelpers();
    if (RaceSounds* sounds = engine::findRole<RaceSounds>())
        sounds->PlayGeneralGameSound(GeneralGameSounds::TankFire);
    if (engine::GameObject* cam = camMan.get())
        engine::send(cam, GameEvents::StartShakeCamera, kFireShake, engine::Delivery::Silent);
    ActivateSnoutFx(true);
    run_->shot = startRoutine(ShotRoutine());
}

engine::Routine TankOperation::ShotRoutine() {
    const Vector3G far{0, 0, FireShotDistance};
    Vector3G p = Vector3G::zero;
    Vector3G hitPoint = Vector3G::zero;
    bool hit = false;
    // The shot leaves the muzzle; a tank without one shoots from its own middle.
    engine::Transform& ray = tankSnout ? tankSnout->transform() : transform();
    if (SpawnManager* spawner = spawnMan.get())
        hit = spawner->ShotNearestTrafficVehicle(ray, p, FireShotDistance, &hitPoint);
    if (hit) ++shotsHit_;
    co_await engine::WaitForSeconds{kShotDelay};
    // The blast is heard where the shell lands.
    const Vector3G landed = hit ? p + hitPoint : transform().position() + far;
    if (RaceSounds* sounds = engine::findRole<RaceSounds>())
        sounds->PlayFxSoundInPosition(landed, ObjectType::TankCrack);
    if (RaceEffects* effects = engine::findRole<RaceEffects>()) {
        if (hit) {
            // Where the ray met the vehicle, as an offset from where the tank is now.
            effects->RequestEffect(gameObject(), p + hitPoint - transform().position(),
                                   ObjectType::CarExplosion, false);
        } else {
            effects->RequestEffect(gameObject(), far, ObjectType::CarExplosion, false);
            effects->RequestEffect(gameObject(), far + kCrackLift, ObjectType::TankCrack, false);
        }
    }
    firing = false;
}

}  // namespace game
