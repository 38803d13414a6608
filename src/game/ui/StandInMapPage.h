// A plain world map until the real one comes: one button per world of the configuration,
// open worlds lead to the booster shop, locked ones say so.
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
    void BtnClickedPlay(int worldID);
    void onEnable() override;
};

}  // namespace game
