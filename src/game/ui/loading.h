// A bar that fills by itself at a set speed and counts a percentage up to 100 beside it: a
// loading screen that has nothing real to follow.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class loading : public engine::Component {
  public:
    engine::Ref<engine::Image> _Fillamount;
    engine::Ref<engine::Text> _filltext;
    float _fillvalue = 0.5f;  // fill per second
    bool isstart = true;
    int amt = 0;

    void update() override;

  private:
    float fill_ = 0;  // the bar's fill when there is no bar
};

}  // namespace game
