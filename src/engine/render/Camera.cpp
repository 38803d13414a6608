#include "engine/render/Camera.h"

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"

namespace engine {

using Tessel::Matrix4x4G;
using Tessel::Vector3G;

Camera* Camera::main() {
    // The render world lists the enabled cameras of active objects; there are only a few, so
    // the renderer can ask every frame without walking the scene.
    Engine* e = Engine::current();
    if (!e) return nullptr;
    for (Camera* c : e->render().cameras()) {
        if (c->gameObject().compareTag("MainCamera")) return c;
    }
    return nullptr;
}

void Camera::onEnable() {
    engine().render().attach(*this);
}

void Camera::onDisable() {
    engine().render().detach(*this);
}

Vector3G Camera::screenToViewport(const ScreenPoint& p) const {
    const RenderWorld& r = engine().render();
    const float w = r.screenWidth > 0 ? float(r.screenWidth) : 1.0f;
    const float h = r.screenHeight > 0 ? float(r.screenHeight) : 1.0f;
    return {p.x / w, 1 - p.y / h, 0};
}

Matrix4x4G Camera::viewMatrix() const {
    return transform().worldToLocalMatrix();
}

Matrix4x4G Camera::projectionMatrix(float aspect) const {
    // Row-vector perspective for a camera that looks along its +z: clip w is the view depth.
    const float f = 1 / std::tan(fieldOfView * 0.5f * 3.14159265f / 180);
    const float n = nearClip, fa = farClip;
    Matrix4x4G m = Matrix4x4G::zero;
    m.set(0, 0, f / (aspect > 0 ? aspect : 1));
    m.set(1, 1, f);
    m.set(2, 2, (fa + n) / (fa - n));
    m.set(2, 3, 1);
    m.set(3, 2, 2 * n * fa / (n - fa));
    return m;
}

Vector3G Camera::worldToViewport(const Vector3G& p) const {
    const Vector3G v = viewMatrix().multiplyPoint3x4(p);
    const Matrix4x4G proj = projectionMatrix(engine().render().aspect());
    const Vector3G c = proj.multiplyPoint(v);
    return {0.5f * c.x + 0.5f, 0.5f * c.y + 0.5f, v.z};
}

}  // namespace engine
