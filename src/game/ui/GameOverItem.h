// One row of the results: a title, a count and its coin value, both counted up from 0.
#pragma once

#include <array>
#include <string_view>

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopyBase.h"

namespace engine {
class Text;
class Time;
}  // namespace engine

namespace game {

// What a row learns on creation and shows for one opening of the results.
struct GameOverItemRun {
    int id = 0;  // the row's place among its siblings
    int currency = 0;
    int count = 0;
    bool countsUp = false;  // the mission row shows its values at once
};

class GameOverItem : public engine::Component, public engine::ResetOnCopyBase<GameOverItemRun> {
  public:
    static constexpr float kCountUpSeconds = 1.5f;
    static constexpr int kRows = 6;
    static constexpr std::array<std::string_view, kRows> titles{
        "Checkpoints", "Distance",        "Overtakes",
        "High Speed",  "Coins Collected", "Mission Completed"};
    static constexpr std::array<int, kRows> reward{50, 10, 50, 50, 1, 1};

    engine::Ref<engine::Text> titleItem;
    engine::Ref<engine::Text> valueText;
    engine::Ref<engine::Text> valueCurrency;

    void SetValue(int count);
    void SetValueMission_GameOver();
    // Counts the row's values up again from 0; a row inactive in the scene does not count.
    void RestartCountUp();
    // Takes the row's number from its place among its siblings and writes its title. The
    // results page calls it too, as it collects its rows before they are created.
    void TakePlace();
    void awake() override;

    // Counts a label up from `from` to `target` over `seconds` of real frame time, so it goes
    // on while the race is paused; the label shows the integer part on the way.
    static engine::Routine CountUp(const engine::Time& time, engine::Ref<engine::Text> label,
                                   int target, int from, float seconds);
    // Writes a number into a label without allocating.
    static void WriteNumber(engine::Text* label, int value);

  private:
    engine::Routine countUp(engine::Ref<engine::Text> label, int target, int from);
};

}  // namespace game
