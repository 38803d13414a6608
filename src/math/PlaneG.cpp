/*
 * Solves the ray-plane intersection from the origin's signed distance and the direction's slope
 * along the normal.
 */
#include "math/PlaneG.h"

namespace Tessel {

bool PlaneG::raycast(const Vector3G& origin, const Vector3G& direction, float& enter) const {
    // Unit length makes enter a true distance; a zero direction counts as parallel.
    const Vector3G dir = direction.normalized();
    const float along = Vector3G::dot(dir, normal);
    if (MathG::abs(along) <= MathG::Epsilon) {
        enter = 0.0f;
        return false;
    }
    enter = -getDistanceToPoint(origin) / along;
    return enter > 0.0f;
}

}  // namespace Tessel
