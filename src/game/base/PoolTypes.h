// The kinds of pooled objects and a pool description: which templates, how many copies.
// Shared by the object pools, the spawner, the pickups and the configuration asset.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class ObjectType {
    BonusCoin = 0,
    BonusCoinSpecial = 1,
    BonusMagnet = 2,
    BonusShield = 3,
    BonusNitro = 4,
    PickupNitro = 5,
    PickupCoins = 6,
    PickupMagnet = 7,
    PickupShield = 8,
    CarExplosion = 9,
    Explosion = 10,
    Smoke = 11,
    Sparks = 12,
    FrontCollision = 13,
    SideCollision = 14,
    Police = 15,
    PoliceInterceptor = 16,
    Checkpoint = 17,
    RoadBlockHitFx = 18,
    RoadBlocker = 19,
    TrafficVehicle = 20,
    BonusGallon = 21,
    pickupGallon = 22,
    TankCrack = 23,
    Count = 24
};

std::string_view toString(ObjectType t);
// The five road bonuses: coins, special coins, magnet, shield, nitro.
constexpr bool isBonusType(ObjectType t) {
    return static_cast<int>(t) >= 0 &&
           static_cast<int>(t) <= static_cast<int>(ObjectType::BonusNitro);
}
std::optional<ObjectType> objectTypeFromString(std::string_view s);

// Templates are named; they are looked up among the engine's templates when a pool is made.
struct PoolData {
    ObjectType objType = ObjectType::TrafficVehicle;
    std::vector<std::string> obj_Prefab;
    int quantity = 3;
};

}  // namespace game
