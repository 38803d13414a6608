/*
 * Checks that PlaneG's constructors agree and that distance, side, projection and raycast follow
 * from the same plane equation, normal . p + distance = 0. The stored distance is therefore
 * negative when the plane lies ahead of the origin along its normal: y = 2 facing up has distance
 * -2.
 */
#include "math/PlaneG.h"

#include <gtest/gtest.h>

#include "MathTestUtils.h"

using mathtest::Near;
using Tessel::PlaneG;
using Tessel::Vector3G;

TEST(PlaneG, ConstructionAgreesAcrossForms) {
    const Vector3G point{0.0f, 2.0f, 0.0f};
    const PlaneG fromPoint(Vector3G{0.0f, 5.0f, 0.0f}, point);
    EXPECT_EQ(fromPoint.normal, Vector3G::up);
    EXPECT_FLOAT_EQ(fromPoint.distance, -2.0f);

    // The normal is brought to unit length but the given distance is kept as it is, not divided by
    // 3.
    const PlaneG fromDistance(Vector3G{0.0f, 3.0f, 0.0f}, -2.0f);
    EXPECT_EQ(fromDistance.normal, Vector3G::up);
    EXPECT_FLOAT_EQ(fromDistance.distance, -2.0f);

    // The normal follows (b - a) x (c - a), here forward x right = up.
    const PlaneG fromTriangle({0.0f, 2.0f, 0.0f}, {0.0f, 2.0f, 1.0f}, {1.0f, 2.0f, 0.0f});
    EXPECT_TRUE(Near(fromTriangle.normal, Vector3G::up));
    EXPECT_FLOAT_EQ(fromTriangle.distance, -2.0f);
    // Reversed winding flips the normal.
    const PlaneG reversed({0.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, {0.0f, 2.0f, 1.0f});
    EXPECT_TRUE(Near(reversed.normal, Vector3G::down));

    const PlaneG slanted(Vector3G{1.0f, 1.0f, 0.0f}, Vector3G{3.0f, 1.0f, -7.0f});
    EXPECT_NEAR(slanted.normal.magnitude(), 1.0f, 1e-6f);
    EXPECT_NEAR(slanted.getDistanceToPoint({3.0f, 1.0f, -7.0f}), 0.0f, 1e-5f);
    // This point shares x + y = 4 with the construction point, so it lies on the plane whatever
    // its z.
    EXPECT_NEAR(slanted.getDistanceToPoint({1.0f, 3.0f, 100.0f}), 0.0f, 1e-5f);
}

TEST(PlaneG, SignedDistanceAndSide) {
    const PlaneG plane(Vector3G{0.0f, 0.0f, 2.0f}, Vector3G{0.0f, 0.0f, 5.0f});
    struct Case {
        Vector3G p;
        float distance;
        bool side;
    };
    // The side test is strict: a point at distance 0 counts as not on the positive side.
    const Case cases[] = {
        {{0.0f, 0.0f, 8.0f}, 3.0f, true},
        {{9.0f, -4.0f, 1.0f}, -4.0f, false},
        {{3.0f, 3.0f, 5.0f}, 0.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(plane.getDistanceToPoint(c.p), c.distance) << mathtest::show(c.p);
        EXPECT_EQ(plane.getSide(c.p), c.side) << mathtest::show(c.p);
        // Moving back along the normal by the signed distance changes z alone.
        const Vector3G onPlane = plane.closestPointOnPlane(c.p);
        EXPECT_NEAR(plane.getDistanceToPoint(onPlane), 0.0f, 1e-5f);
        EXPECT_TRUE(Near(onPlane, {c.p.x, c.p.y, 5.0f}));
    }
}

TEST(PlaneG, RaycastHitsOnlyInFront) {
    const PlaneG ground;  // y = 0, facing up
    float enter = -1.0f;

    EXPECT_TRUE(ground.raycast({0.0f, 10.0f, 0.0f}, Vector3G::down, enter));
    EXPECT_FLOAT_EQ(enter, 10.0f);

    // Direction length does not change the reported distance.
    EXPECT_TRUE(ground.raycast({1.0f, 3.0f, 0.0f}, {4.0f, -3.0f, 0.0f}, enter));
    EXPECT_NEAR(enter, 5.0f, 1e-5f);

    // From below the plane still counts: it is two-sided.
    EXPECT_TRUE(ground.raycast({0.0f, -2.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, enter));
    EXPECT_FLOAT_EQ(enter, 2.0f);

    // A miss still writes enter: -10 for a plane behind the ray and 0 for a parallel ray. Callers
    // must look at the return value first.
    EXPECT_FALSE(ground.raycast({0.0f, 10.0f, 0.0f}, Vector3G::up, enter));
    EXPECT_FLOAT_EQ(enter, -10.0f);

    EXPECT_FALSE(ground.raycast({0.0f, 10.0f, 0.0f}, Vector3G::forward, enter));
    EXPECT_EQ(enter, 0.0f);
}
