/*
 * Runs particle effects on the CPU. Play() raises the playing and emitting flags, update() then
 * ages and moves the live particles, emits new ones through emit(), and drops the playing flag
 * once emission has stopped and the last particle is gone. All of this state sits in run_, while
 * the public fields are read afresh as particles are made. Stop() only ends emission and
 * onDisable() wipes everything, so an effect shown again starts from nothing.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

using Tessel::Vector3G;

namespace {

constexpr float kDegToRad = 3.14159265f / 180;

// The systems of an object and of everything below it, inactive ones too, depth first; walked
// in place, since pooled effects play and stop every time they show.
template <class F>
void forEachSystemIn(GameObject& o, const ParticleSystem& root, F& f) {
    for (size_t i = 0; i < o.componentCount(); ++i) {
        Component* c = o.component(i);
        if (c->isDestroyed()) continue;
        // The walk begins at the root's own object, so the root turns up again here; it is skipped
        // because forEachSystem() has already called f on it. Other systems on that same object
        // are still visited.
        if (auto* p = dynamic_cast<ParticleSystem*>(c); p && p != &root) f(*p);
    }
    for (GameObject* child : o.children())
        forEachSystemIn(*child, root, f);
}

template <class F>
void forEachSystem(ParticleSystem& root, bool withChildren, F&& f) {
    f(root);
    if (withChildren) forEachSystemIn(root.gameObject(), root, f);
}

}  // namespace

void ParticleSystem::awake() {
    // A negative maxParticles reserves nothing, and emit() then adds nothing either.
    run_->particles.reserve(static_cast<size_t>(std::max(0, maxParticles)));
    // Effects draw from a generator of their own: whether a flame is on screen must not change
    // what the game's own draws (traffic, pickups) come out as.
    run_->random.setSeed(engine().random().seed() ^ std::hash<std::string>{}(gameObject().name()));
}

void ParticleSystem::onEnable() {
    Renderer::onEnable();
    // Every time the object is shown, as a pooled or toggled effect expects.
    if (playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
    forEachSystem(*this, withChildren, [](ParticleSystem& p) {
        Runtime& r = *p.run_;
        // A system still emitting keeps its place in the cycle. One that was stopped starts a new
        // cycle, and any particles still alive from before stay.
        if (!r.playing || !r.emitting) {
            r.time = 0;
            r.emitDebt = 0;
            r.nextBurst = 0;
        }
        r.playing = true;
        r.emitting = true;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    forEachSystem(*this, withChildren, [](ParticleSystem& p) { p.run_->emitting = false; });
}

void ParticleSystem::Clear(bool withChildren) {
    forEachSystem(*this, withChildren, [](ParticleSystem& p) { p.run_->particles.clear(); });
}

bool ParticleSystem::isEmitting() const {
    return run_->playing && run_->emitting;
}

void ParticleSystem::onDisable() {
    // A hidden effect shows nothing when it comes back.
    run_->particles.clear();
    // With both flags down, the next Play() starts a new cycle instead of carrying on with the old
    // one.
    run_->playing = run_->emitting = false;
    Renderer::onDisable();
}

void ParticleSystem::emit(int count) {
    Random& rnd = run_->random;
    const Tessel::Matrix4x4G& w = transform().localToWorldMatrix();
    // The cap is tested before each particle, so a large burst fills the remaining room and the
    // rest is dropped, not owed.
    for (int i = 0; i < count && static_cast<int>(run_->particles.size()) < maxParticles; ++i) {
        Vector3G pos = Vector3G::zero;
        Vector3G dir = Vector3G::forward;
        switch (shape) {
            case Shape::Point:
                break;
            case Shape::Cone: {
                const float a = rnd.range(0.0f, 2 * 3.14159265f);
                // Area grows with the square of the radius, so the square root spreads particles
                // evenly over the disc instead of crowding the middle.
                const float r = std::sqrt(rnd.value());
                const float spread = std::tan(shapeAngle * kDegToRad);
                pos = {std::cos(a) * r * shapeRadius, std::sin(a) * r * shapeRadius, 0};
                // The same a and r set place and direction: a particle at the centre goes straight
                // along +z, one on the rim leans out by the full shapeAngle.
                dir = Vector3G(std::cos(a) * r * spread, std::sin(a) * r * spread, 1).normalized();
                break;
            }
            case Shape::Sphere: {
                float x, y, z;
                rnd.onUnitSphere(x, y, z);
                dir = {x, y, z};
                // The cube root does for the volume what the square root does for the disc: a draw
                // of 0.125 lands at half the radius.
                pos = dir * (shapeRadius * std::cbrt(rnd.value()));
                break;
            }
            case Shape::Box:
                pos = {rnd.range(-0.5f, 0.5f) * shapeBox.x, rnd.range(-0.5f, 0.5f) * shapeBox.y,
                       rnd.range(-0.5f, 0.5f) * shapeBox.z};
                break;
        }
        Particle p;
        p.position = worldSpace ? w.multiplyPoint3x4(pos) : pos;
        // Normalised after the transform, so the object's scale does not alter startSpeed.
        p.velocity = (worldSpace ? w.multiplyVector(dir).normalized() : dir) * startSpeed;
        p.lifetime = std::max(startLifetime, 1e-3f);
        p.size = startSize;
        run_->particles.push_back(p);
    }
}

void ParticleSystem::update() {
    Runtime& r = *run_;
    if (!r.playing) return;
    const float dt = engine().time().deltaTime();
    if (dt <= 0) return;
    // Age and move what is alive.
    const Vector3G gravity = Vector3G(0, -9.81f, 0) * gravityModifier;
    for (Particle& p : r.particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Done before emission, so new particles start this frame at age 0 and unmoved.
    std::erase_if(r.particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (r.emitting) {
        r.time += dt;
        r.emitDebt += rateOverTime * dt;
        // Whole particles are emitted and the fraction is carried over: at 10 per second and steps
        // of 0.25 s the debt is 2.5, giving 2, then 0.5 + 2.5, giving 3.
        const int n = static_cast<int>(r.emitDebt);
        r.emitDebt -= static_cast<float>(n);
        emit(n);
        // Bursts must be listed by rising time, since the scan stops at the first one not yet due.
        for (; r.nextBurst < bursts.size() && bursts[r.nextBurst].time <= r.time; ++r.nextBurst)
            emit(bursts[r.nextBurst].count);
        if (r.time >= duration) {
            if (loop) {
                // Keeps the overshoot so that cycles do not drift: 1.1 s into a 1 s cycle becomes
                // 0.1 s. The floor avoids a division by zero.
                r.time = std::fmod(r.time, std::max(duration, 1e-3f));
                r.nextBurst = 0;
            } else {
                r.emitting = false;
            }
        }
    }
    if (!r.emitting && r.particles.empty()) r.playing = false;
}

Tessel::BoundsG ParticleSystem::worldBounds() const {
    const Tessel::Matrix4x4G& w = transform().localToWorldMatrix();
    const std::vector<Particle>& live = run_->particles;
    if (live.empty()) return Tessel::BoundsG(transform().position(), Vector3G::zero);
    // Starting from a live particle keeps the origin out of the box.
    Vector3G first = worldSpace ? live[0].position : w.multiplyPoint3x4(live[0].position);
    Tessel::BoundsG box(first, Vector3G::zero);
    for (const Particle& p : live)
        box.encapsulate(worldSpace ? p.position : w.multiplyPoint3x4(p.position));
    // Positions are centres, so the box grows by the larger of the start and end size: 0.5 with a
    // factor of 2 adds 1.
    box.expand(startSize * std::max(1.0f, endSizeFactor));
    return box;
}

}  // namespace engine
