// Unit quaternion for orientations and rotations of cars, camera and track pieces.
// A positive angle about +y turns +z towards +x (angleAxis(90, up) * forward == right).
#pragma once

#include "math/Vector3G.h"

namespace Tessel {

struct QuaternionG {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // Defaults to identity: an all-zero quaternion is not a rotation.
    constexpr QuaternionG() = default;
    constexpr QuaternionG(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const QuaternionG identity;

    // Rotation of `degrees` about axis (normalized here); a zero axis gives identity.
    static QuaternionG angleAxis(float degrees, const Vector3G& axis);

    // Rotation by z degrees about z, then x about x, then y about y: euler = qy * qx * qz.
    static QuaternionG euler(float xDegrees, float yDegrees, float zDegrees);
    static QuaternionG euler(const Vector3G& degrees) {
        return euler(degrees.x, degrees.y, degrees.z);
    }

    // The angles euler() would need to build this rotation, each in [0, 360). At x = 90 or 270
    // (gimbal lock) z is reported as 0 and folded into y.
    Vector3G eulerAngles() const;

    // Shortest rotation taking direction `from` onto direction `to`.
    static QuaternionG fromToRotation(const Vector3G& from, const Vector3G& to);

    // Rotation whose +z points along forward and whose +y is as close to up as possible.
    // A zero forward gives identity; an up parallel to forward is replaced by some perpendicular.
    static QuaternionG lookRotation(const Vector3G& forward, const Vector3G& up = Vector3G::up);

    // Rotation taking +x, +y, +z onto the given orthonormal right-handed axes.
    static QuaternionG fromAxes(const Vector3G& xAxis, const Vector3G& yAxis,
                                const Vector3G& zAxis);

    constexpr QuaternionG conjugate() const { return {-x, -y, -z, w}; }
    // Works for non-unit quaternions too; a zero quaternion gives identity.
    QuaternionG inverse() const;

    QuaternionG normalized() const;
    void normalize() { *this = normalized(); }

    static constexpr float dot(const QuaternionG& a, const QuaternionG& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // Angle in degrees (0..180) of the rotation taking a to b.
    static float angle(const QuaternionG& a, const QuaternionG& b);

    // Spherical interpolation along the shortest arc; t clamped to [0, 1].
    static QuaternionG slerp(const QuaternionG& a, const QuaternionG& b, float t);
    static QuaternionG slerpUnclamped(const QuaternionG& a, const QuaternionG& b, float t);
    // Normalized linear interpolation along the shortest arc; cheaper than slerp. t clamped.
    static QuaternionG lerp(const QuaternionG& a, const QuaternionG& b, float t);

    // Turns from towards to by at most maxDegreesDelta, never past it.
    static QuaternionG rotateTowards(const QuaternionG& from, const QuaternionG& to,
                                     float maxDegreesDelta);

    // True when a and b are the same rotation within tolerance per component (q and -q are the
    // same rotation).
    static bool approximately(const QuaternionG& a, const QuaternionG& b,
                              float tolerance = MathG::Epsilon);

    // Exact component comparison.
    friend constexpr bool operator==(const QuaternionG&, const QuaternionG&) = default;

    // Composition: (a * b) * v == a * (b * v), i.e. b is applied first.
    friend constexpr QuaternionG operator*(const QuaternionG& a, const QuaternionG& b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }

    // Rotates v (q assumed unit length).
    friend constexpr Vector3G operator*(const QuaternionG& q, const Vector3G& v) {
        // v' = v + 2w (u x v) + 2 u x (u x v), with u the vector part.
        const Vector3G u{q.x, q.y, q.z};
        const Vector3G t = Vector3G::cross(u, v) * 2.0f;
        return v + t * q.w + Vector3G::cross(u, t);
    }
};

inline constexpr QuaternionG QuaternionG::identity{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace Tessel
