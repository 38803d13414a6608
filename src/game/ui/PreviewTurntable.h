// Turns the garage's stage slowly about its own up axis, in real time, so the car on it shows
// every side even while the game's clock stands still.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/ResetOnCopy.h"
#include "math/QuaternionG.h"

namespace game {

class PreviewTurntable : public engine::Component {
  public:
    float degreesPerSecond = 18;

    // The turn so far, in degrees (0 .. 360).
    float Angle() const { return run_->angle; }

    void awake() override;
    void update() override;

  private:
    struct Runtime {
        // The stage's placement as built; the turn goes on top of it.
        Tessel::QuaternionG base = Tessel::QuaternionG::identity;
        float angle = 0;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
