/*
 * Derives a mesh's normals and box from its lists, and marks the mesh changed on each edit so that
 * cached copies are renewed.
 */
#include "engine/render/Mesh.h"

namespace engine {

using Tessel::Vector3G;

void Mesh::clear() {
    vertices.clear();
    normals.clear();
    colors.clear();
    triangles.clear();
    bounds_ = Tessel::BoundsG();
    markChanged();
}

void Mesh::recalculateNormals() {
    markChanged();
    normals.assign(vertices.size(), Vector3G::zero);
    // One or two leftover indices at the end are ignored.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise seen from the front, as the road strips are built.
        const Vector3G n = Vector3G::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is added unnormalised: its length is twice the triangle's area, which
        // gives larger triangles more weight.
        normals[a] = normals[a] + n;
        normals[b] = normals[b] + n;
        normals[c] = normals[c] + n;
    }
    for (Vector3G& n : normals) {
        n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3G::up;
    }
}

void Mesh::recalculateBounds() {
    markChanged();
    if (vertices.empty()) {
        bounds_ = Tessel::BoundsG();
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Vector3G lo = vertices[0], hi = vertices[0];
    for (const Vector3G& v : vertices) {
        lo = Vector3G::min(lo, v);
        hi = Vector3G::max(hi, v);
    }
    bounds_ = Tessel::BoundsG::fromMinMax(lo, hi);
}

}  // namespace engine
