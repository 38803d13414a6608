#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/SkyGrid.h"

using engine::SkyGrid;

namespace {

struct SkyGridTestCase {
    int columns, rows;
    int cells;  // after the grid keeps its sizes in range
};

class SkyGridTest : public testing::TestWithParam<SkyGridTestCase> {};

// The sky must cover every pixel the scene leaves, once: the cells tile the whole screen
// without gaps or overlaps, and no index points past the corners.
TEST_P(SkyGridTest, TilesTheScreenOnce) {
    const SkyGridTestCase& c = GetParam();
    const SkyGrid g = SkyGrid::build(c.columns, c.rows);
    ASSERT_EQ(g.indices.size(), size_t(c.cells) * 6);
    const size_t corners = g.corners.size() / 2;
    double area = 0;
    for (size_t t = 0; t < g.indices.size(); t += 3) {
        float p[3][2];
        for (int k = 0; k < 3; ++k) {
            const uint16_t i = g.indices[t + size_t(k)];
            ASSERT_LT(i, corners);
            p[k][0] = g.corners[size_t(i) * 2];
            p[k][1] = g.corners[size_t(i) * 2 + 1];
        }
        const double cross =
            (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0]);
        EXPECT_GT(cross, 0) << "triangle " << t / 3 << " is degenerate or turned over";
        area += std::abs(cross) / 2;
    }
    EXPECT_NEAR(area, 4.0, 1e-4);
    for (float v : g.corners) {
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_FLOAT_EQ(g.corners.front(), -1.0f);
    EXPECT_FLOAT_EQ(g.corners.back(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SkyGridTest,
                         testing::Values(SkyGridTestCase{SkyGrid::kColumns, SkyGrid::kRows,
                                                         SkyGrid::kColumns* SkyGrid::kRows},
                                         SkyGridTestCase{1, 1, 1},
                                         // Out of range: one cell at least, 16-bit indices.
                                         SkyGridTestCase{0, -3, 1}, SkyGridTestCase{1000, 1, 255}));

}  // namespace
