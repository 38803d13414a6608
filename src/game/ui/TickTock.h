// One digit of the HUD's odometer.
#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

namespace game {

class TickTock : public engine::Component {
  public:
    engine::Ref<engine::Text> text;
    void SetValue(std::string_view value);
};

}  // namespace game
