// Reads back what was drawn into the back buffer, for screenshots.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::gl {

// The back buffer's width x height pixels as 8-bit RGB, rows from the top.
void readBackBuffer(int width, int height, std::vector<uint8_t>& rgb);

}  // namespace engine::gl
