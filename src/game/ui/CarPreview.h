// One car on the garage's stage: shown while it is the selected car, and dropped into place
// each time it appears.
#pragma once

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"

namespace game {

class CarPreview : public engine::Component {
  public:
    // Where the drop starts, above the stage, and how long it takes (engine frame time).
    static constexpr float kDropHeight = 2;
    static constexpr float kDropSeconds = 0.2f;

    void SetActive(bool state);
    void onEnable() override;

  private:
    engine::Routine MovePos();
};

}  // namespace game
