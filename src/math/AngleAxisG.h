// A rotation as an angle in degrees about an axis, for editing and debug display.
// Converts to and from QuaternionG.
#pragma once

#include "math/QuaternionG.h"
#include "math/Vector3G.h"

namespace Tessel {

struct AngleAxisG {
    float angle = 0.0f;  // degrees
    Vector3G axis{0.0f, 1.0f, 0.0f};

    constexpr AngleAxisG() = default;
    constexpr AngleAxisG(float degrees, const Vector3G& inAxis) : angle(degrees), axis(inAxis) {}

    QuaternionG toQuaternion() const { return QuaternionG::angleAxis(angle, axis); }

    // Angle in [0, 180] with a unit axis (q and -q give the same result). For no rotation the
    // angle is 0 and the axis is up.
    static AngleAxisG fromQuaternion(const QuaternionG& q);
};

}  // namespace Tessel
