#include "game/ui/PreviewTurntable.h"

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"

namespace game {

void PreviewTurntable::awake() {
    run_->base = transform().localRotation();
}

void PreviewTurntable::update() {
    // Kept as an angle, not multiplied in every frame: no drift however long the page shows.
    const float step = degreesPerSecond * engine().time().unscaledDeltaTime();
    run_->angle = std::fmod(run_->angle + step, 360.0f);
    if (run_->angle < 0) run_->angle += 360.0f;
    transform().setLocalRotation(run_->base *
                                 Tessel::QuaternionG::angleAxis(run_->angle, Tessel::Vector3G::up));
}

}  // namespace game
