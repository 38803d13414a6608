#include "math/QuaternionG.h"

#include <cmath>

namespace Tessel {

namespace {

float wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // -tiny + 360 rounds to 360 in float.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

}  // namespace

QuaternionG QuaternionG::angleAxis(float degrees, const Vector3G& axis) {
    const Vector3G n = axis.normalized();
    if (n == Vector3G::zero) return identity;
    const float half = degrees * MathG::ToRadians * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

QuaternionG QuaternionG::euler(float xDegrees, float yDegrees, float zDegrees) {
    return angleAxis(yDegrees, Vector3G::up) * angleAxis(xDegrees, Vector3G::right) *
           angleAxis(zDegrees, Vector3G::forward);
}

Vector3G QuaternionG::eulerAngles() const {
    const QuaternionG q = normalized();
    // Entries of the rotation matrix (column vectors) that the extraction needs. For
    // R = Ry * Rx * Rz: r12 = -sin(x), r02 = sin(y)cos(x), r22 = cos(y)cos(x),
    // r10 = cos(x)sin(z), r11 = cos(x)cos(z).
    const float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float r02 = 2.0f * (q.x * q.z + q.y * q.w);
    const float r10 = 2.0f * (q.x * q.y + q.z * q.w);
    const float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float r12 = 2.0f * (q.y * q.z - q.x * q.w);
    const float r20 = 2.0f * (q.x * q.z - q.y * q.w);
    const float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);

    const float sinX = -r12;
    const float cosX = std::sqrt(r02 * r02 + r22 * r22);
    float ex = std::atan2(sinX, cosX);
    float ey = 0.0f;
    float ez = 0.0f;
    if (cosX > 1e-4f) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Gimbal lock: y and z turn about the same axis, so put all of it in y.
        ey = std::atan2(-r20, r00);
    }
    return {wrap360(ex * MathG::ToDegrees), wrap360(ey * MathG::ToDegrees),
            wrap360(ez * MathG::ToDegrees)};
}

