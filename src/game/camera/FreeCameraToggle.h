// Developer switch between the chase camera and the free camera (key F2): while the free camera
// is on, the camera's state machine stands still so nothing else moves the camera.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class FreeCameraToggle : public engine::Component {
  public:
    bool freeCamera = false;

    void Toggle();
    void update() override;
};

}  // namespace game
