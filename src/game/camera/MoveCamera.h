// Developer free camera: drag with the left button to look around, the right button to pan and
// the middle button to move forward and back. The further the drag, the faster the motion.
#pragma once

#include "engine/scene/Component.h"
#include "math/Vector3G.h"

namespace game {

class MoveCamera : public engine::Component {
  public:
    float turnSpeed = 4;
    float panSpeed = 4;
    float zoomSpeed = 4;
    Tessel::Vector3G mouseOrigin = Tessel::Vector3G::zero;
    bool isPanning = false;
    bool isRotating = false;
    bool isZooming = false;

    void update() override;
};

}  // namespace game
