/*
 * Holds a car's levels, hands them out by upgrade index, and on purchase has the profile store its
 * cars and then its coins.
 */
#include "game/race/PlayerData.h"

#include "game/race/PlayerDataPersistant.h"

namespace game {

PlayerData::PlayerData(CarId carId, int acceleration, int maxSpeed, int resistance, int nitroSpeed,
                       bool owned, int cost)
    : carId(carId),
      acceleration(acceleration),
      maxSpeed(maxSpeed),
      resistance(resistance),
      nitroSpeed(nitroSpeed),
      owned(owned),
      cost(cost) {}

// Leaves `carId` at Car_1 and `owned` at false, so the caller sets them for any other car.
PlayerData::PlayerData(int acceleration, int maxSpeed, int resistance, int nitroSpeed, int cost)
    : acceleration(acceleration),
      maxSpeed(maxSpeed),
      resistance(resistance),
      nitroSpeed(nitroSpeed),
      cost(cost) {}

int PlayerData::GetStatAmountByIndex(int iIndex) const {
    switch (iIndex) {
        case 1:
            return maxSpeed;
        case 2:
            return resistance;
        case 3:
            return nitroSpeed;
        default:
            return acceleration;
    }
}

void PlayerData::BuyCar() {
    owned = true;
    // A bought car is stored at once: the coins for it are already gone.
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    // SaveCars() writes from the profile's own records, so `owned` reaches the store only if this
    // object is one of them, not a copy.
    profile.SaveCars();
    profile.Save();
}

}  // namespace game
