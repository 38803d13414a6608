/*
 * Measures the collider at creation, then tests the last move in each fixed step. The ray is cast
 * just for moves longer than the thinnest half size, compared as squares to spare a root.
 */
#include "game/vehicles/AvoideThings.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace game {

using Tessel::Vector3G;

void AvoideThings::awake() {
    myRigidbody = gameObject().getComponent<engine::Rigidbody>();
    previousPosition = myRigidbody ? myRigidbody->position() : transform().position();
    if (auto* c = gameObject().getComponent<engine::Collider>()) {
        const Vector3G e = c->bounds().extents;
        minimumExtent = std::min({e.x, e.y, e.z});
    }
    // Half size 0.5 with skin 0.1 gives 0.45, so a hit 10 units along the path puts the body at
    // 9.55, slightly into the surface.
    partialExtent = minimumExtent * (1 - skinWidth);
    sqrMinimumExtent = minimumExtent * minimumExtent;
}

// After the bodies move: runs as a fixed update, so it checks the path of the step before.
void AvoideThings::fixedUpdate() {
    engine::Rigidbody* body = myRigidbody.get();
    if (!body) return;
    const Vector3G position = body->position();
    const Vector3G m = position - previousPosition;
    const float sqr = m.sqrMagnitude();
    if (sqr > sqrMinimumExtent) {
        const float length = std::sqrt(sqr);
        engine::RaycastHit hit;
        if (engine().physics().Raycast(previousPosition, m, hit, length, layerMask)) {
            body->setPosition(hit.point - (m / length) * partialExtent);
        }
    }
    // Read back from the body, so the next path starts at the corrected position.
    previousPosition = body->position();
}

}  // namespace game
