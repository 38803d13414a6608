// The eye the scene is drawn from: its object's placement, a vertical field of view and clip
// planes. The camera on the object tagged "MainCamera" draws the frame.
#pragma once

#include "engine/scene/Component.h"
#include "math/Matrix4x4G.h"
#include "math/Vector3G.h"

namespace engine {

struct ScreenPoint;

class Camera : public Component {
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;

    // The enabled camera on the active object tagged "MainCamera", else null.
    static Camera* main();

    // Window pixels (origin top left) to viewport fractions (origin bottom left, 1 at the top
    // right), as x, y and 0.
    Tessel::Vector3G screenToViewport(const ScreenPoint& p) const;
    // World point to viewport fractions; z is the distance in front of the camera.
    Tessel::Vector3G worldToViewport(const Tessel::Vector3G& p) const;

    // Row-vector matrices as the math library uses them (world -> view -> clip).
    Tessel::Matrix4x4G viewMatrix() const;
    Tessel::Matrix4x4G projectionMatrix(float aspect) const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
