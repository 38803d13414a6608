// The light bar of a police car: its red and blue lamps take turns to glow bright.
#pragma once

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Billboard;
}

namespace game {

class PoliceLights : public engine::Component {
  public:
    engine::Ref<engine::Billboard> redLamp, blueLamp;
    engine::Color red{1, 0.08f, 0.05f, 1};
    engine::Color blue{0.1f, 0.25f, 1, 1};
    float flashTime = 0.25f;  // seconds each lamp stays bright
    float dimLevel = 0.15f;   // brightness of the lamp that waits its turn

    bool RedIsBright() const { return redBright; }

    void onEnable() override;
    void update() override;

  private:
    void apply();

    float timer = 0;
    bool redBright = true;
};

}  // namespace game
