// A prop that turns about its own axes around a pivot point, continuously or swinging between
// two angles.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "math/Vector3G.h"

namespace game {

class RotationAround : public engine::Component {
  public:
    enum class RotationType { Loop = 0, ABClassic = 1 };

    RotationType type = RotationType::Loop;
    Tessel::Vector3G Pivot = Tessel::Vector3G::zero;  // in the object's own coordinates
    bool RotateX = true;
    bool RotateY = false;
    bool RotateZ = false;
    float speed = 45;  // degrees per second
    // [0]: limit on the positive side (below 180); [1]: on the negative side (above 180).
    std::vector<float> ABAngles;
    std::vector<float> originalABAngles;
    int initAngle = 0;
    int rotationDir = 1;

    void awake() override;
    void fixedUpdate() override;

  private:
    void rotationStep(float dt);
};

}  // namespace game
