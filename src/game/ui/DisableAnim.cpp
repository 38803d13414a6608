#include "game/ui/DisableAnim.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/UiAnimator.h"

namespace game {

void DisableAnim::start() {
    engine::UiAnimator* animator = gameObject().getComponent<engine::UiAnimator>();
    if (!animator) return;
    // Held by reference: the animator may outlive this component.
    engine::Ref<DisableAnim> self(this);
    engine::Ref<engine::UiAnimator> anim(animator);
    animator->onStateEnd([self, anim](std::string_view state) {
        DisableAnim* d = self.get();
        engine::UiAnimator* a = anim.get();
        if (!d || !a || a->states.empty()) return;
        // The end of the animation is the end of its last state.
        if (state == a->states.back().name) d->EndAnim();
    });
}

}  // namespace game
