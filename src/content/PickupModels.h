// The looks of the pickups on the road: coin, special coin, magnet, shield, nitro bottle and
// fuel can, floating above the road with a sparkle, a soft glow and a faint shadow, added as
// named children of a pickup object. Its components and trigger are wired elsewhere.
#pragma once

#include <array>
#include <optional>

#include "game/base/PoolTypes.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content {

enum class PickupKind { Coin, SpecialCoin, Magnet, Shield, Nitro, Gallon };
inline constexpr std::array<PickupKind, 6> kPickupKinds = {
    PickupKind::Coin,   PickupKind::SpecialCoin, PickupKind::Magnet,
    PickupKind::Shield, PickupKind::Nitro,       PickupKind::Gallon};

namespace pickuppart {
inline constexpr const char* kModel = "Model";
inline constexpr const char* kSparkle = "Sparkle";  // loops while the pickup is shown
inline constexpr const char* kHalo = "Halo";
inline constexpr const char* kShadow = "Shadow";
}  // namespace pickuppart

// Height of the model's centre above the pickup object (which stands on the road).
inline constexpr float kPickupHeight = 1.0f;

// The pool a pickup belongs to, and the kind of a pickup pool (none for other pools).
game::ObjectType pickupPoolType(PickupKind kind);
std::optional<PickupKind> pickupKindFor(game::ObjectType type);

// Adds the model, facing the car coming along +z, as children of `pickup`.
void buildPickupModel(engine::Engine& engine, engine::GameObject& pickup, PickupKind kind);

}  // namespace content
