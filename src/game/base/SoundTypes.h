// The sounds other parts of the game ask the sound manager for.
#pragma once

namespace game {

enum class GeneralGameSounds {
    BackFromBoost = 0,
    RoadBlockSmash = 1,
    MissionCompleted = 2,
    TankFire = 3
};

enum class SFXType { Click = 0, Go = 1, Nitro = 2, Explosion = 3, Backwash = 4, TankCrack = 5 };

}  // namespace game
