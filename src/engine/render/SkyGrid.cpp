/*
 * Builds a grid over the whole screen, corners row by row from (-1, -1) to (1, 1), then two
 * triangles per cell that index them.
 */
#include "engine/render/SkyGrid.h"

#include <algorithm>

namespace engine {

SkyGrid SkyGrid::build(int columns, int rows) {
    // At 255 cells each way there are 256 x 256 corners, so the highest index, 65535, still just
    // fits uint16_t.
    columns = std::clamp(columns, 1, 255);
    rows = std::clamp(rows, 1, 255);
    SkyGrid g;
    const int across = columns + 1;
    g.corners.reserve(size_t(across) * size_t(rows + 1) * 2);
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            g.corners.push_back(-1.0f + 2.0f * float(c) / float(columns));
            g.corners.push_back(-1.0f + 2.0f * float(r) / float(rows));
        }
    }
    g.indices.reserve(size_t(columns) * size_t(rows) * 6);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // A row holds one corner more than it has cells: with 16 columns, row 1 starts at
            // index 17.
            const auto at = [across](int row, int col) { return uint16_t(row * across + col); };
            g.indices.insert(g.indices.end(), {at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r, c),
                                               at(r + 1, c + 1), at(r + 1, c)});
        }
    }
    return g;
}

}  // namespace engine
