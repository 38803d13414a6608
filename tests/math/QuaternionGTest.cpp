/*
 * Fixes the rotation conventions of QuaternionG and AngleAxisG: a positive yaw turns forward
 * towards right, p * q applies q first, and Euler angles act in the order z, x, y. Single cases
 * are worked by hand, while general laws run over a seeded set of rotations applied to a few probe
 * vectors. Because q and -q describe the same turn, results are mostly compared as rotations and
 * not component by component. Angles are in degrees throughout.
 */
#include "math/QuaternionG.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "MathTestUtils.h"
#include "math/AngleAxisG.h"

using mathtest::Near;
using mathtest::SameRotation;
using Tessel::AngleAxisG;
using Tessel::QuaternionG;
using Tessel::Vector3G;

namespace {

// Deterministic spread of rotations for round-trip checks.
std::vector<QuaternionG> sampleRotations() {
    // The fixed seed makes failures repeatable. The distributions and the order in which the two
    // call arguments are evaluated depend on the toolchain, so no test should count on a
    // particular sample.
    std::mt19937 rng(1234);
    // The range spans two full turns, so samples include rotations beyond 180 degrees, whose w is
    // negative.
    std::uniform_real_distribution<float> angle(-360.0f, 360.0f);
    std::uniform_real_distribution<float> coord(-1.0f, 1.0f);
    std::vector<QuaternionG> out;
    for (int i = 0; i < 64; ++i) {
        // The axes are not unit length, which angleAxis has to cope with. The 0.01 means that
        // three zero draws would still give an axis.
        out.push_back(
            QuaternionG::angleAxis(angle(rng), {coord(rng), coord(rng), coord(rng) + 0.01f}));
    }
    return out;
}

// The three unit axes pin a rotation down completely; the last probe mixes signs and is not unit
// length.
const Vector3G kProbes[] = {Vector3G::right, Vector3G::up, Vector3G::forward, {0.3f, -2.0f, 1.7f}};

}  // namespace

TEST(QuaternionG, PositiveYawTurnsForwardTowardsRight) {
    struct Case {
        float degrees;
        Vector3G axis, input, expected;
    };
    // Turns about each axis cycle the same way: right to up, up to forward, forward to right. The
    // 120 degree turn about (1, 1, 1) makes that cycle in a single step, and the 45 degree case
    // keeps length 2, since sqrt(2) squared twice sums to 4.
    const Case cases[] = {
        {90.0f, Vector3G::up, Vector3G::forward, Vector3G::right},
        {90.0f, Vector3G::up, Vector3G::right, Vector3G::back},
        {-90.0f, Vector3G::up, Vector3G::forward, Vector3G::left},
        {180.0f, Vector3G::up, Vector3G::forward, Vector3G::back},
        {90.0f, Vector3G::right, Vector3G::up, Vector3G::forward},
        {90.0f, Vector3G::right, Vector3G::forward, Vector3G::down},
        {90.0f, Vector3G::forward, Vector3G::right, Vector3G::up},
        {90.0f, Vector3G::forward, Vector3G::up, Vector3G::left},
        // Axis length must not matter.
        {90.0f, {0.0f, 7.0f, 0.0f}, Vector3G::forward, Vector3G::right},
        {45.0f, Vector3G::up, {0.0f, 0.0f, 2.0f}, {std::sqrt(2.0f), 0.0f, std::sqrt(2.0f)}},
        {120.0f, {1.0f, 1.0f, 1.0f}, Vector3G::right, Vector3G::up},
    };
    for (const Case& c : cases) {
        const QuaternionG q = QuaternionG::angleAxis(c.degrees, c.axis);
        EXPECT_TRUE(Near(q * c.input, c.expected))
            << c.degrees << " about " << mathtest::show(c.axis);
    }
    // A zero axis gives no direction to turn about, so the result is identity and not NaN.
    EXPECT_EQ(QuaternionG::angleAxis(30.0f, Vector3G::zero), QuaternionG::identity);
    EXPECT_EQ(QuaternionG(), QuaternionG::identity);
}

