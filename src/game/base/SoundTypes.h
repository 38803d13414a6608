// The sounds other parts of the game ask the sound manager and the car's sounds for.
#pragma once

namespace game {

enum class GeneralGameSounds {
    BackFromBoost = 0,
    RoadBlockSmash = 1,
    MissionCompleted = 2,
    TankFire = 3
};

// Interface sounds; only a click is heard while the game is paused.
enum class SFXType { Click = 0, Go = 1, Nitro = 2 };

// The car's own one-shots, asked for with "PlayPlayerSound".
enum class PlayerSoundsType { Hit = 0, Nitro = 1, Horn = 2, Dipper = 3 };

}  // namespace game
