// The screen-covering grid the sky is drawn on: the sky's colour is worked out at its corners
// and blended across each cell, so a sky pixel costs no more than a flat colour.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct SkyGrid {
    // Rows are close enough that the steep gradient just above the horizon keeps its curve.
    static constexpr int kColumns = 16;
    static constexpr int kRows = 48;
    static constexpr uint32_t kTriangles = 2 * kColumns * kRows;

    std::vector<float> corners;     // x, y pairs in normalised device coordinates, -1 .. 1
    std::vector<uint16_t> indices;  // two triangles per cell

    static SkyGrid build(int columns = kColumns, int rows = kRows);
};

}  // namespace engine
