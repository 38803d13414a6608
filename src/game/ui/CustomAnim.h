// A panel that leaves with an animation: GoBack raises the animator's "earn" flag and hides
// the given object half a second later.
#pragma once

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class UiAnimator;
}

namespace game {

class CustomAnim : public engine::Component {
  public:
    engine::Ref<engine::UiAnimator> anim;
    engine::Ref<engine::GameObject> parnetObj;

    void GoBack();
    void start() override;

  private:
    engine::Routine hideLater();
};

}  // namespace game
