// Where an ambience begins: once the player car passes the block this sits on, the named sky
// material becomes the sky and the environment lighting is worked out again. Placed on the
// start block of each ambience, so the sky changes with the road.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class SkyZone : public engine::Component {
  public:
    std::string skyMaterial;

    static void registerEvents(engine::EventTable& t);
    // A placed block arms its zone again.
    void OnMove();
    void update() override;
    bool passed() const { return passed_; }

  private:
    engine::Ref<engine::GameObject> player_;
    bool passed_ = false;
};

}  // namespace game
