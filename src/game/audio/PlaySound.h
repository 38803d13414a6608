// Plays the audio source on its own object whenever the object is shown, if sounds are on
// (a police car's siren).
#pragma once

#include "engine/scene/Component.h"

namespace game {

class PlaySound : public engine::Component {
  public:
    void onEnable() override;
};

}  // namespace game
