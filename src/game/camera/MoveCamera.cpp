/*
 * Turns mouse drags into camera motion. Each frame it updates the three button flags, measures the
 * drag from the point of the press as a fraction of the window, and applies the active motions.
 */
#include "game/camera/MoveCamera.h"

#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Transform.h"

namespace game {

using Tessel::Vector3G;

namespace {

// Window pixels to fractions of the screen, y up.
Vector3G moveCameraViewport(const engine::RenderWorld& r, float x, float y) {
    // A window size of 0 is replaced by 1 to avoid dividing by zero.
    const float w = r.screenWidth > 0 ? float(r.screenWidth) : 1.0f;
    const float h = r.screenHeight > 0 ? float(r.screenHeight) : 1.0f;
    return {x / w, 1 - y / h, 0};
}

}  // namespace

void MoveCamera::update() {
    const engine::Input& in = engine().input();
    const engine::ScreenPoint p = in.mousePosition();
    bool* flags[3] = {&isRotating, &isPanning, &isZooming};
    for (int b = 0; b < 3; ++b) {
        if (in.GetMouseButtonDown(b)) {
            // The three buttons share one origin, so pressing a second one restarts the drag of
            // the first.
            mouseOrigin = {p.x, p.y, 0};
            *flags[b] = true;
        }
        if (!in.GetMouseButton(b)) *flags[b] = false;
    }
    const engine::RenderWorld& r = engine().render();
    const Vector3G d =
        moveCameraViewport(r, p.x, p.y) - moveCameraViewport(r, mouseOrigin.x, mouseOrigin.y);
    engine::Transform& tr = transform();
    if (isRotating) {
        const Vector3G at = tr.position();
        tr.rotateAround(at, tr.right(), -d.y * turnSpeed);
        tr.rotateAround(at, Vector3G::up, d.x * turnSpeed);
    }
    // The step is per frame: a drag of 0.1 of the width at speed 4 moves 0.4 units each frame.
    if (isPanning) tr.translate({d.x * panSpeed, d.y * panSpeed, 0}, engine::Space::Self);
    if (isZooming) tr.translate(tr.forward() * (d.y * zoomSpeed), engine::Space::World);
}

}  // namespace game
