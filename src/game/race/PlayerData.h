// One player car's record in the profile: its four upgrade levels, ownership and price.
#pragma once

#include "game/base/CarId.h"

namespace game {

class PlayerData {
  public:
    PlayerData(CarId carId, int acceleration, int maxSpeed, int resistance, int nitroSpeed,
               bool owned, int cost);
    PlayerData(int acceleration, int maxSpeed, int resistance, int nitroSpeed, int cost);

    CarId carId = CarId::Car_1;
    int acceleration = 0;
    int maxSpeed = 0;
    int resistance = 0;
    int nitroSpeed = 0;
    bool owned = false;
    int cost = 0;

    // The level for an upgrade index (0 acceleration, 1 top speed, 2 resistance, 3 nitro speed);
    // any other index gives acceleration.
    int GetStatAmountByIndex(int iIndex) const;
    // Marks the car owned and stores the profile.
    void BuyCar();
};

}  // namespace game
