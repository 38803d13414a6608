#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"

namespace engine {

using Tessel::Vector3G;

const Mesh* MeshRenderer::mesh() const {
    return sharedMesh().get();
}

const std::shared_ptr<Mesh>& MeshRenderer::sharedMesh() const {
    static const std::shared_ptr<Mesh> kNoMesh;
    const MeshFilter* f = gameObject().getComponent<MeshFilter>();
    return f ? f->mesh : kNoMesh;
}

Tessel::BoundsG MeshRenderer::worldBounds() const {
    const Transform& t = gameObject().transform();
    const Mesh* m = mesh();
    if (!m || m->vertices.empty()) return Tessel::BoundsG(t.position(), Vector3G::zero);
    const Tessel::BoundsG& local = m->bounds();
    const Vector3G lo = local.min(), hi = local.max();
    const Tessel::Matrix4x4G& w = t.localToWorldMatrix();
    Vector3G first = w.multiplyPoint3x4(lo);
    Tessel::BoundsG box(first, Vector3G::zero);
    for (int i = 0; i < 8; ++i) {
        const Vector3G corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        box.encapsulate(w.multiplyPoint3x4(corner));
    }
    return box;
}

}  // namespace engine
