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

template <class F>
void forEachSystem(ParticleSystem& root, bool withChildren, F&& f) {
    f(root);
    if (!withChildren) return;
    std::vector<ParticleSystem*> below;
    root.gameObject().getComponentsInChildren(below, true);
    for (ParticleSystem* p : below)
        if (p != &root) f(*p);
}

}  // namespace

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Renderer(other),
      duration(other.duration),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      startLifetime(other.startLifetime),
      startSpeed(other.startSpeed),
      startSize(other.startSize),
      startColor(other.startColor),
      endColor(other.endColor),
      endSizeFactor(other.endSizeFactor),
      gravityModifier(other.gravityModifier),
      maxParticles(other.maxParticles),
      worldSpace(other.worldSpace),
      rateOverTime(other.rateOverTime),
      bursts(other.bursts),
      shape(other.shape),
      shapeAngle(other.shapeAngle),
      shapeRadius(other.shapeRadius),
      shapeBox(other.shapeBox),
      blend(other.blend) {}

void ParticleSystem::awake() {
    particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
    // Effects draw from a generator of their own: whether a flame is on screen must not change
    // what the game's own draws (traffic, pickups) come out as.
    random_.setSeed(engine().random().seed() ^ std::hash<std::string>{}(gameObject().name()));
}

void ParticleSystem::onEnable() {
    Renderer::onEnable();
    // Every time the object is shown, as a pooled or toggled effect expects.
    if (playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
    forEachSystem(*this, withChildren, [](ParticleSystem& p) {
        if (!p.playing_ || !p.emitting_) {
            p.time_ = 0;
            p.emitDebt_ = 0;
            p.nextBurst_ = 0;
        }
        p.playing_ = true;
        p.emitting_ = true;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    forEachSystem(*this, withChildren, [](ParticleSystem& p) { p.emitting_ = false; });
}

void ParticleSystem::Clear(bool withChildren) {
    forEachSystem(*this, withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

bool ParticleSystem::isEmitting() const {
    return playing_ && emitting_;
}

void ParticleSystem::onDisable() {
    // A hidden effect shows nothing when it comes back.
    particles_.clear();
    playing_ = emitting_ = false;
    Renderer::onDisable();
}

void ParticleSystem::emit(int count) {
    Random& rnd = random_;
    const Tessel::Matrix4x4G& w = transform().localToWorldMatrix();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Vector3G pos = Vector3G::zero;
        Vector3G dir = Vector3G::forward;
        switch (shape) {
            case Shape::Point:
                break;
            case Shape::Cone: {
                const float a = rnd.range(0.0f, 2 * 3.14159265f);
                const float r = std::sqrt(rnd.value());
                const float spread = std::tan(shapeAngle * kDegToRad);
                pos = {std::cos(a) * r * shapeRadius, std::sin(a) * r * shapeRadius, 0};
                dir = Vector3G(std::cos(a) * r * spread, std::sin(a) * r * spread, 1).normalized();
                break;
            }
            case Shape::Sphere: {
                float x, y, z;
                rnd.onUnitSphere(x, y, z);
                dir = {x, y, z};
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
        p.velocity = (worldSpace ? w.multiplyVector(dir).normalized() : dir) * startSpeed;
        p.lifetime = std::max(startLifetime, 1e-3f);
        p.size = startSize;
        particles_.push_back(p);
    }
}

void ParticleSystem::update() {
    if (!playing_) return;
    const float dt = engine().time().deltaTime();
    if (dt <= 0) return;
    // Age and move what is alive.
    const Vector3G gravity = Vector3G(0, -9.81f, 0) * gravityModifier;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        time_ += dt;
        emitDebt_ += rateOverTime * dt;
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        emit(n);
        for (; nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_; ++nextBurst_)
            emit(bursts[nextBurst_].count);
        if (time_ >= duration) {
            if (loop) {
                time_ = std::fmod(time_, std::max(duration, 1e-3f));
                nextBurst_ = 0;
            } else {
                emitting_ = false;
            }
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

Tessel::BoundsG ParticleSystem::worldBounds() const {
    const Tessel::Matrix4x4G& w = transform().localToWorldMatrix();
    if (particles_.empty()) return Tessel::BoundsG(transform().position(), Vector3G::zero);
    Vector3G first =
        worldSpace ? particles_[0].position : w.multiplyPoint3x4(particles_[0].position);
    Tessel::BoundsG box(first, Vector3G::zero);
    for (const Particle& p : particles_)
        box.encapsulate(worldSpace ? p.position : w.multiplyPoint3x4(p.position));
    box.expand(startSize * std::max(1.0f, endSizeFactor));
    return box;
}

}  // namespace engine