TEST(QuaternionG, ProductAppliesRightOperandFirst) {
    const QuaternionG a = QuaternionG::angleAxis(90.0f, Vector3G::up);
    const QuaternionG b = QuaternionG::angleAxis(90.0f, Vector3G::right);
    // b takes up to forward, then a takes forward to right.
    EXPECT_TRUE(Near((a * b) * Vector3G::up, Vector3G::right));
    // The other order leaves up on the yaw axis and then tips it to forward.
    EXPECT_TRUE(Near((b * a) * Vector3G::up, Vector3G::forward));

    // Neighbouring samples serve as pairs with unrelated axes, where a wrong multiplication order
    // would show.
    const auto rotations = sampleRotations();
    // Written as i + 1 < size() because size() - 1 is unsigned and would wrap around for an empty
    // list.
    for (std::size_t i = 0; i + 1 < rotations.size(); ++i) {
        const QuaternionG& p = rotations[i];
        const QuaternionG& q = rotations[i + 1];
        for (const Vector3G& v : kProbes)
            EXPECT_TRUE(Near((p * q) * v, p * (q * v), 1e-4f));
    }
}

TEST(QuaternionG, RotationPreservesLengthAndAngles) {
    const Vector3G a{1.0f, 2.0f, -0.5f};
    const Vector3G b{-3.0f, 0.25f, 4.0f};
    for (const QuaternionG& q : sampleRotations()) {
        EXPECT_NEAR((q * a).magnitude(), a.magnitude(), 1e-4f);
        EXPECT_NEAR(Vector3G::dot(q * a, q * b), Vector3G::dot(a, b), 1e-4f);
        // A mirror would also keep lengths and dot products, but it flips the cross product, so
        // this line rules mirrors out.
        EXPECT_TRUE(Near(q * Vector3G::cross(a, b), Vector3G::cross(q * a, q * b), 1e-4f));
    }
}

// Components are given as (x, y, z) but act as z, then x, then y. With (90, 90, 90) right goes to
// up, then to forward, then back to right.
TEST(QuaternionG, EulerAppliesZThenXThenY) {
    struct Case {
        Vector3G euler, input, expected;
    };
    // Cosine of 30 degrees: pitching forward by 30 gives (0, -0.5, c30), and the 90 degree yaw
    // moves c30 from z to x.
    const float c30 = std::sqrt(3.0f) / 2.0f;
    const Case cases[] = {
        {{0.0f, 90.0f, 0.0f}, Vector3G::forward, Vector3G::right},
        {{90.0f, 0.0f, 0.0f}, Vector3G::forward, Vector3G::down},
        {{0.0f, 0.0f, 90.0f}, Vector3G::right, Vector3G::up},
        // Pitch first, then yaw the pitched vector.
        {{30.0f, 90.0f, 0.0f}, Vector3G::forward, {c30, -0.5f, 0.0f}},
        // Roll first: right becomes up, which yaw then leaves alone.
        {{0.0f, 90.0f, 90.0f}, Vector3G::right, Vector3G::up},
        {{90.0f, 0.0f, 90.0f}, Vector3G::right, Vector3G::forward},
        {{90.0f, 90.0f, 90.0f}, Vector3G::right, Vector3G::right},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(QuaternionG::euler(c.euler) * c.input, c.expected))
            << "euler " << mathtest::show(c.euler);
    }
    // The rightmost factor acts first, so the z turn is written last.
    const QuaternionG composed = QuaternionG::angleAxis(20.0f, Vector3G::up) *
                                 QuaternionG::angleAxis(-35.0f, Vector3G::right) *
                                 QuaternionG::angleAxis(70.0f, Vector3G::forward);
    EXPECT_TRUE(SameRotation(QuaternionG::euler(-35.0f, 20.0f, 70.0f), composed));
}

