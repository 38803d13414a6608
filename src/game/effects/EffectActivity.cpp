/*
 * Plays an effect and returns its object to the pool at a deadline. Both spawn events place the
 * object and, if it is active in the hierarchy, call startRelease, which sets the time that update
 * polls. Game over releases at once, and being disabled cancels the wait. These paths share the
 * pending flag in run_.
 */
#include "game/effects/EffectActivity.h"

#include "engine/app/RoleRef.h"
#include "engine/base/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/base/GameEvents.h"
#include "game/base/links/RacePools.h"

namespace game {

void EffectActivity::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::Spawn, &EffectActivity::Spawn);
    t.on(GameEvents::SpawnInPoint, &EffectActivity::SpawnInPoint);
    t.on(GameEvents::OnGameover, &EffectActivity::OnGameover);
}

void EffectActivity::awake() {
    particleSystem = gameObject().getComponent<engine::ParticleSystem>();
    if (engine::ParticleSystem* ps = particleSystem.get()) ps->Stop(true);
}

void EffectActivity::Spawn(const EffectSpawnParameters& p) {
    if (engine::Transform* at = p.SpawnTransform()) {
        transform().setPositionAndRotation(at->position() + p.SpawnOffset(), at->rotation());
        if (p.ParentToTransform()) gameObject().setParent(&at->gameObject());
    }
    // A pooled effect that is not shown only takes its place.
    if (!gameObject().activeInHierarchy()) return;
    if (engine::ParticleSystem* ps = particleSystem.get()) {
        // Particles left from the previous use are removed before the new burst.
        ps->Clear(true);
        ps->Play(true);
    }
    startRelease();
}

void EffectActivity::SpawnInPoint(const Tessel::Vector3G& point) {
    transform().setPosition(point);
    if (!gameObject().activeInHierarchy()) return;
    if (engine::ParticleSystem* ps = particleSystem.get()) ps->Play(true);
    startRelease();
}

void EffectActivity::OnGameover() {
    engine::Log::info("FREEING EFFECTS");
    run_->pending = false;
    release();
}

// Sets the deadline from the particles' length: a duration of 1.5 s gives a wait of 2 s, and no
// particle system gives the fixed 2 s.
void EffectActivity::startRelease() {
    ++played_;
    // A second spawn restarts the wait instead of releasing twice.
    const engine::ParticleSystem* ps = particleSystem.get();
    const float wait = ps ? ps->duration + kExtraWait : kNoParticlesWait;
    run_->releaseAt = engine().time().time() + wait;
    run_->pending = true;
}

void EffectActivity::update() {
    if (!run_->pending || engine().time().time() < run_->releaseAt) return;
    // Cleared before release, so the next update cannot release again even if no pool answers.
    run_->pending = false;
    if (engine::ParticleSystem* ps = particleSystem.get()) ps->Stop(true);
    release();
}

void EffectActivity::onDisable() {
    // Back in its pool: nothing left to release.
    run_->pending = false;
}

// With no RacePools in the scene the object stays where it is.
void EffectActivity::release() {
    // Going back deactivates the object.
    if (RacePools* pools = engine::findRole<RacePools>()) pools->EffectFinshed(gameObject());
}

}  // namespace game
