// A plain world map until the real one comes: one button per world of the configuration,
// open worlds lead to the booster shop, locked ones say so. A button the layout has not bound
// is bound to its world on creation.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class StandInMapPage : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Button>> worldButtons;  // by world
    std::vector<engine::Ref<engine::Text>> worldLabels;
    static constexpr const char* kLockedLabel = "Locked";

    void BtnClickedPlay(int worldID);
    void awake() override;
    void onEnable() override;
};

}  // namespace game