// The pitches here stay within 90 degrees of zero (300 counts as -60). Beyond that a different
// triple can describe the same rotation, and comparing angles one by one would fail.
TEST(QuaternionG, EulerAnglesRoundTrip) {
    // Away from gimbal lock the same angles come back, wrapped into [0, 360).
    const Vector3G cases[] = {
        {0.0f, 0.0f, 0.0f},      {10.0f, 20.0f, 30.0f},   {45.0f, 300.0f, 120.0f},
        {80.0f, 179.0f, 359.0f}, {300.0f, 45.0f, 200.0f}, {350.0f, 0.5f, 90.0f},
        {0.0f, 270.0f, 0.0f},    {0.0f, 180.0f, 180.0f},
    };
    for (const Vector3G& e : cases) {
        const Vector3G back = QuaternionG::euler(e).eulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            const float in = axis == 0 ? e.x : (axis == 1 ? e.y : e.z);
            const float out = axis == 0 ? back.x : (axis == 1 ? back.y : back.z);
            // The difference is taken around the circle, so 359.999 counts as close to 0.
            EXPECT_NEAR(std::abs(Tessel::MathG::deltaAngle(in, out)), 0.0f, 2e-3f)
                << "axis " << axis << " of " << mathtest::show(e) << " came back as "
                << mathtest::show(back);
        }
    }
    // Negative input comes back in range.
    EXPECT_TRUE(Near(QuaternionG::euler(-30.0f, -90.0f, -45.0f).eulerAngles(),
                     {330.0f, 270.0f, 315.0f}, 2e-3f));
}

TEST(QuaternionG, EulerAnglesRebuildTheSameRotation) {
    std::vector<QuaternionG> rotations = sampleRotations();
    // Pitch past 90 has a second solution, and pitch of exactly +-90 locks y with z.
    rotations.push_back(QuaternionG::euler(135.0f, 20.0f, 40.0f));
    // At a pitch of 90, yaw and roll turn about the same line, so the original 30 and 50 cannot be
    // told apart. Comparing whole rotations stays valid.
    rotations.push_back(QuaternionG::euler(90.0f, 30.0f, 50.0f));
    rotations.push_back(QuaternionG::euler(-90.0f, 30.0f, 50.0f));
    for (const QuaternionG& q : rotations) {
        // Different angles may come back: (135, 20, 40) is the same rotation as (45, 200, 220),
        // for example.
        const Vector3G e = q.eulerAngles();
        for (float angle : {e.x, e.y, e.z}) {
            EXPECT_GE(angle, 0.0f);
            // The range is half open, so a result rounded up to exactly 360 would fail.
            EXPECT_LT(angle, 360.0f);
        }
        EXPECT_TRUE(SameRotation(QuaternionG::euler(e), q, 2e-4f)) << mathtest::show(e);
    }
}

TEST(QuaternionG, InverseUndoesRotation) {
    for (const QuaternionG& q : sampleRotations()) {
        // Both orders are checked, as quaternion products do not commute in general.
        EXPECT_TRUE(SameRotation(q * q.inverse(), QuaternionG::identity, 1e-5f));
        EXPECT_TRUE(SameRotation(q.inverse() * q, QuaternionG::identity, 1e-5f));
        for (const Vector3G& v : kProbes)
            EXPECT_TRUE(Near(q.inverse() * (q * v), v, 1e-4f));
    }
    // Non-unit input still inverts the product.
    const QuaternionG scaled{0.0f, 2.0f, 0.0f, 2.0f};
    // The squared length is 8, so negating x, y and z alone would give w = 8. The inverse must
    // also divide by the squared length.
    const QuaternionG product = scaled * scaled.inverse();
    EXPECT_NEAR(product.w, 1.0f, 1e-6f);
    EXPECT_NEAR(Vector3G(product.x, product.y, product.z).magnitude(), 0.0f, 1e-6f);
}

TEST(QuaternionG, NormalizeGivesUnitLength) {
    QuaternionG q{1.0f, 2.0f, 3.0f, 4.0f};
    q.normalize();
    EXPECT_NEAR(QuaternionG::dot(q, q), 1.0f, 1e-6f);
    // The ratio of components survives, so the rotation itself is unchanged by normalizing.
    EXPECT_NEAR(q.y / q.x, 2.0f, 1e-5f);
    // A zero quaternion becomes identity, a usable rotation, whereas a zero Vector3G stays zero.
    EXPECT_EQ(QuaternionG(0.0f, 0.0f, 0.0f, 0.0f).normalized(), QuaternionG::identity);
}

