/*
 * Builds, combines, inverts and takes apart 4x4 transforms that act on row vectors. The first
 * three rows hold the images of the x, y and z axes, the fourth holds the translation, and the
 * fourth column matters only for perspective. Element access, comparison and the product go
 * through one row-by-row table of member pointers, so they agree on the layout. The determinant
 * and the inverse share one set of 2x2 minors, and the sign of the determinant tells the
 * decomposition whether the matrix mirrors.
 */
#include "math/Matrix4x4G.h"

#include <cassert>
#include <cmath>

namespace Tessel {

namespace {

using Cell = float Matrix4x4G::*;

// Storage order, row by row.
constexpr std::array<Cell, 16> kCells = {
    &Matrix4x4G::m00, &Matrix4x4G::m01, &Matrix4x4G::m02, &Matrix4x4G::m03,
    &Matrix4x4G::m10, &Matrix4x4G::m11, &Matrix4x4G::m12, &Matrix4x4G::m13,
    &Matrix4x4G::m20, &Matrix4x4G::m21, &Matrix4x4G::m22, &Matrix4x4G::m23,
    &Matrix4x4G::m30, &Matrix4x4G::m31, &Matrix4x4G::m32, &Matrix4x4G::m33};

std::array<float, 16> toArray(const Matrix4x4G& m) {
    std::array<float, 16> a{};
    for (std::size_t i = 0; i < 16; ++i)
        a[i] = m.*kCells[i];
    return a;
}

Matrix4x4G fromArray(const std::array<float, 16>& a) {
    Matrix4x4G m;
    for (std::size_t i = 0; i < 16; ++i)
        m.*kCells[i] = a[i];
    return m;
}

// Maps a cell to its place in kCells: row 3, column 1 gives 13, which is m31. Both arguments must
// be 0 to 3, and the assert is the only check.
std::size_t index(int row, int column) {
    assert(row >= 0 && row < 4 && column >= 0 && column < 4);
    return static_cast<std::size_t>(row * 4 + column);
}

}  // namespace

Matrix4x4G Matrix4x4G::rotate(const QuaternionG& rotation) {
    // The formulas below hold only for a unit quaternion; another length would mix scale into the
    // rows. A quarter turn about z has z and w near 0.707, so the first row becomes (0, 1, 0) and
    // x turns into y.
    const QuaternionG q = rotation.normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Each row is the rotated image of one axis.
    return {1.0f - 2.0f * (yy + zz),
            2.0f * (xy + wz),
            2.0f * (xz - wy),
            0.0f,
            2.0f * (xy - wz),
            1.0f - 2.0f * (xx + zz),
            2.0f * (yz + wx),
            0.0f,
            2.0f * (xz + wy),
            2.0f * (yz - wx),
            1.0f - 2.0f * (xx + yy),
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            1.0f};
}

Matrix4x4G Matrix4x4G::TRS(const Vector3G& pos, const QuaternionG& rot, const Vector3G& s) {
    Matrix4x4G m = rotate(rot);
    // Scaling whole rows applies the scale along the local axes before the rotation. Scaling
    // columns instead would stretch along the world axes and shear a rotated object.
    m.m00 *= s.x;
    m.m01 *= s.x;
    m.m02 *= s.x;
    m.m10 *= s.y;
    m.m11 *= s.y;
    m.m12 *= s.y;
    m.m20 *= s.z;
    m.m21 *= s.z;
    m.m22 *= s.z;
    m.m30 = pos.x;
    m.m31 = pos.y;
    m.m32 = pos.z;
    return m;
}

float Matrix4x4G::get(int row, int column) const {
    return this->*kCells[index(row, column)];
}

void Matrix4x4G::set(int row, int column, float value) {
    this->*kCells[index(row, column)] = value;
}

Vector3G Matrix4x4G::multiplyPoint(const Vector3G& p) const {
    const Vector3G r = multiplyPoint3x4(p);
    const float w = p.x * m03 + p.y * m13 + p.z * m23 + m33;
    // A w of 1 needs no division, and a w of 0 has no finite point to divide down to, so both
    // return the affine result.
    if (w == 0.0f || w == 1.0f) return r;
    return r / w;
}

Vector3G Matrix4x4G::multiplyPoint3x4(const Vector3G& p) const {
    return {p.x * m00 + p.y * m10 + p.z * m20 + m30, p.x * m01 + p.y * m11 + p.z * m21 + m31,
            p.x * m02 + p.y * m12 + p.z * m22 + m32};
}

// Leaves out the fourth row, so translation has no effect on directions and offsets; the result
// keeps any scale.
Vector3G Matrix4x4G::multiplyVector(const Vector3G& v) const {
    return {v.x * m00 + v.y * m10 + v.z * m20, v.x * m01 + v.y * m11 + v.z * m21,
            v.x * m02 + v.y * m12 + v.z * m22};
}

BoundsG Matrix4x4G::transformBounds(const BoundsG& local) const {
    // Each world axis gathers the absolute contributions of the local extents.
    const Vector3G& e = local.extents;
    BoundsG out;
    out.center = multiplyPoint3x4(local.center);
    // Without the absolute values, negative entries would cancel extents. A quarter turn about z
    // turns extents (3, 1, 2) into (1, 3, 2).
    out.extents = {std::fabs(m00) * e.x + std::fabs(m10) * e.y + std::fabs(m20) * e.z,
                   std::fabs(m01) * e.x + std::fabs(m11) * e.y + std::fabs(m21) * e.z,
                   std::fabs(m02) * e.x + std::fabs(m12) * e.y + std::fabs(m22) * e.z};
    return out;
}

namespace {
// The 2x2 minors of the top two rows (s) and the bottom two rows (c), shared by the
// determinant and the inverse.
struct Minors {
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;
    float determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

Minors minorsOf(const Matrix4x4G& m) {
    return {m.m00 * m.m11 - m.m10 * m.m01, m.m00 * m.m12 - m.m10 * m.m02,
            m.m00 * m.m13 - m.m10 * m.m03, m.m01 * m.m12 - m.m11 * m.m02,
            m.m01 * m.m13 - m.m11 * m.m03, m.m02 * m.m13 - m.m12 * m.m03,
            m.m20 * m.m31 - m.m30 * m.m21, m.m20 * m.m32 - m.m30 * m.m22,
            m.m20 * m.m33 - m.m30 * m.m23, m.m21 * m.m32 - m.m31 * m.m22,
            m.m21 * m.m33 - m.m31 * m.m23, m.m22 * m.m33 - m.m32 * m.m23};
}
}  // namespace

float Matrix4x4G::determinant() const {
    return minorsOf(*this).determinant();
}

Matrix4x4G Matrix4x4G::inverse() const {
    const Minors mi = minorsOf(*this);
    const auto [s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5] = mi;
    const float det = mi.determinant();
    // A singular matrix gives the zero matrix, so callers can test for that. The comparison is
    // exact: a uniform scale of 0.001 has a determinant near 1e-9 and is still inverted.
    if (det == 0.0f || !std::isfinite(det)) return zero;
    const float k = 1.0f / det;
    // Adjugate (transposed cofactors) scaled by 1/det.
    return {(m11 * c5 - m12 * c4 + m13 * c3) * k,  (-m01 * c5 + m02 * c4 - m03 * c3) * k,
            (m31 * s5 - m32 * s4 + m33 * s3) * k,  (-m21 * s5 + m22 * s4 - m23 * s3) * k,
            (-m10 * c5 + m12 * c2 - m13 * c1) * k, (m00 * c5 - m02 * c2 + m03 * c1) * k,
            (-m30 * s5 + m32 * s2 - m33 * s1) * k, (m20 * s5 - m22 * s2 + m23 * s1) * k,
            (m10 * c4 - m11 * c2 + m13 * c0) * k,  (-m00 * c4 + m01 * c2 - m03 * c0) * k,
            (m30 * s4 - m31 * s2 + m33 * s0) * k,  (-m20 * s4 + m21 * s2 - m23 * s0) * k,
            (-m10 * c3 + m11 * c1 - m12 * c0) * k, (m00 * c3 - m01 * c1 + m02 * c0) * k,
            (-m30 * s3 + m31 * s1 - m32 * s0) * k, (m20 * s3 - m21 * s1 + m22 * s0) * k};
}

Matrix4x4G Matrix4x4G::transpose() const {
    return {m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33};
}

QuaternionG Matrix4x4G::getRotation() const {
    Vector3G xAxis = Vector3G{m00, m01, m02}.normalized();
    const Vector3G yAxis = Vector3G{m10, m11, m12}.normalized();
    const Vector3G zAxis = Vector3G{m20, m21, m22}.normalized();
    // A mirrored basis is no rotation, so one axis is flipped. It must be x, the axis that gets
    // the minus sign in lossyScale: a scale of (1, -2, 1) reads back as (-1, 2, 1) with a half
    // turn about z, which together rebuild the same matrix.
    if (determinant() < 0.0f) xAxis = -xAxis;
    return QuaternionG::fromAxes(xAxis, yAxis, zAxis);
}

Vector3G Matrix4x4G::lossyScale() const {
    const float sx = Vector3G{m00, m01, m02}.magnitude();
    return {determinant() < 0.0f ? -sx : sx, Vector3G{m10, m11, m12}.magnitude(),
            Vector3G{m20, m21, m22}.magnitude()};
}

// No transpose is needed: row-by-row storage for row vectors is the same sequence as
// column-by-column storage for column vectors, with the translation in elements 12 to 14.
std::array<float, 16> Matrix4x4G::columnMajor() const {
    return toArray(*this);
}

bool Matrix4x4G::approximately(const Matrix4x4G& a, const Matrix4x4G& b, float tolerance) {
    const std::array<float, 16> x = toArray(a);
    const std::array<float, 16> y = toArray(b);
    for (std::size_t i = 0; i < 16; ++i) {
        // Written as a negated <= so that a NaN difference counts as unequal; a plain > would let
        // it pass.
        if (!(MathG::abs(x[i] - y[i]) <= tolerance)) return false;
    }
    return true;
}

// With a moving by 1 along x and b scaling by 2, a * b takes x = 1 to 2 and then to 3.
Matrix4x4G operator*(const Matrix4x4G& a, const Matrix4x4G& b) {
    // Row vectors go through b, then a: the product is b.a in storage terms.
    const std::array<float, 16> x = toArray(a);
    const std::array<float, 16> y = toArray(b);
    std::array<float, 16> r{};
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (std::size_t k = 0; k < 4; ++k)
                sum += y[row * 4 + k] * x[k * 4 + col];
            r[row * 4 + col] = sum;
        }
    }
    return fromArray(r);
}

}  // namespace Tessel
