// One stat row of the garage: its title, ten step images showing how many upgrade steps the
// shown car has, and the upgrade control that buys the next step.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class UIGaragePage;

class GarageCarPowerData : public engine::Component {
  public:
    // What each row shows and upgrades, by row number (the upgrade id the profile takes).
    struct RowInfo {
        std::string_view title;
        std::string_view stat;  // the profile value the row raises
    };
    static constexpr std::array<RowInfo, 4> playerData{{{"Power", "acceleration"},
                                                        {"Speed", "top speed"},
                                                        {"Brake", "resistance"},
                                                        {"Nitro", "nitro speed"}}};

    engine::Ref<engine::Text> titleTxt;
    engine::Ref<engine::GameObject> parentObj;

    int Id() const { return _id; }
    int Progress() const { return _progress; }
    // Kept within 0 .. 10; step image k shows the row's filled look if k < steps, else the
    // empty one.
    void SetProgress(int value);
    const std::vector<engine::Ref<engine::Image>>& ProgressDots() const { return progressDots; }
    // One more step for the shown car: ignored at the top step, the purchase screen when the
    // coins are short.
    void IncrementValue();

    void awake() override;

  private:
    UIGaragePage* garage();

    // Taken on creation, from the row's place and its step images.
    std::vector<engine::Ref<engine::Image>> progressDots;
    int _id = 0;
    int _progress = 0;
    engine::Ref<UIGaragePage> garage_;
};

}  // namespace game
