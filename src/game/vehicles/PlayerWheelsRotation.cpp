/*
 * Turns the wheel each physics step by the distance the car covers divided by the wheel's radius.
 */
#include "game/vehicles/PlayerWheelsRotation.h"

#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/vehicles/PlayerDynamics.h"
#include "math/Vector3G.h"

namespace game {

namespace {
constexpr float kWheelRadToDeg = 57.29578f;
}

void PlayerWheelsRotation::start() {
    // A car assigned beforehand is kept; otherwise it is searched for from the parent upwards.
    if (playerRef) return;
    if (engine::GameObject* parent = gameObject().parent())
        playerRef = parent->getComponentInParent<PlayerDynamics>();
}

void PlayerWheelsRotation::fixedUpdate() {
    PlayerDynamics* car = playerRef.get();
    // A wheel without a size cannot roll: it would turn by an infinite angle.
    if (!car || wheelRadius <= 0) return;
    const float dt = engine().time().fixedDeltaTime();
    // At speed 20, a step of 0.02 and radius 0.4 this is 1 radian, about 57 degrees. Magnitude has
    // no sign, so the wheel never turns backwards.
    const float radians = dt * car->BodyVelocity().magnitude() / wheelRadius;
    transform().rotate(Tessel::Vector3G::right, radians * kWheelRadToDeg, engine::Space::Self);
}

}  // namespace game
