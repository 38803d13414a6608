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
    release();
}

void EffectActivity::startRelease() {
    ++played_;
    // A second spawn restarts the wait instead of releasing twice.
    stopRoutine(run_->pendingRelease);
    run_->pendingRelease =
        startRoutine(particleSystem ? releaseWithParticles() : releaseWithoutParticles());
}

engine::Routine EffectActivity::releaseWithParticles() {
    const engine::ParticleSystem* ps = particleSystem.get();
    co_await engine::WaitForSeconds{ps ? ps->duration : 0.0f};
    co_await engine::WaitForSeconds{kExtraWait};
    if (engine::ParticleSystem* live = particleSystem.get()) live->Stop(true);
    release();
}

engine::Routine EffectActivity::releaseWithoutParticles() {
    co_await engine::WaitForSeconds{kNoParticlesWait};
    release();
}

void EffectActivity::release() {
    // Going back deactivates the object, which ends the routine this may run in.
    if (RacePools* pools = engine::findRole<RacePools>()) pools->EffectFinshed(gameObject());
}

}  // namespace game
