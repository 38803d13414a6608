/*
 * Pins down the box type's geometry with hand-computed cases: construction, growth, containment,
 * intersection, clip classification and closest point. Most tests walk a table of named cases and
 * print the name or point on failure. The rules for shared faces differ between the queries, so
 * many rows sit exactly on a boundary. Boxes are mostly built from two corners through a small
 * helper, while the constructor itself takes a centre and a full size.
 */
#include "math/BoundsG.h"

#include <gtest/gtest.h>

#include "MathTestUtils.h"
#include "math/MathG.h"

using mathtest::Near;
using Tessel::BoundsG;
using Tessel::ClipStatus;
using Tessel::MathG;
using Tessel::Vector3G;

namespace {

// Takes opposite corners, unlike the constructor, so a row reads as the space it covers.
BoundsG box(Vector3G min, Vector3G max) {
    return BoundsG::fromMinMax(min, max);
}

}  // namespace

// The second constructor argument is the full size, stored as half of it. On x, centre 1 and size
// 4 give extents 2, hence min 1 - 2 = -1 and max 1 + 2 = 3. Building from those corners must give
// an equal box.
TEST(BoundsG, SizeIsTwiceExtents) {
    const BoundsG b({1.0f, 2.0f, 3.0f}, {4.0f, 6.0f, 8.0f});
    EXPECT_EQ(b.extents, Vector3G(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(b.size(), Vector3G(4.0f, 6.0f, 8.0f));
    EXPECT_EQ(b.min(), Vector3G(-1.0f, -1.0f, -1.0f));
    EXPECT_EQ(b.max(), Vector3G(3.0f, 5.0f, 7.0f));

    BoundsG c;
    c.setMinMax({-1.0f, -1.0f, -1.0f}, {3.0f, 5.0f, 7.0f});
    EXPECT_EQ(c, b);
    EXPECT_EQ(box({-1.0f, -1.0f, -1.0f}, {3.0f, 5.0f, 7.0f}), b);
}

TEST(BoundsG, EncapsulateAndExpandGrow) {
    BoundsG b = box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    // A point already inside must leave the box unchanged.
    b.encapsulate(Vector3G{0.5f, 0.5f, 0.5f});
    EXPECT_EQ(b, box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}));
    b.encapsulate(Vector3G{-2.0f, 0.5f, 3.0f});
    EXPECT_EQ(b, box({-2.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 3.0f}));
    // Each side moves only if the added box reaches further. Min y drops from 0 to -4 and max x
    // rises from 1 to 5, but max y stays 1 because the added box ends at 0.5.
    b.encapsulate(box({0.0f, -4.0f, 0.0f}, {5.0f, 0.5f, 0.5f}));
    EXPECT_EQ(b, box({-2.0f, -4.0f, 0.0f}, {5.0f, 1.0f, 3.0f}));

    BoundsG e = box({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    // The amount is added to the total size, half on each side, so 0..2 becomes -0.5..2.5.
    e.expand(1.0f);
    EXPECT_EQ(e, box({-0.5f, -0.5f, -0.5f}, {2.5f, 2.5f, 2.5f}));
    // The vector form works per axis and a negative amount shrinks. From size 3 on each axis the
    // result is 4, 3 and 2, with the centre unmoved.
    e.expand({1.0f, 0.0f, -1.0f});
    EXPECT_EQ(e.size(), Vector3G(4.0f, 3.0f, 2.0f));
    EXPECT_EQ(e.center, Vector3G(1.0f, 1.0f, 1.0f));
}

// Points on a face or corner count as inside, on the min side as well as the max side. One
// coordinate out of range is enough to fail.
TEST(BoundsG, ContainsPointIsClosed) {
    const BoundsG b = box({0.0f, 0.0f, 0.0f}, {2.0f, 4.0f, 6.0f});
    struct Case {
        Vector3G p;
        bool inside;
    };
    const Case cases[] = {
        {{1.0f, 1.0f, 1.0f}, true},   {{0.0f, 0.0f, 0.0f}, true},   {{2.0f, 4.0f, 6.0f}, true},
        {{2.0f, 2.0f, 3.0f}, true},   {{2.01f, 2.0f, 3.0f}, false}, {{1.0f, -0.01f, 3.0f}, false},
        {{1.0f, 2.0f, 6.01f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b.contains(c.p), c.inside) << mathtest::show(c.p);
}

// For a box inside a box, the inner min must be strictly greater than the outer min on each axis,
// while the inner max may equal the outer max. A box therefore doesn't contain itself, although
// its own corners pass the point test.
TEST(BoundsG, StaticContainsNeedsStrictMinSide) {
    const BoundsG outer = box({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f});
    struct Case {
        const char* what;
        BoundsG inner;
        bool contained;
    };
    const Case cases[] = {
        {"well inside", box({1.0f, 1.0f, 1.0f}, {9.0f, 9.0f, 9.0f}), true},
        {"sharing the max faces", box({1.0f, 1.0f, 1.0f}, {10.0f, 10.0f, 10.0f}), true},
        {"identical", outer, false},
        {"sharing min x", box({0.0f, 1.0f, 1.0f}, {9.0f, 9.0f, 9.0f}), false},
        {"sharing min y", box({1.0f, 0.0f, 1.0f}, {9.0f, 9.0f, 9.0f}), false},
        {"sharing min z", box({1.0f, 1.0f, 0.0f}, {9.0f, 9.0f, 9.0f}), false},
        {"past max z", box({1.0f, 1.0f, 1.0f}, {9.0f, 9.0f, 10.5f}), false},
        {"past min x", box({-1.0f, 1.0f, 1.0f}, {9.0f, 9.0f, 9.0f}), false},
        {"enclosing", box({-1.0f, -1.0f, -1.0f}, {11.0f, 11.0f, 11.0f}), false},
        {"degenerate point inside", box({5.0f, 5.0f, 5.0f}, {5.0f, 5.0f, 5.0f}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoundsG::Contains(outer, c.inner), c.contained) << c.what;
}

// Boxes sharing just a face or a corner intersect, and a gap on a single axis separates them.
TEST(BoundsG, IntersectIncludesTouching) {
    const BoundsG a = box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    struct Case {
        const char* what;
        BoundsG b;
        bool hit;
    };
    const Case cases[] = {
        {"overlapping", box({0.5f, 0.5f, 0.5f}, {2.0f, 2.0f, 2.0f}), true},
        {"inside", box({0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}), true},
        {"enclosing", box({-1.0f, -1.0f, -1.0f}, {2.0f, 2.0f, 2.0f}), true},
        {"touching a face", box({1.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 1.0f}), true},
        {"touching a corner", box({1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f}), true},
        {"apart on x", box({1.1f, 0.0f, 0.0f}, {2.0f, 1.0f, 1.0f}), false},
        {"apart on y only", box({0.0f, -3.0f, 0.0f}, {1.0f, -0.1f, 1.0f}), false},
        {"apart on z only", box({0.0f, 0.0f, 1.5f}, {1.0f, 1.0f, 2.0f}), false},
    };
    for (const Case& c : cases) {
        // The static form is tried in both argument orders because the answer must be symmetric,
        // and the member form must agree with it.
        EXPECT_EQ(BoundsG::Intersect(a, c.b), c.hit) << c.what;
        EXPECT_EQ(BoundsG::Intersect(c.b, a), c.hit) << c.what << " (swapped)";
        EXPECT_EQ(a.intersects(c.b), c.hit) << c.what;
    }
}

// The outcomes combine the two box queries. Inside follows the strict min rule, so a box on the
// cell's min corner is merely Overlapping while one on the max corner is Inside. A box touching
// from outside is Overlapping too, because contact counts as intersection.
TEST(BoundsG, ClipStatusHasThreeOutcomes) {
    const BoundsG cell = box({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f});
    struct Case {
        const char* what;
        BoundsG b;
        ClipStatus status;
    };
    const Case cases[] = {
        {"inside", box({2.0f, 2.0f, 2.0f}, {3.0f, 3.0f, 3.0f}), ClipStatus::Inside},
        {"on the max corner", box({8.0f, 8.0f, 8.0f}, {10.0f, 10.0f, 10.0f}), ClipStatus::Inside},
        {"on the min corner", box({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}), ClipStatus::Overlapping},
        {"straddling", box({9.0f, 2.0f, 2.0f}, {12.0f, 3.0f, 3.0f}), ClipStatus::Overlapping},
        {"enclosing", box({-1.0f, -1.0f, -1.0f}, {11.0f, 11.0f, 11.0f}), ClipStatus::Overlapping},
        {"touching outside", box({10.0f, 0.0f, 0.0f}, {12.0f, 1.0f, 1.0f}),
         ClipStatus::Overlapping},
        {"outside", box({11.0f, 0.0f, 0.0f}, {12.0f, 1.0f, 1.0f}), ClipStatus::Outside},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathG::GetClipStatus(cell, c.b), c.status) << c.what;

    // The numeric values are part of the contract, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(ClipStatus::Inside), 0);
    EXPECT_EQ(static_cast<int>(ClipStatus::Overlapping), 1);
    EXPECT_EQ(static_cast<int>(ClipStatus::Outside), 2);
}

TEST(BoundsG, ClosestPointAndDistance) {
    const BoundsG b = box({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    struct Case {
        Vector3G p, closest;
        float sqrDistance;
    };
    // Each coordinate is clamped to the box on its own. For (-1, 4, 1) this gives (0, 2, 1), and
    // the squared distance is 1 + 4 + 0 = 5. A point inside is its own closest point, at distance
    // 0.
    const Case cases[] = {
        {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0.0f},
        {{5.0f, 1.0f, 1.0f}, {2.0f, 1.0f, 1.0f}, 9.0f},
        {{-1.0f, 4.0f, 1.0f}, {0.0f, 2.0f, 1.0f}, 5.0f},
        {{3.0f, 3.0f, -1.0f}, {2.0f, 2.0f, 0.0f}, 3.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.closestPoint(c.p), c.closest) << mathtest::show(c.p);
        EXPECT_FLOAT_EQ(b.sqrDistance(c.p), c.sqrDistance) << mathtest::show(c.p);
    }
}
