// Billboard particles: emitted over time and in bursts from a shape, moved by speed and
// gravity, fading and shrinking over their life. Play, Stop and Clear act on the particle
// systems below too unless told otherwise. Simulated in scaled time, headless as well, so tests
// can count particles; drawn as camera-facing quads in a window.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ResetOnCopy.h"
#include "math/Vector3G.h"

namespace engine {

class ParticleSystem : public Renderer {
  public:
    enum class Shape { Point, Cone, Sphere, Box };
    struct Burst {
        float time = 0;  // seconds into the cycle
        int count = 1;
    };
    struct Particle {
        Tessel::Vector3G position;  // world space
        Tessel::Vector3G velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
    };

    // Main module.
    float duration = 1;  // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = false;
    float startLifetime = 1;
    float startSpeed = 5;
    float startSize = 0.5f;
    Color startColor;
    Color endColor{1, 1, 1, 0};  // colour at the end of a particle's life
    float endSizeFactor = 1;     // size at the end of life, as a factor of the start size
    float gravityModifier = 0;   // times 9.81 downwards
    int maxParticles = 200;
    // Local: particles follow the object; world: they stay where they were emitted.
    bool worldSpace = true;
    // Emission.
    float rateOverTime = 10;  // particles per second
    std::vector<Burst> bursts;
    // Shape, in the object's own frame, emitting along its +z.
    Shape shape = Shape::Cone;
    float shapeAngle = 15;  // cone half-angle, degrees
    float shapeRadius = 0.2f;
    Tessel::Vector3G shapeBox{1, 1, 1};
    BlendMode blend = BlendMode::Additive;

    void Play(bool withChildren = true);
    // Stops emitting; live particles finish their lives.
    void Stop(bool withChildren = true);
    // Removes every live particle.
    void Clear(bool withChildren = true);
    bool isPlaying() const { return run_->playing; }
    bool isEmitting() const;
    size_t particleCount() const { return run_->particles.size(); }
    const std::vector<Particle>& particles() const { return run_->particles; }
    // Seconds into the current cycle.
    float time() const { return run_->time; }

    Tessel::BoundsG worldBounds() const override;

    void awake() override;
    void onEnable() override;
    void update() override;
    void onDisable() override;

  private:
    void emit(int count);

    // A copy of a playing system starts stopped and empty.
    struct Runtime {
        Random random{1};  // seeded on awake
        std::vector<Particle> particles;
        bool playing = false;
        bool emitting = false;
        float time = 0;
        float emitDebt = 0;
        size_t nextBurst = 0;
    };
    ResetOnCopy<Runtime> run_;
};

}  // namespace engine