TEST(QuaternionG, FromToRotationMapsDirection) {
    struct Case {
        Vector3G from, to;
    };
    // Includes parallel and opposite pairs, where the cross product of the directions is zero and
    // gives no axis. For opposite directions any perpendicular axis will do, so the checks below
    // look at the mapped direction and the turn angle, not at the axis.
    const Case cases[] = {
        {Vector3G::forward, Vector3G::right},        {Vector3G::up, {1.0f, 1.0f, 0.0f}},
        {{2.0f, -1.0f, 0.5f}, {-0.3f, 4.0f, 1.0f}},  {Vector3G::forward, Vector3G::forward},
        {Vector3G::forward, Vector3G::back},         {Vector3G::right, {-3.0f, 0.0f, 0.0f}},
        {{1.0f, 2.0f, 3.0f}, {-1.0f, -2.0f, -3.0f}},
    };
    for (const Case& c : cases) {
        const QuaternionG q = QuaternionG::fromToRotation(c.from, c.to);
        EXPECT_NEAR(QuaternionG::dot(q, q), 1.0f, 1e-5f);
        // Both sides are normalized because the rotation cannot change lengths, and the inputs
        // differ in length.
        EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized(), 1e-5f))
            << mathtest::show(c.from) << " -> " << mathtest::show(c.to);
        // Shortest arc: the turn is exactly the angle between the directions.
        EXPECT_NEAR(QuaternionG::angle(QuaternionG::identity, q), Vector3G::angle(c.from, c.to),
                    1e-2f);
    }
    EXPECT_TRUE(SameRotation(QuaternionG::fromToRotation(Vector3G::forward, Vector3G::right),
                             QuaternionG::angleAxis(90.0f, Vector3G::up)));
}

// Local forward must land exactly on the wanted direction, while up is only a hint that settles
// the roll about it.
TEST(QuaternionG, LookRotationPointsForwardAndKeepsUp) {
    EXPECT_TRUE(SameRotation(QuaternionG::lookRotation(Vector3G::right),
                             QuaternionG::angleAxis(90.0f, Vector3G::up)));
    EXPECT_TRUE(SameRotation(QuaternionG::lookRotation(Vector3G::forward), QuaternionG::identity));
    EXPECT_TRUE(SameRotation(QuaternionG::lookRotation(Vector3G::back),
                             QuaternionG::angleAxis(180.0f, Vector3G::up)));

    struct Case {
        Vector3G forward, up;
    };
    // The wanted up is mostly not perpendicular to forward, so it has to be adjusted. The last
    // case is perpendicular and demands a pure roll of 90 degrees.
    const Case cases[] = {
        {{1.0f, 0.0f, 1.0f}, Vector3G::up},
        {{0.2f, -0.5f, 3.0f}, Vector3G::up},
        {{-1.0f, 2.0f, 0.5f}, {0.3f, 1.0f, 0.0f}},
        {Vector3G::forward, Vector3G::right},
    };
    for (const Case& c : cases) {
        const QuaternionG q = QuaternionG::lookRotation(c.forward, c.up);
        EXPECT_TRUE(Near(q * Vector3G::forward, c.forward.normalized()));
        const Vector3G up = q * Vector3G::up;
        // The new up lies in the plane of forward and the wanted up, on the wanted side.
        EXPECT_NEAR(Vector3G::dot(up, Vector3G::cross(c.forward, c.up).normalized()), 0.0f, 1e-5f);
        // Up is perpendicular to forward, so lying in that plane leaves two opposite choices; the
        // sign of this product picks the right one.
        EXPECT_GT(Vector3G::dot(up, c.up), 0.0f);
    }

    // Degenerate input still yields a proper rotation.
    const QuaternionG straightUp = QuaternionG::lookRotation(Vector3G::up, Vector3G::up);
    // With forward parallel to up the roll is undetermined, so just the direction and unit length
    // are checked.
    EXPECT_TRUE(Near(straightUp * Vector3G::forward, Vector3G::up));
    EXPECT_NEAR(QuaternionG::dot(straightUp, straightUp), 1.0f, 1e-5f);
    // A zero direction cannot be looked along and falls back to identity.
    EXPECT_EQ(QuaternionG::lookRotation(Vector3G::zero), QuaternionG::identity);
}