QuaternionG QuaternionG::fromToRotation(const Vector3G& from, const Vector3G& to) {
    const Vector3G a = from.normalized();
    const Vector3G b = to.normalized();
    if (a == Vector3G::zero || b == Vector3G::zero) return identity;
    const float d = Vector3G::dot(a, b);
    if (d < -1.0f + 1e-6f) {
        // Opposite directions: half a turn about any axis perpendicular to from.
        Vector3G axis = Vector3G::cross(a, Vector3G::right);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3G::cross(a, Vector3G::up);
        axis.normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // Half-way quaternion: (a x b, 1 + a.b) normalized has half the angle between a and b.
    const Vector3G c = Vector3G::cross(a, b);
    return QuaternionG{c.x, c.y, c.z, 1.0f + d}.normalized();
}

QuaternionG QuaternionG::lookRotation(const Vector3G& forward, const Vector3G& up) {
    const Vector3G f = forward.normalized();
    if (f == Vector3G::zero) return identity;
    Vector3G r = Vector3G::cross(up, f);
    if (r.sqrMagnitude() < 1e-10f) {
        const Vector3G helper = MathG::abs(f.x) < 0.9f ? Vector3G::right : Vector3G::up;
        r = Vector3G::cross(helper, f);
    }
    r.normalize();
    const Vector3G u = Vector3G::cross(f, r);
    return fromAxes(r, u, f);
}

QuaternionG QuaternionG::fromAxes(const Vector3G& xAxis, const Vector3G& yAxis,
                                  const Vector3G& zAxis) {
    // Rotation matrix with the axes as columns: rij = row i, column j.
    const float r00 = xAxis.x, r10 = xAxis.y, r20 = xAxis.z;
    const float r01 = yAxis.x, r11 = yAxis.y, r21 = yAxis.z;
    const float r02 = zAxis.x, r12 = zAxis.y, r22 = zAxis.z;
    const float trace = r00 + r11 + r22;
    QuaternionG q;
    // Pick the largest of w, x, y, z to divide by, for precision.
    if (trace > 0.0f) {
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        q = {(r21 - r12) / s, (r02 - r20) / s, (r10 - r01) / s, 0.25f * s};
    } else if (r00 > r11 && r00 > r22) {
        const float s = 2.0f * std::sqrt(1.0f + r00 - r11 - r22);
        q = {0.25f * s, (r01 + r10) / s, (r02 + r20) / s, (r21 - r12) / s};
    } else if (r11 > r22) {
        const float s = 2.0f * std::sqrt(1.0f + r11 - r00 - r22);
        q = {(r01 + r10) / s, 0.25f * s, (r12 + r21) / s, (r02 - r20) / s};
    } else {
        const float s = 2.0f * std::sqrt(1.0f + r22 - r00 - r11);
        q = {(r02 + r20) / s, (r12 + r21) / s, 0.25f * s, (r10 - r01) / s};
    }
    return q.normalized();
}

QuaternionG QuaternionG::inverse() const {
    const float n = dot(*this, *this);
    if (n <= 0.0f) return identity;
    return {-x / n, -y / n, -z / n, w / n};
}

QuaternionG QuaternionG::normalized() const {
    const float n = std::sqrt(dot(*this, *this));
    if (n <= MathG::Epsilon) return identity;
    return {x / n, y / n, z / n, w / n};
}

float QuaternionG::angle(const QuaternionG& a, const QuaternionG& b) {
    // Angle of the relative rotation; atan2 stays accurate near 0, where acos(dot) does not.
    const QuaternionG r = a.normalized().conjugate() * b.normalized();
    const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(s, MathG::abs(r.w)) * MathG::ToDegrees;
}

QuaternionG QuaternionG::slerp(const QuaternionG& a, const QuaternionG& b, float t) {
    return slerpUnclamped(a, b, MathG::clamp01(t));
}

QuaternionG QuaternionG::slerpUnclamped(const QuaternionG& a, const QuaternionG& b, float t) {
    QuaternionG end = b;
    float d = dot(a, b);
    if (d < 0.0f) {
        // q and -q are the same rotation; flipping keeps us on the short arc.
        end = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1.0f - t;
    float wb = t;
    if (d < 0.9995f) {
        const float theta = std::acos(d);
        const float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    // Nearly equal: plain lerp is accurate and avoids dividing by a tiny sine.
    return QuaternionG{wa * a.x + wb * end.x, wa * a.y + wb * end.y, wa * a.z + wb * end.z,
                       wa * a.w + wb * end.w}
        .normalized();
}

QuaternionG QuaternionG::lerp(const QuaternionG& a, const QuaternionG& b, float t) {
    t = MathG::clamp01(t);
    const float sb = dot(a, b) < 0.0f ? -t : t;
    const float sa = 1.0f - t;
    return QuaternionG{sa * a.x + sb * b.x, sa * a.y + sb * b.y, sa * a.z + sb * b.z,
                       sa * a.w + sb * b.w}
        .normalized();
}

QuaternionG QuaternionG::rotateTowards(const QuaternionG& from, const QuaternionG& to,
                                       float maxDegreesDelta) {
    const float total = angle(from, to);
    if (total <= 0.0f || maxDegreesDelta >= total) return to;
    return slerpUnclamped(from, to, maxDegreesDelta / total);
}

bool QuaternionG::approximately(const QuaternionG& a, const QuaternionG& b, float tolerance) {
    const float same = MathG::max(MathG::max(MathG::abs(a.x - b.x), MathG::abs(a.y - b.y)),
                                  MathG::max(MathG::abs(a.z - b.z), MathG::abs(a.w - b.w)));
    const float flipped = MathG::max(MathG::max(MathG::abs(a.x + b.x), MathG::abs(a.y + b.y)),
                                     MathG::max(MathG::abs(a.z + b.z), MathG::abs(a.w + b.w)));
    return MathG::min(same, flipped) <= tolerance;
}

}  // namespace Tessel
