/*
 * Finds the mesh through the object's MeshFilter on each call, so a swapped filter mesh is picked
 * up at once.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"

namespace engine {

using Tessel::Vector3G;

const Mesh* MeshRenderer::mesh() const {
    return sharedMesh().get();
}

const std::shared_ptr<Mesh>& MeshRenderer::sharedMesh() const {
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const std::shared_ptr<Mesh> kNoMesh;
    const MeshFilter* f = gameObject().getComponent<MeshFilter>();
    return f ? f->mesh : kNoMesh;
}

Tessel::BoundsG MeshRenderer::worldBounds() const {
    const Transform& t = gameObject().transform();
    const Mesh* m = mesh();
    if (!m || m->vertices.empty()) return Tessel::BoundsG(t.position(), Vector3G::zero);
    // Uses the mesh's stored box, which is current only after recalculateBounds().
    return t.localToWorldMatrix().transformBounds(m->bounds());
}

}  // namespace engine
