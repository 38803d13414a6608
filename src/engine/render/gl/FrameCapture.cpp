/*
 * Reads the back buffer into a tightly packed RGB vector and turns it upright in place, swapping
 * rows from both ends; a size of zero or less leaves the vector empty.
 */
#include "engine/render/gl/FrameCapture.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace engine::gl {

void readBackBuffer(int width, int height, std::vector<uint8_t>& rgb) {
    rgb.clear();
    if (width <= 0 || height <= 0) return;
    const size_t row = static_cast<size_t>(width) * 3;
    rgb.resize(row * static_cast<size_t>(height));
    // The default alignment of 4 would pad a 5-pixel row from 15 to 16 bytes and write past the
    // vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // GL counts rows from the bottom; pictures from the top.
    for (int y = 0; y < height / 2; ++y) {
        auto top = rgb.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y));
        auto bottom =
            rgb.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y));
        std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(row), bottom);
    }
}

}  // namespace engine::gl
