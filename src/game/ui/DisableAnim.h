// Hides its own object when the animation it plays ends (the countdown and mission panels).
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class DisableAnim : public engine::Component {
  public:
    void EndAnim() { gameObject().setActive(false); }
    void EndAnimMission() { gameObject().setActive(false); }
    // Listens to the UiAnimator on its object: the end of its last state hides the object.
    void start() override;
};

}  // namespace game
