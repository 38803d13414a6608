/*
 * Checks Vector3G's arithmetic, products, interpolation and geometric helpers against small worked
 * numbers. Much attention goes to the edges: zero or vanishing vectors, parameters outside the
 * range 0 to 1, and steps longer than the distance left. Other tests build on the named directions
 * used here, whose orientation is fixed by right x up = forward.
 */
#include "math/Vector3G.h"

#include <gtest/gtest.h>

#include <cmath>

#include "MathTestUtils.h"

using mathtest::Near;
using Tessel::Vector3G;

TEST(Vector3G, ArithmeticKeepsComponentsApart) {
    // The components differ, so mixing up two of them changes a result. The values are exact in
    // binary, which makes exact comparison possible.
    const Vector3G a{1.0f, 2.0f, 3.0f};
    const Vector3G b{4.0f, -5.0f, 6.5f};
    EXPECT_EQ(a + b, Vector3G(5.0f, -3.0f, 9.5f));
    EXPECT_EQ(a - b, Vector3G(-3.0f, 7.0f, -3.5f));
    EXPECT_EQ(-a, Vector3G(-1.0f, -2.0f, -3.0f));
    EXPECT_EQ(a * 2.0f, Vector3G(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(2.0f * a, a * 2.0f);
    EXPECT_EQ(b / 2.0f, Vector3G(2.0f, -2.5f, 3.25f));
    EXPECT_EQ(Vector3G::scale(a, b), Vector3G(4.0f, -10.0f, 19.5f));
    EXPECT_EQ(Vector3G::min(a, b), Vector3G(1.0f, -5.0f, 3.0f));
    EXPECT_EQ(Vector3G::max(a, b), Vector3G(4.0f, 2.0f, 6.5f));
    EXPECT_FLOAT_EQ(Vector3G::dot(a, b), 4.0f - 10.0f + 19.5f);

    // The compound operators must modify c in place: adding b and removing a leaves b, then
    // doubling and dividing by 4 leaves half of b.
    Vector3G c = a;
    c += b;
    c -= a;
    EXPECT_EQ(c, b);
    c *= 2.0f;
    c /= 4.0f;
    EXPECT_EQ(c, b * 0.5f);
}

TEST(Vector3G, CrossFollowsStandardFormula) {
    struct Case {
        Vector3G a, b, expected;
    };
    // The numeric case works out as (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    const Case cases[] = {
        {Vector3G::right, Vector3G::up, Vector3G::forward},
        {Vector3G::up, Vector3G::forward, Vector3G::right},
        {Vector3G::forward, Vector3G::right, Vector3G::up},
        {Vector3G::up, Vector3G::right, Vector3G::back},
        {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {-3.0f, 6.0f, -3.0f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vector3G::cross(c.a, c.b), c.expected)
            << mathtest::show(c.a) << " x " << mathtest::show(c.b);
        // Swapping the operands flips the sign, so argument order matters to callers.
        EXPECT_EQ(Vector3G::cross(c.b, c.a), -c.expected);
    }

    // Perpendicular to both inputs with length |a||b|sin(angle).
    const Vector3G a{0.3f, -1.2f, 2.0f};
    const Vector3G b{1.5f, 0.4f, -0.7f};
    const Vector3G c = Vector3G::cross(a, b);
    EXPECT_NEAR(Vector3G::dot(c, a), 0.0f, 1e-5f);
    EXPECT_NEAR(Vector3G::dot(c, b), 0.0f, 1e-5f);
    // angle returns degrees while std::sin expects radians.
    const float sinAngle = std::sin(Vector3G::angle(a, b) * Tessel::MathG::ToRadians);
    EXPECT_NEAR(c.magnitude(), a.magnitude() * b.magnitude() * sinAngle, 1e-4f);
}

TEST(Vector3G, MagnitudeAndNormalize) {
    const Vector3G v{3.0f, 4.0f, 12.0f};
    // 9 + 16 + 144 = 169, whose root is exactly 13.
    EXPECT_FLOAT_EQ(v.sqrMagnitude(), 169.0f);
    EXPECT_FLOAT_EQ(v.magnitude(), 13.0f);
    EXPECT_TRUE(Near(v.normalized(), v / 13.0f));
    EXPECT_FLOAT_EQ(Vector3G::distance(v, Vector3G::zero), 13.0f);
    EXPECT_FLOAT_EQ(Vector3G::distance({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, -2.0f}), 3.0f);

    Vector3G w{0.0f, -7.0f, 0.0f};
    // normalize changes the vector itself, unlike normalized, which leaves v as it was above.
    w.normalize();
    EXPECT_EQ(w, Vector3G::down);

    // A zero (or vanishing) vector has no direction and must stay zero, not become NaN.
    EXPECT_EQ(Vector3G::zero.normalized(), Vector3G::zero);
    // A length of 1e-7 is not zero, yet it counts as having no direction.
    EXPECT_EQ(Vector3G(1e-7f, 0.0f, 0.0f).normalized(), Vector3G::zero);
}

TEST(Vector3G, LerpClampsOnlyWhenAsked) {
    const Vector3G a{0.0f, 10.0f, -4.0f};
    const Vector3G b{2.0f, 20.0f, 4.0f};
    struct Case {
        float t;
        Vector3G clamped, unclamped;
    };
    // At t = 2 the unclamped form overshoots b by the whole span (2, 10, 8) to (4, 30, 12), while
    // the clamped form stops at b.
    const Case cases[] = {
        {0.0f, a, a},
        {1.0f, b, b},
        {0.25f, {0.5f, 12.5f, -2.0f}, {0.5f, 12.5f, -2.0f}},
        {-1.0f, a, {-2.0f, 0.0f, -12.0f}},
        {2.0f, b, {4.0f, 30.0f, 12.0f}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Vector3G::lerp(a, b, c.t), c.clamped)) << "t = " << c.t;
        EXPECT_TRUE(Near(Vector3G::lerpUnclamped(a, b, c.t), c.unclamped)) << "t = " << c.t;
    }
}

TEST(Vector3G, AngleIsUnsignedDegrees) {
    struct Case {
        Vector3G from, to;
        float degrees;
    };
    // Swapping the arguments gives the same 90 degrees, lengths cancel out, and a zero vector
    // yields 0 instead of NaN.
    const Case cases[] = {
        {Vector3G::right, Vector3G::right, 0.0f},
        {Vector3G::right, Vector3G::up, 90.0f},
        {Vector3G::up, Vector3G::right, 90.0f},
        {Vector3G::right, Vector3G::left, 180.0f},
        {Vector3G::right, {1.0f, 1.0f, 0.0f}, 45.0f},
        {{5.0f, 0.0f, 0.0f}, {-0.1f, 0.1f, 0.0f}, 135.0f},
        {{0.0f, 0.0f, 2.0f}, {0.0f, 3.0f, -3.0f}, 135.0f},
        {Vector3G::zero, Vector3G::up, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3G::angle(c.from, c.to), c.degrees, 1e-4f)
            << mathtest::show(c.from) << " to " << mathtest::show(c.to);
    }
    // Small angles must not drown in acos rounding.
    const float tiny = std::atan(1e-3f) * Tessel::MathG::ToDegrees;
    EXPECT_NEAR(Vector3G::angle(Vector3G::right, {1.0f, 1e-3f, 0.0f}), tiny, 1e-5f);
}

TEST(Vector3G, ProjectionSplitsVector) {
    const Vector3G v{3.0f, -2.0f, 5.0f};
    const Vector3G normals[] = {Vector3G::up, {0.0f, 4.0f, 0.0f}, {1.0f, 2.0f, -2.0f}};
    for (const Vector3G& n : normals) {
        // The two parts must add up to v, one parallel to n (zero cross product) and the other
        // perpendicular to it (zero dot product).
        const Vector3G along = Vector3G::project(v, n);
        const Vector3G across = Vector3G::projectOnPlane(v, n);
        EXPECT_TRUE(Near(along + across, v));
        EXPECT_NEAR(Vector3G::dot(across, n), 0.0f, 1e-5f);
        EXPECT_NEAR(Vector3G::cross(along, n).magnitude(), 0.0f, 1e-5f);
    }
    // Normal length must not change the result.
    EXPECT_TRUE(Near(Vector3G::project(v, {0.0f, 4.0f, 0.0f}), {0.0f, -2.0f, 0.0f}));
    // v . n is 3 - 4 - 10 = -11 and n . n is 9. Dividing by n . n is what lets n have any nonzero
    // length.
    EXPECT_TRUE(Near(Vector3G::project(v, {1.0f, 2.0f, -2.0f}),
                     Vector3G{1.0f, 2.0f, -2.0f} * (-11.0f / 9.0f)));
    // A zero normal would mean dividing by 0. The projection is zero instead, which leaves the
    // whole of v for projectOnPlane.
    EXPECT_EQ(Vector3G::project(v, Vector3G::zero), Vector3G::zero);
    EXPECT_EQ(Vector3G::projectOnPlane(v, Vector3G::zero), v);
}

TEST(Vector3G, MoveTowardsStepsWithoutOvershoot) {
    const Vector3G from{1.0f, 1.0f, 1.0f};
    const Vector3G to{1.0f, 1.0f, 11.0f};
    EXPECT_TRUE(Near(Vector3G::moveTowards(from, to, 2.5f), {1.0f, 1.0f, 3.5f}));
    // A step equal to or beyond the distance of 10 returns the target exactly, with no rounding
    // left over.
    EXPECT_EQ(Vector3G::moveTowards(from, to, 10.0f), to);
    EXPECT_EQ(Vector3G::moveTowards(from, to, 50.0f), to);
    // Already at the target there is no direction to move in, and the result must not become NaN.
    EXPECT_EQ(Vector3G::moveTowards(to, to, 1.0f), to);

    Vector3G p = from;
    // z runs 4, 7, 10, 11 and then stays at 11 for the last two steps.
    for (int i = 0; i < 6; ++i)
        p = Vector3G::moveTowards(p, to, 3.0f);
    EXPECT_EQ(p, to);
}

TEST(Vector3G, ClampMagnitudeShortensOnlyLongVectors) {
    // Length 10 is cut to 5 by halving the components, so the direction is kept; the vector of
    // length 3 below passes through untouched.
    EXPECT_TRUE(Near(Vector3G::clampMagnitude({0.0f, 6.0f, 8.0f}, 5.0f), {0.0f, 3.0f, 4.0f}));
    EXPECT_EQ(Vector3G::clampMagnitude({0.0f, 3.0f, 0.0f}, 5.0f), Vector3G(0.0f, 3.0f, 0.0f));
}

TEST(Vector3G, ConstantsAgreeWithCrossProduct) {
    EXPECT_EQ(Vector3G::cross(Vector3G::right, Vector3G::up), Vector3G::forward);
    EXPECT_EQ(Vector3G::left, -Vector3G::right);
    EXPECT_EQ(Vector3G::down, -Vector3G::up);
    EXPECT_EQ(Vector3G::back, -Vector3G::forward);
    EXPECT_EQ(Vector3G::one, Vector3G::right + Vector3G::up + Vector3G::forward);
    EXPECT_EQ(Vector3G::zero, Vector3G());
}

TEST(Vector3G, ApproximatelyUsesDistanceTolerance) {
    const Vector3G a{1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(Vector3G::approximately(a, a + Vector3G{0.0f, 0.0f, 5e-6f}));
    EXPECT_FALSE(Vector3G::approximately(a, a + Vector3G{0.0f, 0.0f, 5e-5f}));
    // The offset (0.03, 0.04, 0) has length 0.05, just inside 0.051 and just outside 0.049.
    // Checking components separately would accept both.
    EXPECT_TRUE(Vector3G::approximately(a, a + Vector3G{0.03f, 0.04f, 0.0f}, 0.051f));
    EXPECT_FALSE(Vector3G::approximately(a, a + Vector3G{0.03f, 0.04f, 0.0f}, 0.049f));
    // Exact comparison sees a change of 1e-6, which approximately would let pass.
    EXPECT_NE(a, a + Vector3G(0.0f, 1e-6f, 0.0f));
}
