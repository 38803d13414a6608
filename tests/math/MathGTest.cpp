/*
 * Checks the scalar helpers for clamping, interpolation, wrapping and angles, then the smoothDamp
 * family and the unit conversions. smoothDamp is stateful through its caller: the velocity is
 * passed by reference, updated by each call and must be handed back on the next, so those tests
 * run simulation loops that feed position and velocity forward. They check each step as well as
 * the final value, because a curve can arrive correctly after overshooting or moving backwards on
 * the way.
 */
#include "math/MathG.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "MathTestUtils.h"
#include "math/GameUtils.h"
#include "math/Vector3G.h"

using Tessel::GameUtils;
using Tessel::MathG;
using Tessel::Vector3G;

namespace {
// An infinite limit never cuts a move short, so these tests see the damping alone.
constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();
}

TEST(MathG, AngleConstantsAreReciprocal) {
    EXPECT_FLOAT_EQ(180.0f * MathG::ToRadians, MathG::PI);
    EXPECT_FLOAT_EQ(MathG::PI * MathG::ToDegrees, 180.0f);
    EXPECT_NEAR(MathG::PI, std::acos(-1.0f), 1e-7f);
}

TEST(MathG, ClampAndLerp) {
    EXPECT_EQ(MathG::clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(MathG::clamp(-5.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(MathG::clamp(1.5f, 0.0f, 3.0f), 1.5f);
    EXPECT_EQ(MathG::clamp01(1.5f), 1.0f);
    EXPECT_EQ(MathG::clamp01(-0.5f), 0.0f);

    // lerp limits t to 0..1, so 2 gives the end value 20, while the unclamped form extrapolates to
    // 10 + 10 * 2 = 30.
    EXPECT_FLOAT_EQ(MathG::lerp(10.0f, 20.0f, 0.25f), 12.5f);
    EXPECT_FLOAT_EQ(MathG::lerp(10.0f, 20.0f, 2.0f), 20.0f);
    EXPECT_FLOAT_EQ(MathG::lerp(10.0f, 20.0f, -1.0f), 10.0f);
    EXPECT_FLOAT_EQ(MathG::lerpUnclamped(10.0f, 20.0f, 2.0f), 30.0f);

    struct Case {
        float a, b, value, expected;
    };
    // The range may run downwards: (12 - 20) / (10 - 20) = 0.8. Values outside it are clamped to 0
    // or 1, and an empty range gives 0 instead of dividing by zero.
    const Case cases[] = {
        {10.0f, 20.0f, 15.0f, 0.5f}, {10.0f, 20.0f, 30.0f, 1.0f}, {10.0f, 20.0f, 0.0f, 0.0f},
        {20.0f, 10.0f, 12.0f, 0.8f}, {5.0f, 5.0f, 5.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MathG::inverseLerp(c.a, c.b, c.value), c.expected)
            << c.a << ", " << c.b << ", " << c.value;
    }
}

TEST(MathG, RepeatAndPingPongWrap) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    const Case cases[] = {
        {0.0f, 2.0f, 0.0f, 0.0f},  {1.0f, 2.0f, 1.0f, 1.0f},  {2.0f, 2.0f, 0.0f, 2.0f},
        {3.0f, 2.0f, 1.0f, 1.0f},  {4.0f, 2.0f, 0.0f, 0.0f},  {5.5f, 2.0f, 1.5f, 1.5f},
        {-0.5f, 2.0f, 1.5f, 0.5f}, {-3.0f, 2.0f, 1.0f, 1.0f}, {725.0f, 360.0f, 5.0f, 5.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MathG::repeat(c.t, c.length), c.repeat, 1e-4f) << c.t;
        EXPECT_NEAR(MathG::pingPong(c.t, c.length), c.pingPong, 1e-4f) << c.t;
    }
}

// The difference lies above -180 and up to 180, with an exact half turn counted as positive. From
// 0 to 181 the short way is therefore -179, and full turns in either input drop out.
TEST(MathG, AnglesTakeTheShortWay) {
    struct Case {
        float current, target, delta;
    };
    const Case cases[] = {
        {10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f}, {0.0f, 180.0f, 180.0f},
        {0.0f, 181.0f, -179.0f}, {720.0f, 45.0f, 45.0f}, {0.0f, -190.0f, 170.0f},
        {-90.0f, 90.0f, 180.0f}, {30.0f, 30.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MathG::deltaAngle(c.current, c.target), c.delta, 1e-4f)
            << c.current << " -> " << c.target;
    }
    // The result isn't wrapped back into one turn: halfway from 350 to 10 is 350 + 20 / 2 = 360,
    // not 0. In the last case t = 3 is limited to 1, which gives 10 - 20 = -10.
    EXPECT_NEAR(MathG::lerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(MathG::lerpAngle(10.0f, 350.0f, 0.25f), 5.0f, 1e-4f);
    EXPECT_NEAR(MathG::lerpAngle(10.0f, 350.0f, 3.0f), -10.0f, 1e-4f);
}

TEST(MathG, MoveTowardsSignAndApproximately) {
    // The third argument is the largest step allowed, given as a positive number in both
    // directions. A step longer than the remaining gap lands exactly on the target.
    EXPECT_EQ(MathG::moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(MathG::moveTowards(0.0f, 10.0f, 30.0f), 10.0f);
    EXPECT_EQ(MathG::moveTowards(5.0f, -5.0f, 2.0f), 3.0f);
    EXPECT_EQ(MathG::moveTowards(5.0f, 4.5f, 2.0f), 4.5f);

    // Zero counts as positive, negative zero included, so the result is never 0 and can be used as
    // a direction.
    EXPECT_EQ(MathG::sign(0.0f), 1.0f);
    EXPECT_EQ(MathG::sign(-0.0f), 1.0f);
    EXPECT_EQ(MathG::sign(3.0f), 1.0f);
    EXPECT_EQ(MathG::sign(-1e-8f), -1.0f);

    // The default tolerance lies between 5e-6 and 5e-5 for values near 1.
    EXPECT_TRUE(MathG::approximately(1.0f, 1.0f + 5e-6f));
    EXPECT_FALSE(MathG::approximately(1.0f, 1.0f + 5e-5f));
    EXPECT_TRUE(MathG::approximately(1.0f, 1.2f, 0.25f));
}

TEST(MathG, SmoothStepEasesBetweenEnds) {
    EXPECT_EQ(MathG::smoothStep(2.0f, 12.0f, 0.0f), 2.0f);
    EXPECT_EQ(MathG::smoothStep(2.0f, 12.0f, 1.0f), 12.0f);
    EXPECT_FLOAT_EQ(MathG::smoothStep(2.0f, 12.0f, 0.5f), 7.0f);
    // 3t^2 - 2t^3 at t = 1/4.
    EXPECT_FLOAT_EQ(MathG::smoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    // t is clamped before the cubic is applied. Otherwise t = -1 would give 3 + 2 = 5 and a result
    // of 52.
    EXPECT_EQ(MathG::smoothStep(2.0f, 12.0f, -1.0f), 2.0f);
    EXPECT_EQ(MathG::smoothStep(2.0f, 12.0f, 4.0f), 12.0f);
    // Flat at both ends: slower than linear near 0.
    EXPECT_LT(MathG::smoothStep(0.0f, 1.0f, 0.1f), 0.1f);
    EXPECT_GT(MathG::smoothStep(0.0f, 1.0f, 0.9f), 0.9f);
}

TEST(MathG, SmoothDampConvergesWithoutOvershoot) {
    struct Case {
        float start, target, smoothTime, dt;
    };
    const Case cases[] = {
        {0.0f, 10.0f, 0.3f, 1.0f / 60.0f},
        {5.0f, -3.0f, 1.0f, 1.0f / 30.0f},
        {0.0f, 1.0f, 0.1f, 0.5f},  // steps much longer than the smoothing time
        {100.0f, 100.5f, 0.05f, 0.01f},
    };
    for (const Case& c : cases) {
        float x = c.start;
        float velocity = 0.0f;
        // Multiplying by the direction lets one pair of inequalities serve rising and falling
        // cases. Going from 5 to -3, a step of -1 counts as +1 of progress.
        const float dir = c.target > c.start ? 1.0f : -1.0f;
        for (int i = 0; i < 1000; ++i) {
            const float next =
                MathG::smoothDamp(x, c.target, velocity, c.smoothTime, kNoSpeedLimit, c.dt);
            ASSERT_GE((next - x) * dir, 0.0f) << "moved backwards at step " << i;
            ASSERT_LE((next - c.target) * dir, 0.0f) << "overshot at step " << i;
            x = next;
        }
        EXPECT_NEAR(x, c.target, 1e-4f);
        EXPECT_NEAR(velocity, 0.0f, 1e-3f);
    }
}

TEST(MathG, SmoothDampReachesMostOfTheWayInSmoothTime) {
    float x = 0.0f;
    float velocity = 0.0f;
    const float dt = 1.0f / 120.0f;
    for (int i = 0; i < 120; ++i)
        x = MathG::smoothDamp(x, 1.0f, velocity, 1.0f, kNoSpeedLimit, dt);
    // A critically damped spring with omega = 2 covers 1 - 3e^-2 of the gap in one second.
    EXPECT_NEAR(x, 1.0f - 3.0f * std::exp(-2.0f), 0.01f);
}

TEST(MathG, SmoothDampStopsAtTargetInsteadOfOvershooting) {
    // A fast run-up would carry past the target within this step.
    float velocity = 100.0f;
    const float out = MathG::smoothDamp(0.0f, 1.0f, velocity, 1.0f, kNoSpeedLimit, 0.1f);
    EXPECT_EQ(out, 1.0f);
    // The velocity has to be cleared along with the clamp, or the next call would carry the value
    // past the target again.
    EXPECT_EQ(velocity, 0.0f);

    float down = -100.0f;
    EXPECT_EQ(MathG::smoothDamp(0.0f, -1.0f, down, 1.0f, kNoSpeedLimit, 0.1f), -1.0f);
    EXPECT_EQ(down, 0.0f);
}

TEST(MathG, SmoothDampHonoursMaxSpeed) {
    const float maxSpeed = 5.0f;
    const float dt = 1.0f / 60.0f;
    float x = 0.0f;
    float velocity = 0.0f;
    float fastest = 0.0f;
    for (int i = 0; i < 600; ++i) {
        // At 5 units per second the 600 steps cover at most about 50 of the 1000 units, so the
        // limit stays in force throughout.
        const float next = MathG::smoothDamp(x, 1000.0f, velocity, 1.0f, maxSpeed, dt);
        const float speed = (next - x) / dt;
        EXPECT_LE(speed, maxSpeed * 1.001f) << "step " << i;
        // The stored velocity is checked as well as the distance moved, since it feeds the next
        // step.
        EXPECT_LE(std::abs(velocity), maxSpeed * 1.001f) << "step " << i;
        fastest = std::max(fastest, speed);
        x = next;
    }
    // Far from the target it cruises at the limit rather than crawling.
    EXPECT_GT(fastest, maxSpeed * 0.95f);
}

TEST(MathG, SmoothDampSurvivesDegenerateTimes) {
    float velocity = 0.0f;
    // smoothTime 0 is raised to a tiny minimum rather than dividing by zero.
    const float snapped = MathG::smoothDamp(0.0f, 1.0f, velocity, 0.0f, kNoSpeedLimit, 1.0f / 60);
    EXPECT_TRUE(std::isfinite(snapped));
    EXPECT_TRUE(std::isfinite(velocity));
    EXPECT_NEAR(snapped, 1.0f, 1e-3f);

    // No time passing means no movement, and no NaN even when already at the target.
    velocity = 2.0f;
    EXPECT_EQ(MathG::smoothDamp(3.0f, 8.0f, velocity, 0.5f, kNoSpeedLimit, 0.0f), 3.0f);
    EXPECT_EQ(velocity, 2.0f);
    velocity = 0.0f;
    EXPECT_EQ(MathG::smoothDamp(8.0f, 8.0f, velocity, 0.5f, kNoSpeedLimit, 0.0f), 8.0f);
    EXPECT_TRUE(std::isfinite(velocity));
}

TEST(MathG, SmoothDampVectorStaysOnTheLine) {
    const Vector3G start{1.0f, 2.0f, 3.0f};
    const Vector3G target{4.0f, 2.0f, 7.0f};  // 5 away
    // The offset (3, 0, 4) has length 5, so the unit direction is (0.6, 0, 0.8). Dot products with
    // it measure progress along the line.
    const Vector3G dir = (target - start).normalized();
    const float maxSpeed = 2.0f;
    const float dt = 1.0f / 50.0f;
    Vector3G p = start;
    Vector3G velocity;
    float fastest = 0.0f;
    for (int i = 0; i < 1500; ++i) {
        const Vector3G next = MathG::smoothDamp(p, target, velocity, 0.4f, maxSpeed, dt);
        const Vector3G step = next - p;
        ASSERT_GE(Vector3G::dot(step, dir), 0.0f) << "moved backwards at step " << i;
        ASSERT_GE(Vector3G::dot(target - next, dir), 0.0f) << "overshot at step " << i;
        // The cross product with a unit vector has the length of the offset from the line, so near
        // zero means no sideways drift.
        EXPECT_NEAR(Vector3G::cross(next - start, dir).magnitude(), 0.0f, 1e-4f);
        // The limit applies to the length of the whole step. Capping each axis at 2 separately
        // would allow a combined speed of about 2.83 and bend the path.
        EXPECT_LE(step.magnitude() / dt, maxSpeed * 1.001f) << "step " << i;
        fastest = std::max(fastest, step.magnitude() / dt);
        p = next;
    }
    EXPECT_GT(fastest, maxSpeed * 0.9f);
    EXPECT_TRUE(mathtest::Near(p, target, 1e-4f));
    EXPECT_NEAR(velocity.magnitude(), 0.0f, 1e-3f);

    // Overshoot guard for vectors.
    Vector3G fast{0.0f, 0.0f, 100.0f};
    EXPECT_EQ(MathG::smoothDamp(Vector3G::zero, Vector3G::forward, fast, 1.0f, kNoSpeedLimit, 0.1f),
              Vector3G::forward);
    EXPECT_EQ(fast, Vector3G::zero);
}

TEST(MathG, SmoothDampAngleGoesTheShortWay) {
    float angle = 350.0f;
    float velocity = 0.0f;
    for (int i = 0; i < 600; ++i) {
        const float next =
            MathG::smoothDampAngle(angle, 10.0f, velocity, 0.3f, kNoSpeedLimit, 1.0f / 60.0f);
        // Heading up through 360, never down through 180.
        ASSERT_GE(next, angle) << "step " << i;
        angle = next;
    }
    // The angle isn't wrapped and settles near 370, so it is compared with 10 as an angle and not
    // as a plain number.
    EXPECT_NEAR(MathG::deltaAngle(angle, 10.0f), 0.0f, 1e-3f);
}

// Each pair must multiply to 1, and one worked conversion for each shows that the two factors
// aren't swapped: 100 / 3.6 is about 27.78, and 30 * 2/3 is 20.
TEST(GameUtils, ConversionsArePairsOfInverses) {
    EXPECT_NEAR(GameUtils::ToKmh * GameUtils::ToMetersPerSecs, 1.0f, 1e-6f);
    EXPECT_NEAR(GameUtils::ToCarMeters * GameUtils::ToRealMeters, 1.0f, 1e-6f);
    // 100 km/h on the HUD is 27.8 m/s in the physics.
    EXPECT_NEAR(100.0f * GameUtils::ToMetersPerSecs, 27.7778f, 1e-3f);
    EXPECT_NEAR(30.0f * GameUtils::ToCarMeters, 20.0f, 1e-5f);
}
