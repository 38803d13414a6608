// What the player car reads from the stored profile and records in it. The profile, a plain
// object that lives for the whole process, makes itself the current one when it is created.
#pragma once

#include "game/base/CarId.h"

namespace game {

class RaceProfile {
  public:
    virtual ~RaceProfile();

    // The profile in use, or null before there is one.
    static RaceProfile* Current();

    // Makes sure the car has its record before it is read.
    virtual void InitPlayerData(CarId carId) = 0;
    // Upgrade levels: 0 acceleration, 1 top speed, 2 resistance, 3 nitro speed.
    virtual int GetCarUpgradeValue(CarId carId, int upgradeId) const = 0;
    virtual bool AltBackwashActive() const = 0;
    virtual void SetBestMeters(int meters) = 0;

  protected:
    RaceProfile();
};

}  // namespace game
