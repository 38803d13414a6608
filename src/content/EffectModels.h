// The particle effects the pools hand out: sparks, smoke, explosions, the flashes of a contact
// on the player car and of a pickup, barrier debris and the tank's blast. Each is one burst that
// plays once, on the object itself with layers below it, and is over soon after its duration.
#pragma once

#include <array>
#include <optional>

#include "game/base/PoolTypes.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content {

enum class EffectKind {
    Sparks,
    Smoke,
    Explosion,
    CarExplosion,
    FrontCollision,
    SideCollision,
    PickupCoins,
    PickupMagnet,
    PickupShield,
    PickupNitro,
    PickupGallon,
    RoadBlockHit,
    TankCrack,
};
inline constexpr std::array<EffectKind, 13> kEffectKinds = {
    EffectKind::Sparks,       EffectKind::Smoke,          EffectKind::Explosion,
    EffectKind::CarExplosion, EffectKind::FrontCollision, EffectKind::SideCollision,
    EffectKind::PickupCoins,  EffectKind::PickupMagnet,   EffectKind::PickupShield,
    EffectKind::PickupNitro,  EffectKind::PickupGallon,   EffectKind::RoadBlockHit,
    EffectKind::TankCrack};

// The pool an effect belongs to, and the effect of an effect pool (none for other pools).
game::ObjectType effectPoolType(EffectKind kind);
std::optional<EffectKind> effectKindFor(game::ObjectType type);

// Puts the effect's particle system on `effect` itself (not playing, not looping), its other
// layers on children that play with it.
void buildEffect(engine::Engine& engine, engine::GameObject& effect, EffectKind kind);

}  // namespace content
