#include "game/camera/RotationAround.h"

#include "engine/app/Engine.h"
#include "engine/scene/Transform.h"

namespace game {

using Tessel::Vector3G;

void RotationAround::awake() {
    originalABAngles = ABAngles;
}

void RotationAround::rotationStep(float dt) {
    engine::Transform& tr = transform();
    // Bring the pivot to the origin, turn, and put it back where the new rotation takes it.
    tr.translate(tr.rotation() * Pivot, engine::Space::World);
    const float step = speed * static_cast<float>(rotationDir) * dt;
    if (RotateX) tr.rotate(Vector3G::right, step, engine::Space::Self);
    if (RotateY) tr.rotate(Vector3G::up, step, engine::Space::Self);
    if (RotateZ) tr.rotate(Vector3G::forward, step, engine::Space::Self);
    tr.translate(-(tr.rotation() * Pivot), engine::Space::World);
}

void RotationAround::fixedUpdate() {
    const float dt = engine().time().fixedDeltaTime();
    if (type == RotationType::Loop) {
        rotationStep(dt);
        return;
    }
    if (ABAngles.empty()) return;
    rotationStep(dt);
    const Vector3G e = transform().localEulerAngles();
    const float a = RotateX ? e.x : RotateY ? e.y : RotateZ ? e.z : 0.0f;
    const float positive = ABAngles[0];
    // With one limit only, the negative side mirrors it.
    const float negative = ABAngles.size() > 1 ? ABAngles[1] : 360 - ABAngles[0];
    if ((a < 180 && a > positive) || (a > 180 && a < negative)) rotationDir = -rotationDir;
}

}  // namespace game
