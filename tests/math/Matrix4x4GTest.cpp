/*
 * Pins down how Tessel::Matrix4x4G behaves, using hand-worked numbers, comparisons with
 * QuaternionG and a small model of the shader's own product. Two conventions run through the
 * tests: a point is a row vector multiplied from the left, so translation sits in m30 to m32, and
 * a * b applies b first. The tests share constants but no mutable state, so their order does not
 * matter. Exact comparison suits values that are copied or multiplied by 0 and 1, while computed
 * results get a tolerance.
 */
#include "math/Matrix4x4G.h"

#include <gtest/gtest.h>

#include <array>

#include "MathTestUtils.h"

using mathtest::Near;
using mathtest::SameRotation;
using Tessel::BoundsG;
using Tessel::Matrix4x4G;
using Tessel::QuaternionG;
using Tessel::Vector3G;

namespace {

// A full matrix with a projective last column, so nothing can hide behind affine zeros.
const Matrix4x4G kGeneral{2.0f,  0.5f, -1.0f, 0.1f,  0.3f, 1.5f,  0.2f, -0.2f,
                          -0.7f, 0.4f, 3.0f,  0.05f, 4.0f, -2.0f, 1.0f, 1.2f};

// A quarter turn about y plus a move: (x, y, z) goes to (z + 10, y, 20 - x). Unit scale keeps
// lengths and makes the determinant 1, which the determinant test relies on.
const Matrix4x4G kWorld = Matrix4x4G::TRS(
    {10.0f, 0.0f, 20.0f}, QuaternionG::angleAxis(90.0f, Vector3G::up), Vector3G::one);

// Zero isolates the translation row, right isolates one axis, and the other two mix signs. Under
// kGeneral they give w = 1.2, 1.3, 1.85 and 1.05, so the divide stays well away from zero.
const Vector3G kPoints[] = {
    Vector3G::zero, Vector3G::right, {1.0f, -2.0f, 3.0f}, {-4.5f, 0.25f, 7.0f}};

// What a shader does with the uploaded floats: column-vector product with column-major storage.
Vector3G glTransform(const std::array<float, 16>& m, const Vector3G& p) {
    // The fourth component is 1 because p is a point; with 0 the translation would drop out.
    const float in[4] = {p.x, p.y, p.z, 1.0f};
    float out[4] = {};
    for (int r = 0; r < 4; ++r) {
        // Column c starts at c * 4, so the x translation (row 0, column 3) is read from m[12].
        for (int c = 0; c < 4; ++c)
            out[r] += m[static_cast<std::size_t>(c * 4 + r)] * in[c];
    }
    // Divides by w without a guard, so callers must pass a matrix and point that give a nonzero w.
    return Vector3G{out[0], out[1], out[2]} / out[3];
}

// The transform is affine, so each point of the box maps to a blend of the mapped corners.
// Checking the eight corners therefore covers the whole box.
TEST(Matrix4x4GTest, TransformedBoundsHoldEveryTransformedCorner) {
    const BoundsG local = BoundsG::fromMinMax({-1, 0, -2}, {3, 1, 2});
    const auto m = Matrix4x4G::TRS({5, -2, 7}, QuaternionG::euler(20, 35, -10), {1, 2, 0.5f});
    const BoundsG world = m.transformBounds(local);
    for (int i = 0; i < 8; ++i) {
        const Vector3G lo = local.min(), hi = local.max();
        // The bits of i choose low or high per axis: i = 5 (binary 101) takes hi.x, lo.y, hi.z,
        // which is (3, 0, 2).
        const Vector3G c{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        // Corners that define the world box lie right on its faces, so a little slack keeps
        // rounding from failing the test.
        BoundsG grown = world;
        grown.expand(1e-4f);
        EXPECT_TRUE(grown.contains(m.multiplyPoint3x4(c))) << "corner " << i;
    }
}

}  // namespace

TEST(Matrix4x4G, StorageIsRowVectorWithTranslationInLastRow) {
    const Matrix4x4G t = Matrix4x4G::translate({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(t.m30, 1.0f);
    EXPECT_EQ(t.m31, 2.0f);
    EXPECT_EQ(t.m32, 3.0f);
    // In a transposed layout the x translation would land here instead of in m30.
    EXPECT_EQ(t.m03, 0.0f);
    EXPECT_EQ(t.get(3, 1), 2.0f);
    EXPECT_TRUE(Near(t.multiplyPoint({1.0f, 1.0f, 1.0f}), {2.0f, 3.0f, 4.0f}));
    // Directions ignore the translation row, so the vector comes back unchanged.
    EXPECT_EQ(t.multiplyVector({1.0f, 1.0f, 1.0f}), Vector3G(1.0f, 1.0f, 1.0f));

    // p' = [px py pz 1] * M, element by element.
    const Vector3G p{1.0f, 2.0f, 3.0f};
    // The sixteen elements of kGeneral all differ, so a swapped index changes the result. The
    // expected point is (4.5, 2.7, 9.4), without a divide by w.
    const Vector3G r = kGeneral.multiplyPoint3x4(p);
    EXPECT_FLOAT_EQ(r.x, 1.0f * 2.0f + 2.0f * 0.3f + 3.0f * -0.7f + 4.0f);
    EXPECT_FLOAT_EQ(r.y, 1.0f * 0.5f + 2.0f * 1.5f + 3.0f * 0.4f - 2.0f);
    EXPECT_FLOAT_EQ(r.z, 1.0f * -1.0f + 2.0f * 0.2f + 3.0f * 3.0f + 1.0f);

    // Default construction gives identity, not zeros; the projection test below starts from that
    // and changes two elements.
    Matrix4x4G m;
    EXPECT_EQ(m, Matrix4x4G::identity);
    // Arguments are row, then column. Reading (1, 2) afterwards proves the pair was not swapped.
    m.set(2, 1, 7.0f);
    EXPECT_EQ(m.m21, 7.0f);
    EXPECT_EQ(m.get(2, 1), 7.0f);
    EXPECT_EQ(m.get(1, 2), 0.0f);
}

// With no translation in the matrix, points and directions must both match the quaternion's
// result.
TEST(Matrix4x4G, RotateMatchesQuaternion) {
    const QuaternionG rotations[] = {QuaternionG::angleAxis(90.0f, Vector3G::up),
                                     QuaternionG::angleAxis(-30.0f, {1.0f, 2.0f, 0.5f}),
                                     QuaternionG::euler(10.0f, 200.0f, -70.0f)};
    for (const QuaternionG& q : rotations) {
        const Matrix4x4G m = Matrix4x4G::rotate(q);
        for (const Vector3G& p : kPoints) {
            EXPECT_TRUE(Near(m.multiplyPoint(p), q * p, 1e-5f));
            EXPECT_TRUE(Near(m.multiplyVector(p), q * p, 1e-5f));
        }
    }
    // A fixed direction anchors the sense of the turn, which comparing matrix and quaternion
    // cannot do if both turned the wrong way.
    EXPECT_TRUE(Near(Matrix4x4G::rotate(QuaternionG::angleAxis(90.0f, Vector3G::up))
                         .multiplyVector(Vector3G::forward),
                     Vector3G::right));
}

// Points are row vectors in storage, yet the right operand acts first. In terms of stored elements
// a * b is therefore b's rows times a's columns, and swapping that would break both worked
// examples.
TEST(Matrix4x4G, ProductAppliesRightOperandFirst) {
    const Matrix4x4G t = Matrix4x4G::translate({5.0f, 0.0f, 0.0f});
    const Matrix4x4G r = Matrix4x4G::rotate(QuaternionG::angleAxis(90.0f, Vector3G::up));
    // Rotate first, then move: forward -> right -> (6, 0, 0).
    EXPECT_TRUE(Near((t * r).multiplyPoint(Vector3G::forward), {6.0f, 0.0f, 0.0f}));
    // Move first, then rotate: (5, 0, 1) -> (1, 0, -5).
    EXPECT_TRUE(Near((r * t).multiplyPoint(Vector3G::forward), {1.0f, 0.0f, -5.0f}));

    struct Pair {
        Matrix4x4G a, b;
        bool affine;  // directions compose only when nothing projective is involved
    };
    const Pair pairs[] = {
        {t, r, true},
        {kWorld, Matrix4x4G::scale({2.0f, -1.0f, 0.5f}), true},
        {Matrix4x4G::scale({2.0f, -1.0f, 0.5f}), kWorld, true},
        {kWorld, kGeneral, false},
        {kGeneral, kWorld, false},
        {kGeneral, kGeneral.transpose(), false},
    };
    // Points compose even through kGeneral: dividing by w after the first matrix only rescales the
    // homogeneous point, and the second divide cancels that scale.
    for (const Pair& pair : pairs) {
        for (const Vector3G& p : kPoints) {
            EXPECT_TRUE(Near((pair.a * pair.b).multiplyPoint(p),
                             pair.a.multiplyPoint(pair.b.multiplyPoint(p)), 1e-4f));
            if (pair.affine) {
                EXPECT_TRUE(Near((pair.a * pair.b).multiplyVector(p),
                                 pair.a.multiplyVector(pair.b.multiplyVector(p)), 1e-4f));
            }
        }
    }
    // Multiplying by 0 and 1 loses nothing in floating point, so exact equality is expected here.
    EXPECT_EQ(Matrix4x4G::identity * kGeneral, kGeneral);
    EXPECT_EQ(kGeneral * Matrix4x4G::identity, kGeneral);
}

// The uneven scale exposes the order: rotating before scaling would give (0, 0, -1), which the x
// scale leaves alone, and so (10, 0, -1) instead of (10, 0, -2).
TEST(Matrix4x4G, TrsScalesThenRotatesThenTranslates) {
    const Vector3G pos{10.0f, 0.0f, 0.0f};
    const QuaternionG rot = QuaternionG::angleAxis(90.0f, Vector3G::up);
    const Vector3G scl{2.0f, 1.0f, 1.0f};
    const Matrix4x4G m = Matrix4x4G::TRS(pos, rot, scl);
    // (1,0,0) -> scaled (2,0,0) -> rotated (0,0,-2) -> moved (10,0,-2).
    EXPECT_TRUE(Near(m.multiplyPoint(Vector3G::right), {10.0f, 0.0f, -2.0f}));
    // The direction is scaled and rotated but does not pick up the move by 10.
    EXPECT_TRUE(Near(m.multiplyVector(Vector3G::right), {0.0f, 0.0f, -2.0f}));
    // Since the right operand acts first, T * R * S reads backwards: scale, rotate, translate.
    EXPECT_TRUE(
        Near(m, Matrix4x4G::translate(pos) * Matrix4x4G::rotate(rot) * Matrix4x4G::scale(scl)));
}

// Numbers from the track builder: lane marks on straight and curved pieces.
TEST(Matrix4x4G, TrackRectMarkPosition) {
    const float length = 10.0f, width = 8.0f, longitudinal = 0.5f, trasversal = 1.0f;
    // A trasversal of 1 means half the width to the side, 8 * 1 * 0.5 = 4, and longitudinal is a
    // fraction of the length, 10 * 0.5 = 5.
    const Vector3G local{width * trasversal * 0.5f, 0.0f, length * longitudinal};
    EXPECT_TRUE(Near(Matrix4x4G::identity.multiplyPoint(local), {4.0f, 0.0f, 5.0f}));
    // The quarter turn takes (4, 0, 5) to (5, 0, -4), and adding (10, 0, 20) gives (15, 0, 16).
    EXPECT_TRUE(Near(kWorld.multiplyPoint(local), {15.0f, 0.0f, 16.0f}));
}

// Places a point on an arc by rotating it about the arc's centre. For d = +1 the centre is (-50,
// 0, 0); (50, 0, 0) turned by -90 is (0, 0, 50), and adding the centre gives (-50, 0, 50).
TEST(Matrix4x4G, TrackCurveMarkPositionAndTangent) {
    struct Case {
        float direction;  // +1 curves one way, -1 the other
        Vector3G position, tangent;
    };
    const Case cases[] = {
        {1.0f, {-50.0f, 0.0f, 50.0f}, {-1.0f, 0.0f, 0.0f}},
        {-1.0f, {50.0f, 0.0f, 50.0f}, {1.0f, 0.0f, 0.0f}},
    };
    const float radius = 50.0f, width = 8.0f, arcAngle = 90.0f;
    const float longitudinal = 1.0f, trasversal = 0.0f;
    for (const Case& c : cases) {
        const float d = c.direction;
        const Vector3G a{-d * radius, 0.0f, 0.0f};
        // The radius cancels the centre offset in a, so at longitudinal 0 the mark would sit at
        // the piece's origin, shifted sideways by the trasversal part alone.
        const Vector3G b{width * trasversal * 0.5f + d * radius, 0.0f, 0.0f};
        // The minus sign makes d = +1 bend towards -x, since a positive yaw turns forward towards
        // +x.
        const Matrix4x4G rot = Matrix4x4G::rotate(
            QuaternionG::angleAxis(-(arcAngle * d * longitudinal), {0.0f, 1.0f, 0.0f}));

        // The rotation must be rightmost so that b swings about the centre before the centre
        // offset is added.
        const Matrix4x4G placement = Matrix4x4G::identity * Matrix4x4G::translate(a) * rot;
        EXPECT_TRUE(Near(placement.multiplyPoint(b), c.position, 1e-4f)) << "d = " << d;
        EXPECT_TRUE(Near((Matrix4x4G::identity * rot).multiplyVector(Vector3G::forward), c.tangent))
            << "d = " << d;

        // Placed in the world: the piece's local result carried by the world transform.
        const Matrix4x4G worldPlacement = kWorld * Matrix4x4G::translate(a) * rot;
        // Grouping does not matter: multiplying the matrices first or carrying the local point
        // through kWorld afterwards must agree.
        EXPECT_TRUE(Near(worldPlacement.multiplyPoint(b), kWorld.multiplyPoint(c.position), 1e-4f));
        EXPECT_TRUE(Near((kWorld * rot).multiplyVector(Vector3G::forward),
                         kWorld.multiplyVector(c.tangent)));
    }
    // d = +1 in that world: (-50,0,50) turned 90 about y is (50,0,50), plus (10,0,20).
    const Matrix4x4G rot = Matrix4x4G::rotate(QuaternionG::angleAxis(-90.0f, Vector3G::up));
    const Matrix4x4G placement = kWorld * Matrix4x4G::translate({-50.0f, 0.0f, 0.0f}) * rot;
    EXPECT_TRUE(Near(placement.multiplyPoint({50.0f, 0.0f, 0.0f}), {60.0f, 0.0f, 70.0f}, 1e-4f));
    // The -90 of the curve cancels the +90 of kWorld, leaving forward unchanged.
    EXPECT_TRUE(Near((kWorld * rot).multiplyVector(Vector3G::forward), Vector3G::forward));
}

TEST(Matrix4x4G, MultiplyPointDividesByW) {
    // w = z: a bare projective divide.
    Matrix4x4G proj;
    // Starting from identity, these two elements turn w into z * 1 + 0.
    proj.m23 = 1.0f;
    proj.m33 = 0.0f;
    EXPECT_TRUE(Near(proj.multiplyPoint({2.0f, 4.0f, 2.0f}), {1.0f, 2.0f, 1.0f}));
    // The 3x4 form skips the last column, so the same point comes back undivided.
    EXPECT_TRUE(Near(proj.multiplyPoint3x4({2.0f, 4.0f, 2.0f}), {2.0f, 4.0f, 2.0f}));
    // w = 0 must not produce infinities.
    EXPECT_TRUE(Near(proj.multiplyPoint({2.0f, 4.0f, 0.0f}), {2.0f, 4.0f, 0.0f}));

    const Vector3G p{1.0f, 2.0f, 3.0f};
    // Here w is 0.1 - 0.4 + 0.15 + 1.2 = 1.05; the two point methods differ by exactly this
    // divisor.
    const float w = 1.0f * 0.1f + 2.0f * -0.2f + 3.0f * 0.05f + 1.2f;
    EXPECT_TRUE(Near(kGeneral.multiplyPoint(p), kGeneral.multiplyPoint3x4(p) / w));
}

// Covers projective, rigid, unevenly scaled and mirrored matrices, so an inverse that handles
// affine input alone would fail.
TEST(Matrix4x4G, InverseUndoesTransform) {
    const Matrix4x4G cases[] = {
        kGeneral,
        kWorld,
        Matrix4x4G::TRS({1.0f, -2.0f, 3.0f}, QuaternionG::euler(30.0f, 45.0f, 60.0f),
                        {2.0f, 0.5f, 3.0f}),
        Matrix4x4G::scale({-1.0f, 4.0f, 0.25f}),
        kGeneral.transpose(),
    };
    for (const Matrix4x4G& m : cases) {
        const Matrix4x4G inv = m.inverse();
        EXPECT_TRUE(Near(inv * m, Matrix4x4G::identity, 1e-5f)) << mathtest::show(m);
        EXPECT_TRUE(Near(m * inv, Matrix4x4G::identity, 1e-5f)) << mathtest::show(m);
        for (const Vector3G& p : kPoints) {
            // The round trip also holds for projective matrices, because the second divide by w
            // removes the scale left by the first.
            EXPECT_TRUE(Near(inv.multiplyPoint(m.multiplyPoint(p)), p, 1e-4f));
        }
    }
    EXPECT_TRUE(Near(Matrix4x4G::translate({3.0f, 4.0f, 5.0f}).inverse(),
                     Matrix4x4G::translate({-3.0f, -4.0f, -5.0f})));
    // A flattened axis makes the determinant 0. The inverse is then the zero matrix, not
    // infinities or NaN, and callers can test for it.
    EXPECT_EQ(Matrix4x4G::scale({1.0f, 0.0f, 1.0f}).inverse(), Matrix4x4G::zero);
}

TEST(Matrix4x4G, DeterminantAndTranspose) {
    EXPECT_FLOAT_EQ(Matrix4x4G::scale({2.0f, 3.0f, 4.0f}).determinant(), 24.0f);
    EXPECT_FLOAT_EQ(kWorld.determinant(), 1.0f);
    EXPECT_FLOAT_EQ(Matrix4x4G::scale({-1.0f, 1.0f, 1.0f}).determinant(), -1.0f);
    EXPECT_NEAR(kGeneral.determinant() * kGeneral.inverse().determinant(), 1.0f, 1e-5f);
    // Determinants multiply, and kWorld contributes a factor of 1.
    EXPECT_NEAR((kGeneral * kWorld).determinant(), kGeneral.determinant(), 1e-4f);
    EXPECT_NEAR(kGeneral.transpose().determinant(), kGeneral.determinant(), 1e-5f);

    const Matrix4x4G t = kGeneral.transpose();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t.get(r, c), kGeneral.get(c, r));
    }
    EXPECT_EQ(t.transpose(), kGeneral);
}

TEST(Matrix4x4G, DecomposesTrs) {
    struct Case {
        Vector3G pos;
        QuaternionG rot;
        Vector3G scale;
    };
    // These scales are positive, so they can be recovered as given. The 179 degree turn has a
    // quaternion w of about 0.009, a hard spot for rebuilding a rotation from a matrix.
    const Case cases[] = {
        {{10.0f, 0.0f, 20.0f}, QuaternionG::angleAxis(90.0f, Vector3G::up), Vector3G::one},
        {{-1.0f, 2.0f, 3.5f}, QuaternionG::euler(20.0f, 200.0f, -45.0f), {2.0f, 0.5f, 3.0f}},
        {Vector3G::zero, QuaternionG::angleAxis(179.0f, {1.0f, 1.0f, 0.0f}), {0.1f, 1.0f, 7.0f}},
        {{4.0f, 4.0f, 4.0f}, QuaternionG::identity, {1.0f, 2.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        const Matrix4x4G m = Matrix4x4G::TRS(c.pos, c.rot, c.scale);
        // Position is compared exactly because TRS stores it unchanged in the last row.
        EXPECT_EQ(m.getPosition(), c.pos);
        EXPECT_TRUE(SameRotation(m.getRotation(), c.rot, 1e-5f)) << mathtest::show(c.rot);
        EXPECT_TRUE(Near(m.lossyScale(), c.scale, 1e-5f));
    }
    // A mirror comes back as a negative x scale that rebuilds the same matrix.
    const Matrix4x4G mirrored = Matrix4x4G::TRS(
        {1.0f, 2.0f, 3.0f}, QuaternionG::angleAxis(30.0f, Vector3G::up), {1.0f, -2.0f, 1.0f});
    // The matrix cannot tell which axis was mirrored: scale (1, -2, 1) equals scale (-1, 2, 1)
    // followed by a half turn about z. So the rebuilt matrix is compared, not the scale.
    const Vector3G s = mirrored.lossyScale();
    EXPECT_LT(s.x, 0.0f);
    EXPECT_TRUE(
        Near(Matrix4x4G::TRS(mirrored.getPosition(), mirrored.getRotation(), s), mirrored, 1e-5f));
}

TEST(Matrix4x4G, ColumnMajorIsWhatOpenGlExpects) {
    const auto t = Matrix4x4G::translate({7.0f, 8.0f, 9.0f}).columnMajor();
    EXPECT_EQ(t[12], 7.0f);
    EXPECT_EQ(t[13], 8.0f);
    EXPECT_EQ(t[14], 9.0f);
    EXPECT_EQ(t[15], 1.0f);
    // Index 3 belongs to the w row; a transposed upload would put the 7 here.
    EXPECT_EQ(t[3], 0.0f);

    for (const Matrix4x4G& m : {kGeneral, kWorld}) {
        for (const Vector3G& p : kPoints) {
            EXPECT_TRUE(Near(glTransform(m.columnMajor(), p), m.multiplyPoint(p), 1e-4f));
        }
    }
    // Our product is the shader's product: columnMajor(A * B) == A_gl . B_gl.
    const auto a = kGeneral.columnMajor();
    const auto b = kWorld.columnMajor();
    const auto ab = (kGeneral * kWorld).columnMajor();
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            // Row r, column k of A is a[k * 4 + r], and row k, column c of B is b[c * 4 + k].
            float sum = 0.0f;
            for (std::size_t k = 0; k < 4; ++k)
                sum += a[k * 4 + r] * b[c * 4 + k];
            EXPECT_NEAR(ab[c * 4 + r], sum, 1e-4f) << "row " << r << " column " << c;
        }
    }
}

TEST(Matrix4x4G, ApproximatelyComparesEveryElement) {
    Matrix4x4G m = kGeneral;
    EXPECT_TRUE(Matrix4x4G::approximately(m, kGeneral));
    for (int i = 0; i < 16; ++i) {
        // Restoring the matrix on each pass leaves one changed element at a time; i = 6 is row 1,
        // column 2.
        m = kGeneral;
        m.set(i / 4, i % 4, m.get(i / 4, i % 4) + 1e-3f);
        EXPECT_FALSE(Matrix4x4G::approximately(m, kGeneral)) << "element " << i;
        EXPECT_TRUE(Matrix4x4G::approximately(m, kGeneral, 2e-3f)) << "element " << i;
        // The inequality operator has no tolerance of this size, unlike approximately.
        EXPECT_NE(m, kGeneral);
    }
}
