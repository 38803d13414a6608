// The start countdown: counts 3, 2, 1 and "GO!" over its label in real time, each number
// popping in, then hides its panel.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class CountdownLabel : public engine::Component {
  public:
    static constexpr float kStepSeconds = 1;
    static constexpr float kGoSeconds = 0.8f;

    engine::Ref<engine::Text> label;
    engine::Ref<engine::GameObject> panel;  // hidden at the end; empty: its own object

    void onEnable() override;
    void update() override;

  private:
    void show(int step);
    double startedAt_ = 0;
    int shown_ = -1;
};

}  // namespace game
