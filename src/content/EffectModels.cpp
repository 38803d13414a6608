#include "content/EffectModels.h"

#include <vector>

#include "engine/app/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "math/QuaternionG.h"

namespace content {

using engine::BlendMode;
using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using Tessel::Vector3G;
using Shape = engine::ParticleSystem::Shape;

namespace {

// One particle system of an effect: `bursts` bursts of `count` particles, `gap` seconds apart.
// A layer other than the first may be turned (`euler`) to emit elsewhere than the effect's +z,
// and lifted; turned layers take no gravity, which would act in their own turned frame.
struct EffectLayer {
    const char* name;
    Shape shape = Shape::Sphere;
    float radius = 0.2f;
    Vector3G box{1, 1, 1};
    float angle = 15;
    Vector3G euler = Vector3G::zero;
    float lift = 0;  // a layer other than the first may start higher up
    int count = 1;
    int bursts = 1;
    float gap = 0;
    float speed = 0;
    float lifetime = 0.3f;
    float size = 0.5f;
    float endSize = 1;  // as a factor of the start size
    float gravity = 0;
    Color start;
    Color end{1, 1, 1, 0};
    BlendMode blend = BlendMode::Additive;
};

// The first layer goes on the effect's own object, whose duration the pool waits for.
// World-space effects stay where they burst; the others follow what they are attached to.
struct EffectRecipe {
    float duration;
    bool worldSpace;
    std::vector<EffectLayer> layers;
};

// Turns emission along +z into emission in the horizontal plane (with a wide cone) or up.
const Vector3G kEffectUp{-90, 0, 0};

EffectLayer effectFlash(float size, float lifetime, const Color& color) {
    return {.name = "Flash",
            .shape = Shape::Point,
            .lifetime = lifetime,
            .size = size,
            .endSize = 1.3f,
            .start = color,
            .end = {color.r, color.g * 0.6f, color.b * 0.4f, 0}};
}

EffectLayer effectSparks(int count, float speed, float lifetime, float size, const Color& hot,
                         const Color& cool) {
    return {.name = "Sparks",
            .radius = 0.15f,
            .count = count,
            .speed = speed,
            .lifetime = lifetime,
            .size = size,
            .endSize = 0.5f,
            .gravity = 1.2f,
            .start = hot,
            .end = cool};
}

// Smoke billowing up from the burst in a wide cone (turned upwards, so not a first layer).
EffectLayer effectSmoke(float size, int count, int bursts, float lifetime, const Color& color) {
    return {.name = "Smoke",
            .shape = Shape::Cone,
            .radius = size * 0.4f,
            .angle = 55,
            .euler = kEffectUp,
            .count = count,
            .bursts = bursts,
            .gap = 0.15f,
            .speed = 1.2f + size * 0.4f,
            .lifetime = lifetime,
            .size = size,
            .endSize = 2.6f,
            .start = color,
            .end = {color.r + 0.25f, color.g + 0.25f, color.b + 0.25f, 0},
            .blend = BlendMode::Alpha};
}

EffectLayer effectFire(float radius, int count, float speed, float lifetime, float size) {
    return {.name = "Fire",
            .radius = radius,
            .count = count,
            .speed = speed,
            .lifetime = lifetime,
            .size = size,
            .endSize = 2.1f,
            .gravity = -0.2f,
            .start = {1.0f, 0.85f, 0.3f, 1},
            .end = {1.0f, 0.2f, 0.02f, 0}};
}

constexpr Color kEffectSparkHot{1.0f, 0.92f, 0.45f, 1};
constexpr Color kEffectSparkCool{1.0f, 0.35f, 0.05f, 0};
constexpr Color kEffectWhiteHot{1.0f, 1.0f, 0.85f, 1};
constexpr Color kEffectWhiteCool{1.0f, 0.75f, 0.2f, 0};
constexpr Color kEffectDarkSmoke{0.16f, 0.14f, 0.13f, 0.85f};

// An explosion may be asked for on the road itself: the sparks burst there, the fireball and
// the smoke above it, so that the road does not cut them off.
EffectRecipe effectExplosion(bool big) {
    const float k = big ? 2.0f : 1.0f;
    EffectLayer sparks = effectSparks(big ? 30 : 14, 9 * (big ? 1.5f : 1.0f), 0.55f, 0.2f,
                                      {1.0f, 0.7f, 0.25f, 1}, {0.9f, 0.3f, 0.05f, 0});
    sparks.gravity = 1.5f;
    EffectLayer fire = effectFire(0.35f * k, big ? 22 : 18, 3.6f * k, 0.45f + 0.1f * k, k);
    // Many big additive puffs burn out to white; the bigger blast is drawn a little thinner.
    fire.start.a = big ? 0.8f : 1.0f;
    fire.shape = Shape::Cone;
    fire.angle = 75;
    fire.euler = kEffectUp;
    fire.lift = 0.5f * k;
    EffectLayer flash = effectFlash(big ? 5.0f : 3.5f, 0.15f + 0.05f * k, {1.0f, 0.9f, 0.6f, 0.9f});
    flash.lift = fire.lift;
    EffectLayer smoke =
        effectSmoke(1.1f * k, big ? 10 : 8, big ? 3 : 2, 1.0f + 0.2f * k, kEffectDarkSmoke);
    smoke.lift = 0.8f * k;
    EffectRecipe r{big ? 1.5f : 1.0f, big, {sparks, fire, flash, smoke}};
    if (big) {
        // A flat shock ring along the road.
        r.layers.push_back({.name = "Ring",
                            .shape = Shape::Cone,
                            .radius = 0.6f,
                            .angle = 88,
                            .euler = kEffectUp,
                            .lift = 0.4f,
                            .count = 24,
                            .speed = 10,
                            .lifetime = 0.35f,
                            .size = 0.9f,
                            .endSize = 1.5f,
                            .start = {1.0f, 0.8f, 0.5f, 0.8f},
                            .end = {1.0f, 0.4f, 0.1f, 0}});
    }
    return r;
}

EffectRecipe effectCollision(bool side) {
    EffectLayer sparks = effectSparks(side ? 20 : 30, side ? 5.0f : 6.0f, side ? 0.3f : 0.35f,
                                      0.22f, kEffectWhiteHot, kEffectWhiteCool);
    sparks.gravity = 1;
    EffectRecipe r{0.6f, false, {sparks, effectFlash(side ? 1.8f : 2.6f, 0.12f, kEffectWhiteHot)}};
    if (side) {
        // Sparks streaming back along the flank that scrapes.
        r.layers.push_back({.name = "Scrape",
                            .shape = Shape::Box,
                            .box = {0.1f, 0.5f, 1.2f},
                            .euler = {0, 180, 0},
                            .count = 6,
                            .bursts = 4,
                            .gap = 0.05f,
                            .speed = 8,
                            .lifetime = 0.25f,
                            .size = 0.16f,
                            .start = kEffectWhiteHot,
                            .end = kEffectWhiteCool});
    }
    return r;
}

// A pickup's flash in its colour: a puff of sparkles and a ring spreading round the car.
EffectRecipe effectPickup(const Color& c) {
    const Color clear{c.r, c.g, c.b, 0};
    const Color light{c.r * 0.5f + 0.5f, c.g * 0.5f + 0.5f, c.b * 0.5f + 0.5f, 1};
    return {0.8f,
            false,
            {{.name = "Burst",
              .radius = 0.3f,
              .count = 16,
              .speed = 3,
              .lifetime = 0.5f,
              .size = 0.3f,
              .endSize = 0.4f,
              .gravity = -0.1f,
              .start = light,
              .end = clear},
             {.name = "Ring",
              .shape = Shape::Cone,
              .radius = 0.3f,
              .angle = 88,
              .euler = kEffectUp,
              .count = 20,
              .speed = 5,
              .lifetime = 0.4f,
              .size = 0.35f,
              .endSize = 0.6f,
              .start = c,
              .end = clear},
             effectFlash(2.4f, 0.25f, {c.r, c.g, c.b, 0.7f})}};
}

// Bits of a road barrier flying off the car, in the barrier's orange and white.
EffectRecipe effectBarrierDebris() {
    EffectLayer chunks =
        effectSparks(20, 8, 0.6f, 0.35f, {1.0f, 0.5f, 0.1f, 1}, {0.95f, 0.95f, 0.95f, 0});
    chunks.name = "Debris";
    chunks.gravity = 1.5f;
    chunks.endSize = 0.6f;
    chunks.blend = BlendMode::Alpha;
    return {0.8f,
            false,
            {chunks, effectSmoke(0.9f, 6, 1, 0.7f, {0.5f, 0.5f, 0.5f, 0.6f}),
             effectFlash(1.8f, 0.1f, kEffectWhiteHot)}};
}

// A shell landing on the road: clods, a flash and dust thrown up that falls back (the effect
// bursts in the world frame, so the turned dust keeps its gravity).
EffectRecipe effectTankCrack() {
    EffectLayer chunks =
        effectSparks(14, 7, 0.6f, 0.2f, {0.3f, 0.22f, 0.15f, 1}, {0.3f, 0.22f, 0.15f, 0});
    chunks.name = "Chunks";
    chunks.gravity = 1.6f;
    chunks.blend = BlendMode::Alpha;
    EffectLayer flash = effectFlash(4, 0.15f, {1.0f, 0.85f, 0.5f, 1});
    flash.lift = 0.6f;
    EffectLayer dust = effectSmoke(1.2f, 16, 1, 0.8f, {0.55f, 0.5f, 0.42f, 0.8f});
    dust.name = "Dust";
    dust.angle = 50;
    dust.speed = 4;
    dust.gravity = 0.3f;
    dust.endSize = 2.5f;
    dust.lift = 0.3f;
    return {1.0f, true, {chunks, flash, dust}};
}

EffectRecipe effectSmokeOnly() {
    EffectLayer puffs = effectSmoke(1.1f, 5, 4, 1.1f, {0.36f, 0.36f, 0.38f, 0.9f});
    puffs.shape = Shape::Sphere;
    puffs.euler = Vector3G::zero;
    puffs.radius = 0.35f;
    puffs.speed = 0.3f;
    puffs.gravity = -0.25f;
    return {1.2f, false, {puffs}};
}

EffectRecipe effectRecipe(EffectKind kind) {
    switch (kind) {
        case EffectKind::Sparks:
            return {0.5f,
                    true,
                    {effectSparks(30, 8, 0.45f, 0.22f, kEffectSparkHot, kEffectSparkCool),
                     effectFlash(1.4f, 0.12f, {1.0f, 0.95f, 0.7f, 1})}};
        case EffectKind::Smoke:
            return effectSmokeOnly();
        case EffectKind::Explosion:
            return effectExplosion(false);
        case EffectKind::CarExplosion:
            return effectExplosion(true);
        case EffectKind::FrontCollision:
            return effectCollision(false);
        case EffectKind::SideCollision:
            return effectCollision(true);
        case EffectKind::PickupCoins:
            return effectPickup({1.0f, 0.85f, 0.25f, 1});
        case EffectKind::PickupMagnet:
            return effectPickup({1.0f, 0.2f, 0.15f, 1});
        case EffectKind::PickupShield:
            return effectPickup({0.3f, 0.55f, 1.0f, 1});
        case EffectKind::PickupNitro:
            return effectPickup({0.2f, 0.95f, 1.0f, 1});
        case EffectKind::PickupGallon:
            return effectPickup({0.3f, 1.0f, 0.35f, 1});
        case EffectKind::RoadBlockHit:
            return effectBarrierDebris();
        case EffectKind::TankCrack:
            break;
    }
    return effectTankCrack();
}

void effectApply(ParticleSystem& p, const EffectLayer& l, const EffectRecipe& r) {
    p.duration = r.duration;
    p.loop = false;
    p.playOnAwake = false;
    p.worldSpace = r.worldSpace;
    p.rateOverTime = 0;
    p.bursts.clear();
    for (int i = 0; i < l.bursts; ++i)
        p.bursts.push_back({l.gap * static_cast<float>(i), l.count});
    p.maxParticles = l.count * l.bursts;
    p.shape = l.shape;
    p.shapeRadius = l.radius;
    p.shapeBox = l.box;
    p.shapeAngle = l.angle;
    p.startSpeed = l.speed;
    p.startLifetime = l.lifetime;
    p.startSize = l.size;
    p.endSizeFactor = l.endSize;
    p.gravityModifier = l.euler == Vector3G::zero || r.worldSpace ? l.gravity : 0;
    p.startColor = l.start;
    p.endColor = l.end;
    p.blend = l.blend;
}

}  // namespace

game::ObjectType effectPoolType(EffectKind kind) {
    using game::ObjectType;
    switch (kind) {
        case EffectKind::Sparks:
            return ObjectType::Sparks;
        case EffectKind::Smoke:
            return ObjectType::Smoke;
        case EffectKind::Explosion:
            return ObjectType::Explosion;
        case EffectKind::CarExplosion:
            return ObjectType::CarExplosion;
        case EffectKind::FrontCollision:
            return ObjectType::FrontCollision;
        case EffectKind::SideCollision:
            return ObjectType::SideCollision;
        case EffectKind::PickupCoins:
            return ObjectType::PickupCoins;
        case EffectKind::PickupMagnet:
            return ObjectType::PickupMagnet;
        case EffectKind::PickupShield:
            return ObjectType::PickupShield;
        case EffectKind::PickupNitro:
            return ObjectType::PickupNitro;
        case EffectKind::PickupGallon:
            return ObjectType::pickupGallon;
        case EffectKind::RoadBlockHit:
            return ObjectType::RoadBlockHitFx;
        case EffectKind::TankCrack:
            break;
    }
    return ObjectType::TankCrack;
}

std::optional<EffectKind> effectKindFor(game::ObjectType type) {
    for (EffectKind k : kEffectKinds) {
        if (effectPoolType(k) == type) return k;
    }
    return std::nullopt;
}

void buildEffect(engine::Engine& engine, GameObject& effect, EffectKind kind) {
    const EffectRecipe recipe = effectRecipe(kind);
    for (size_t i = 0; i < recipe.layers.size(); ++i) {
        const EffectLayer& layer = recipe.layers[i];
        GameObject* o = &effect;
        if (i > 0) {
            o = &engine.createObject(layer.name, &effect);
            o->transform().setLocalPosition({0, layer.lift, 0});
            o->transform().setLocalRotation(Tessel::QuaternionG::euler(layer.euler));
        }
        effectApply(o->addComponent<ParticleSystem>(), layer, recipe);
    }
}

}  // namespace content
