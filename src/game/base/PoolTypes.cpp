/*
 * Converts pooled object kinds to names and back, both ways through one table indexed by the
 * enum's value.
 */
#include "game/base/PoolTypes.h"

#include <array>

namespace game {

namespace {
// The order must follow ObjectType, since a name's position is its value: "Police" stands at 15.
constexpr std::array<std::string_view, 24> kNames = {
    "BonusCoin",      "BonusCoinSpecial",  "BonusMagnet",
    "BonusShield",    "BonusNitro",        "PickupNitro",
    "PickupCoins",    "PickupMagnet",      "PickupShield",
    "CarExplosion",   "Explosion",         "Smoke",
    "Sparks",         "FrontCollision",    "SideCollision",
    "Police",         "PoliceInterceptor", "Checkpoint",
    "RoadBlockHitFx", "RoadBlocker",       "TrafficVehicle",
    "BonusGallon",    "pickupGallon",      "TankCrack"};
}

std::string_view toString(ObjectType t) {
    const int i = static_cast<int>(t);
    return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[i] : std::string_view("Count");
}

// The match is exact, including case, and "Count" is not in the table, so it yields nullopt like
// an unknown name.
std::optional<ObjectType> objectTypeFromString(std::string_view s) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == s) return static_cast<ObjectType>(i);
    }
    return std::nullopt;
}

}  // namespace game
