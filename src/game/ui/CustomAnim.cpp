#include "game/ui/CustomAnim.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/UiAnimator.h"

namespace game {

namespace {
constexpr float kHideAfterSeconds = 0.5f;
}

void CustomAnim::start() {
    if (!anim) anim = gameObject().getComponent<engine::UiAnimator>();
}

void CustomAnim::GoBack() {
    if (!anim) anim = gameObject().getComponent<engine::UiAnimator>();
    if (engine::UiAnimator* a = anim.get()) a->SetBool("earn", true);
    startRoutine(hideLater());
}

engine::Routine CustomAnim::hideLater() {
    // Menu time: the panel leaves on time while the race is paused too.
    co_await engine::WaitForSecondsRealtime{kHideAfterSeconds};
    if (parnetObj) parnetObj->setActive(false);
}

}  // namespace game
