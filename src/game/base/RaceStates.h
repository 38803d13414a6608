// The race controller's states and the run counters it keeps, named where the race's parts
// can use them without the race controller itself.
#pragma once

namespace game {

enum class GameplayStates {
    Start = 0,
    Paused = 1,
    Racing = 2,
    GameOver = 3,
    ReadyToRace = 4,
    Offgame = 5
};
enum class RunParameters { Backwash = 0, MaxCombo = 1, HitsCount = 2, Booster = 3 };

}  // namespace game