TEST(QuaternionG, AngleBetweenRotations) {
    const QuaternionG q = QuaternionG::angleAxis(70.0f, {1.0f, 2.0f, -1.0f});
    EXPECT_NEAR(QuaternionG::angle(QuaternionG::identity, q), 70.0f, 1e-3f);
    EXPECT_NEAR(QuaternionG::angle(q, q), 0.0f, 1e-3f);
    // -q is the same rotation.
    EXPECT_NEAR(QuaternionG::angle(q, {-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-3f);
    // Turns about a shared axis differ by the difference of their angles, 10 - (-30) = 40.
    EXPECT_NEAR(QuaternionG::angle(QuaternionG::angleAxis(10.0f, Vector3G::up),
                                   QuaternionG::angleAxis(-30.0f, Vector3G::up)),
                40.0f, 1e-3f);
    // The angle never exceeds half a turn: 250 degrees is reached sooner by going 110 the other
    // way.
    EXPECT_NEAR(
        QuaternionG::angle(QuaternionG::identity, QuaternionG::angleAxis(250.0f, Vector3G::right)),
        110.0f, 1e-3f);
}

TEST(QuaternionG, SlerpAndLerpInterpolateOnShortArc) {
    const QuaternionG a = QuaternionG::angleAxis(20.0f, Vector3G::up);
    const QuaternionG b = QuaternionG::angleAxis(120.0f, Vector3G::up);
    // The same rotation as b with the opposite sign, so its dot product with a is negative.
    const QuaternionG bFlipped{-b.x, -b.y, -b.z, -b.w};

    // Both functions share one signature, so one loop can run the common rules: clamping t to the
    // range 0 to 1, exact ends, and a midpoint that by symmetry is the same for both, 70 degrees.
    for (auto interpolate : {&QuaternionG::slerp, &QuaternionG::lerp}) {
        EXPECT_TRUE(SameRotation(interpolate(a, b, 0.0f), a));
        EXPECT_TRUE(SameRotation(interpolate(a, b, 1.0f), b));
        EXPECT_TRUE(SameRotation(interpolate(a, b, -1.0f), a));
        EXPECT_TRUE(SameRotation(interpolate(a, b, 3.0f), b));
        EXPECT_TRUE(SameRotation(interpolate(a, b, 0.5f),
                                 QuaternionG::angleAxis(70.0f, Vector3G::up), 1e-4f));
        // The sign of b must not send us the long way round.
        EXPECT_TRUE(SameRotation(interpolate(a, bFlipped, 0.5f),
                                 QuaternionG::angleAxis(70.0f, Vector3G::up), 1e-4f));
    }
    // Slerp moves at constant angular speed, lerp does not.
    EXPECT_TRUE(SameRotation(QuaternionG::slerp(a, b, 0.25f),
                             QuaternionG::angleAxis(45.0f, Vector3G::up), 1e-4f));
    // Without clamping the turn continues past b: 20 + 1.5 * 100 = 170.
    EXPECT_TRUE(SameRotation(QuaternionG::slerpUnclamped(a, b, 1.5f),
                             QuaternionG::angleAxis(170.0f, Vector3G::up), 1e-4f));
    // Nearly equal inputs take the lerp path and must still be continuous.
    const QuaternionG c = QuaternionG::angleAxis(20.01f, Vector3G::up);
    // The inputs are 0.01 degrees apart, where the slerp formula would divide by a sine close to
    // zero.
    EXPECT_TRUE(SameRotation(QuaternionG::slerp(a, c, 0.5f),
                             QuaternionG::angleAxis(20.005f, Vector3G::up), 1e-5f));
}

TEST(QuaternionG, RotateTowardsStepsByAtMostMaxDegrees) {
    const QuaternionG from = QuaternionG::angleAxis(-40.0f, Vector3G::right);
    const QuaternionG to = QuaternionG::angleAxis(50.0f, Vector3G::right);
    // The two rotations are 90 degrees apart, so a step of 30 goes from -40 to -10.
    const QuaternionG step = QuaternionG::rotateTowards(from, to, 30.0f);
    EXPECT_TRUE(SameRotation(step, QuaternionG::angleAxis(-10.0f, Vector3G::right), 1e-4f));
    EXPECT_TRUE(SameRotation(QuaternionG::rotateTowards(from, to, 90.0f), to));
    // When the step covers the remaining angle the target itself is returned, so exact equality
    // holds.
    EXPECT_EQ(QuaternionG::rotateTowards(from, to, 500.0f), to);

    // Three steps reach 35 degrees; the fourth has 15 left and must stop at 50 instead of running
    // on to 60.
    QuaternionG q = from;
    for (int i = 0; i < 4; ++i)
        q = QuaternionG::rotateTowards(q, to, 25.0f);
    EXPECT_TRUE(SameRotation(q, to, 1e-5f));
}

TEST(QuaternionG, ApproximatelyTreatsNegatedAsEqual) {
    const QuaternionG q = QuaternionG::angleAxis(33.0f, {1.0f, 0.0f, 1.0f});
    EXPECT_TRUE(QuaternionG::approximately(q, {-q.x, -q.y, -q.z, -q.w}));
    // Quaternions hold half angles, so 0.1 degrees apart in rotation is about 8.7e-4 in the
    // components. That is beyond the default tolerance but within the 1e-3 used next.
    EXPECT_FALSE(QuaternionG::approximately(q, QuaternionG::angleAxis(33.1f, {1.0f, 0.0f, 1.0f})));
    EXPECT_TRUE(
        QuaternionG::approximately(q, QuaternionG::angleAxis(33.1f, {1.0f, 0.0f, 1.0f}), 1e-3f));
}

TEST(AngleAxisG, RoundTripsThroughQuaternion) {
    struct Case {
        // The input may use any angle or axis length; the two fields after it hold the form
        // expected back, with an angle from 0 to 180 and a unit axis.
        AngleAxisG input;
        float angle;
        Vector3G axis;
    };
    const Case cases[] = {
        {{90.0f, Vector3G::up}, 90.0f, Vector3G::up},
        {{30.0f, {0.0f, 0.0f, 5.0f}}, 30.0f, Vector3G::forward},
        {{0.5f, {1.0f, 1.0f, 0.0f}}, 0.5f, Vector3G{1.0f, 1.0f, 0.0f}.normalized()},
        {{180.0f, Vector3G::right}, 180.0f, Vector3G::right},
        // Beyond half a turn comes back as the shorter turn the other way.
        {{270.0f, Vector3G::up}, 90.0f, Vector3G::down},
        {{-45.0f, Vector3G::right}, 45.0f, Vector3G::left},
    };
    for (const Case& c : cases) {
        // Going through a quaternion loses the original spelling: 270 about up returns as 90 about
        // down, and -45 about right as 45 about left.
        const AngleAxisG out = AngleAxisG::fromQuaternion(c.input.toQuaternion());
        EXPECT_NEAR(out.angle, c.angle, 1e-3f) << c.input.angle;
        // Half a turn is the same about either direction of the axis.
        const bool axisOk =
            Near(out.axis, c.axis, 1e-4f) || (c.angle == 180.0f && Near(out.axis, -c.axis, 1e-4f));
        EXPECT_TRUE(axisOk) << c.input.angle << ": " << mathtest::show(out.axis);
        // However the pair is written, it must still describe the input's rotation.
        EXPECT_TRUE(SameRotation(out.toQuaternion(), c.input.toQuaternion()));
    }
    // Identity has no axis of its own; up is returned, so the axis stays a unit vector even when
    // the angle is 0.
    const AngleAxisG none = AngleAxisG::fromQuaternion(QuaternionG::identity);
    EXPECT_EQ(none.angle, 0.0f);
    EXPECT_EQ(none.axis, Vector3G::up);
}
