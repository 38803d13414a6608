#include "math/AngleAxisG.h"

#include <cmath>

namespace Tessel {

AngleAxisG AngleAxisG::fromQuaternion(const QuaternionG& rotation) {
    QuaternionG q = rotation.normalized();
    // Take the hemisphere with w >= 0 so the angle is the short way round.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    const Vector3G v{q.x, q.y, q.z};
    const float s = v.magnitude();
    if (s <= 1e-7f) return {};
    // atan2 of the half-angle's sine and cosine stays accurate for small angles.
    return {2.0f * std::atan2(s, q.w) * MathG::ToDegrees, v / s};
}

}  // namespace Tessel
