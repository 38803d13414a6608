/*
 * Drops the car onto the stage: each enabling starts MovePos, which lowers the local position in a
 * straight line to zero.
 */
#include "game/ui/CarPreview.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"

namespace game {

void CarPreview::SetActive(bool state) {
    gameObject().setActive(state);
}

void CarPreview::onEnable() {
    startRoutine(MovePos());
}

engine::Routine CarPreview::MovePos() {
    const Tessel::Vector3G start{0, kDropHeight, 0};
    transform().setLocalPosition(start);
    float elapsed = 0;
    while (elapsed < kDropSeconds) {
        co_await engine::NextFrame{};
        elapsed += engine().time().deltaTime();
        // Capped at 1 so a long frame cannot carry the car below the stage. At 0.1 s t is 0.5 and
        // the height is 1.
        const float t = std::min(elapsed / kDropSeconds, 1.0f);
        transform().setLocalPosition(start * (1 - t));
    }
    // Exactly on the stage, whatever the last step's rounding.
    transform().setLocalPosition(Tessel::Vector3G::zero);
}

}  // namespace game
