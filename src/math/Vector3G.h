// 3D vector for positions, directions, velocities and scales.
// Axes: +x right, +y up, +z forward. Angles are in degrees.
#pragma once

#include <cmath>

#include "math/MathG.h"

namespace Tessel {

struct Vector3G {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3G() = default;
    constexpr Vector3G(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static const Vector3G zero;
    static const Vector3G one;
    static const Vector3G up;
    static const Vector3G down;
    static const Vector3G forward;
    static const Vector3G back;
    static const Vector3G right;
    static const Vector3G left;

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }

    // Unit vector in the same direction; vectors shorter than Epsilon come back as zero rather
    // than as noise blown up to unit length.
    Vector3G normalized() const {
        const float m = magnitude();
        if (m <= MathG::Epsilon) return {};
        return {x / m, y / m, z / m};
    }
    void normalize() { *this = normalized(); }

    constexpr Vector3G operator-() const { return {-x, -y, -z}; }
    constexpr Vector3G& operator+=(const Vector3G& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3G& operator-=(const Vector3G& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3G& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3G& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    friend constexpr Vector3G operator+(Vector3G a, const Vector3G& b) { return a += b; }
    friend constexpr Vector3G operator-(Vector3G a, const Vector3G& b) { return a -= b; }
    friend constexpr Vector3G operator*(Vector3G v, float s) { return v *= s; }
    friend constexpr Vector3G operator*(float s, Vector3G v) { return v *= s; }
    friend constexpr Vector3G operator/(Vector3G v, float s) { return v /= s; }

    // Exact comparison; use approximately() for computed values.
    friend constexpr bool operator==(const Vector3G&, const Vector3G&) = default;

    static constexpr bool approximately(const Vector3G& a, const Vector3G& b,
                                        float tolerance = MathG::Epsilon) {
        return (a - b).sqrMagnitude() <= tolerance * tolerance;
    }

    static constexpr float dot(const Vector3G& a, const Vector3G& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }

    // Standard formula: cross(right, up) == forward.
    static constexpr Vector3G cross(const Vector3G& a, const Vector3G& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }

    static float distance(const Vector3G& a, const Vector3G& b) { return (a - b).magnitude(); }

    // t is clamped to [0, 1].
    static constexpr Vector3G lerp(const Vector3G& a, const Vector3G& b, float t) {
        return lerpUnclamped(a, b, MathG::clamp01(t));
    }
    static constexpr Vector3G lerpUnclamped(const Vector3G& a, const Vector3G& b, float t) {
        return a + (b - a) * t;
    }

    // Unsigned angle in degrees, 0..180. atan2 keeps small and near-180 angles accurate, where
    // acos of the dot product loses most of its digits. A zero vector gives 0.
    static float angle(const Vector3G& from, const Vector3G& to) {
        return std::atan2(cross(from, to).magnitude(), dot(from, to)) * MathG::ToDegrees;
    }

    // Component of vector along onNormal (which need not be unit length); zero for a zero normal.
    static constexpr Vector3G project(const Vector3G& vector, const Vector3G& onNormal) {
        const float sqr = onNormal.sqrMagnitude();
        if (sqr <= MathG::Epsilon * MathG::Epsilon) return {};
        return onNormal * (dot(vector, onNormal) / sqr);
    }
    static constexpr Vector3G projectOnPlane(const Vector3G& vector, const Vector3G& planeNormal) {
        return vector - project(vector, planeNormal);
    }

    // Steps current towards target by at most maxDistanceDelta, never past it.
    static Vector3G moveTowards(const Vector3G& current, const Vector3G& target,
                                float maxDistanceDelta) {
        const Vector3G delta = target - current;
        const float dist = delta.magnitude();
        if (dist <= maxDistanceDelta || dist == 0.0f) return target;
        return current + delta * (maxDistanceDelta / dist);
    }

    // v shortened to maxLength if it is longer.
    static Vector3G clampMagnitude(const Vector3G& v, float maxLength) {
        const float sqr = v.sqrMagnitude();
        if (sqr <= maxLength * maxLength) return v;
        return v * (maxLength / std::sqrt(sqr));
    }

    static constexpr Vector3G min(const Vector3G& a, const Vector3G& b) {
        return {MathG::min(a.x, b.x), MathG::min(a.y, b.y), MathG::min(a.z, b.z)};
    }
    static constexpr Vector3G max(const Vector3G& a, const Vector3G& b) {
        return {MathG::max(a.x, b.x), MathG::max(a.y, b.y), MathG::max(a.z, b.z)};
    }
    // Component-wise product.
    static constexpr Vector3G scale(const Vector3G& a, const Vector3G& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
};

inline constexpr Vector3G Vector3G::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3G Vector3G::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3G Vector3G::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3G Vector3G::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3G Vector3G::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3G Vector3G::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3G Vector3G::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3G Vector3G::left{-1.0f, 0.0f, 0.0f};

}  // namespace Tessel
