// 4x4 transform matrix for world placement of track pieces, cars and the camera.
// Points are row vectors: p' = [px py pz 1] * M, so the translation lives in m30, m31, m32.
#pragma once

#include <array>

#include "math/BoundsG.h"
#include "math/QuaternionG.h"
#include "math/Vector3G.h"

namespace Tessel {

// mRC is row R, column C. Rows 0..2 are the images of the x, y, z axes, row 3 the translation,
// column 3 is (0, 0, 0, 1) for affine transforms.
//
// operator* composes like function application: (A * B) applies B first, then A, so
// (A * B).multiplyPoint(p) == A.multiplyPoint(B.multiplyPoint(p)). With this storage that is the
// row-vector product B.A; it is also exactly the column-vector product A.B that shaders use on the
// matrices returned by columnMajor().
struct Matrix4x4G {
    float m00 = 1.0f, m01 = 0.0f, m02 = 0.0f, m03 = 0.0f;
    float m10 = 0.0f, m11 = 1.0f, m12 = 0.0f, m13 = 0.0f;
    float m20 = 0.0f, m21 = 0.0f, m22 = 1.0f, m23 = 0.0f;
    float m30 = 0.0f, m31 = 0.0f, m32 = 0.0f, m33 = 1.0f;

    // Defaults to identity.
    constexpr Matrix4x4G() = default;
    // Values row by row: m00, m01, m02, m03, m10, ..., m33.
    constexpr Matrix4x4G(float a00, float a01, float a02, float a03, float a10, float a11,
                         float a12, float a13, float a20, float a21, float a22, float a23,
                         float a30, float a31, float a32, float a33)
        : m00(a00),
          m01(a01),
          m02(a02),
          m03(a03),
          m10(a10),
          m11(a11),
          m12(a12),
          m13(a13),
          m20(a20),
          m21(a21),
          m22(a22),
          m23(a23),
          m30(a30),
          m31(a31),
          m32(a32),
          m33(a33) {}

    static const Matrix4x4G identity;
    static const Matrix4x4G zero;

    static constexpr Matrix4x4G translate(const Vector3G& v) {
        Matrix4x4G m;
        m.m30 = v.x;
        m.m31 = v.y;
        m.m32 = v.z;
        return m;
    }
    static Matrix4x4G rotate(const QuaternionG& q);
    static constexpr Matrix4x4G scale(const Vector3G& v) {
        Matrix4x4G m;
        m.m00 = v.x;
        m.m11 = v.y;
        m.m22 = v.z;
        return m;
    }
    // Scales first, then rotates, then translates: translate(pos) * rotate(rot) * scale(s).
    static Matrix4x4G TRS(const Vector3G& pos, const QuaternionG& rot, const Vector3G& s);

    // Element at row, column (both 0..3).
    float get(int row, int column) const;
    void set(int row, int column, float value);

    // Full transform including the projective divide by w = p . column 3. If w is exactly 0
    // the undivided result is returned instead of infinities.
    Vector3G multiplyPoint(const Vector3G& p) const;
    // Affine transform only (ignores column 3); cheaper for ordinary world matrices.
    Vector3G multiplyPoint3x4(const Vector3G& p) const;
    // Direction: rotation and scale, no translation.
    Vector3G multiplyVector(const Vector3G& v) const;
    // The axis-aligned box that holds the image of a local box (affine part only).
    BoundsG transformBounds(const BoundsG& local) const;

    float determinant() const;
    // General 4x4 inverse; a singular matrix gives zero.
    Matrix4x4G inverse() const;
    Matrix4x4G transpose() const;

    Vector3G getPosition() const { return {m30, m31, m32}; }
    // Rotation part of a TRS matrix without shear. A mirroring matrix is read as a rotation
    // with a negative x scale, matching lossyScale().
    QuaternionG getRotation() const;
    // Lengths of the axis rows; x is negated when the matrix mirrors. Shear is lost.
    Vector3G lossyScale() const;

    // The 16 floats for OpenGL (glUniformMatrix4fv with transpose = GL_FALSE): element
    // [c * 4 + r] is row r, column c of the column-vector form of this matrix, which is our
    // storage read row by row, so the translation lands at 12, 13, 14.
    std::array<float, 16> columnMajor() const;

    static bool approximately(const Matrix4x4G& a, const Matrix4x4G& b,
                              float tolerance = MathG::Epsilon);

    // Exact comparison; use approximately() for computed values.
    friend constexpr bool operator==(const Matrix4x4G&, const Matrix4x4G&) = default;
};

inline constexpr Matrix4x4G Matrix4x4G::identity{};
inline constexpr Matrix4x4G Matrix4x4G::zero{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// b first, then a.
Matrix4x4G operator*(const Matrix4x4G& a, const Matrix4x4G& b);

}  // namespace Tessel
