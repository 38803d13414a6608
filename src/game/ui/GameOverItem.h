// One row of the results: a title, a count and its coin value, both counted up from 0.
#pragma once

#include <array>
#include <string_view>

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

namespace game {

class GameOverItem : public engine::Component {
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
    int id = 0;  // the row's place among its siblings
    int currency = 0;

    void SetValue(int count);
    void SetValueMission_GameOver();
    void awake() override;

  private:
    engine::Routine countUp(engine::Ref<engine::Text> label, int target, int from);
};

}  // namespace game
