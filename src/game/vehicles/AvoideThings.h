// Keeps a fast body from passing through thin colliders between two physics steps: the path it
// travelled is checked with a ray, and the body is put back in front of what it would have
// passed.
#pragma once

#include "engine/physics/Layers.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "math/Vector3G.h"

namespace engine {
class Rigidbody;
}

namespace game {

class AvoideThings : public engine::Component {
  public:
    int layerMask = engine::Layers::kDefaultRaycastMask;
    float skinWidth = 0.1f;
    float minimumExtent = 0;
    float partialExtent = 0;
    float sqrMinimumExtent = 0;
    Tessel::Vector3G previousPosition = Tessel::Vector3G::zero;
    engine::Ref<engine::Rigidbody> myRigidbody;

    void OnBallRespawn(const Tessel::Vector3G& lastShotPosition) {
        previousPosition = lastShotPosition;
    }

    void awake() override;
    void fixedUpdate() override;
};

}  // namespace game
