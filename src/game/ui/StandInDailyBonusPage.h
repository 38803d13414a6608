// A plain daily bonus page until the real one comes: a note and a close button.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class StandInDailyBonusPage : public engine::Component {
  public:
    void OnClickClose() { gameObject().setActive(false); }
};

}  // namespace game
