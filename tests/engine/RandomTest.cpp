/*
 * Samples the random generator with fixed seeds, so each run repeats the same draws. Integer
 * ranges leave out the upper bound, float ranges may touch both ends, and equal seeds must give
 * equal sequences.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/base/Random.h"

namespace {

TEST(RandomTest, IntegerDrawsNeverReachTheUpperBoundButReachTheLower) {
    engine::Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) {
        int v = r.range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(r.range(3, 3), 3);
    // An empty or reversed range returns its first argument: range(5, 1) is 5.
    EXPECT_EQ(r.range(5, 1), 5);
    for (int i = 0; i < 1000; ++i) {
        // This span is 4294967294, more than an int holds, so a signed subtraction would overflow.
        int v = r.range(-2147483647, 2147483647);
        ASSERT_LT(v, 2147483647);
    }
}

TEST(RandomTest, FloatDrawsStayWithinBothBounds) {
    engine::Random r(9);
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = r.range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, -0.999f);
    EXPECT_GT(hi, 0.999f);
}

TEST(RandomTest, TheSameSeedGivesTheSameRun) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.nextUInt();
        EXPECT_EQ(x, b.nextUInt());
        differs |= x != c.nextUInt();
    }
    EXPECT_TRUE(differs);
}

}  // namespace
