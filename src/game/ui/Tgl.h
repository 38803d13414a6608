// A toggle's image: shows its "on" or "off" sprite (and colour); options and pause use them
// for the input modes and the sound switches.
#pragma once

#include <string>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
}

namespace game {

class Tgl : public engine::Component {
  public:
    engine::Ref<engine::Image> image;  // empty: the image on its own object
    std::string offSprite = "toggle_off";
    std::string onSprite = "toggle_on";
    engine::Color offColor{0.25f, 0.27f, 0.32f, 1};
    engine::Color onColor{1, 0.78f, 0.1f, 1};

    void SetOn(bool on);
    bool IsOn() const { return on_; }

  private:
    bool on_ = false;
};

}  // namespace game
