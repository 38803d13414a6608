// Infinite plane for ground and wall tests, picking and clipping.
// Points p on the plane satisfy dot(normal, p) + distance == 0; normal points to the positive side.
#pragma once

#include "math/Vector3G.h"

namespace Tessel {

struct PlaneG {
    Vector3G normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    // The ground plane y = 0, facing up.
    constexpr PlaneG() = default;
    // normal is normalized here; distance is taken as given.
    PlaneG(const Vector3G& inNormal, float inDistance)
        : normal(inNormal.normalized()), distance(inDistance) {}
    PlaneG(const Vector3G& inNormal, const Vector3G& point)
        : normal(inNormal.normalized()), distance(-Vector3G::dot(normal, point)) {}
    // Through three points, with normal cross(b - a, c - a): (0,0,0), (0,0,1), (1,0,0) faces +y.
    // Collinear points leave a zero normal.
    PlaneG(const Vector3G& a, const Vector3G& b, const Vector3G& c)
        : PlaneG(Vector3G::cross(b - a, c - a), a) {}

    // Signed: positive on the side the normal points to.
    constexpr float getDistanceToPoint(const Vector3G& p) const {
        return Vector3G::dot(normal, p) + distance;
    }
    // True on the positive side.
    constexpr bool getSide(const Vector3G& p) const { return getDistanceToPoint(p) > 0.0f; }

    constexpr Vector3G closestPointOnPlane(const Vector3G& p) const {
        return p - normal * getDistanceToPoint(p);
    }

    // Casts a ray from origin along direction (any length). On a hit in front of the origin
    // returns true with enter = distance to the hit. Returns false when the ray is parallel
    // (enter = 0) or the plane is behind the origin (enter is then negative).
    bool raycast(const Vector3G& origin, const Vector3G& direction, float& enter) const;
};

}  // namespace Tessel
