// Pictures written to disk: the window's screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes 8-bit RGB pixels, rows from the top, as a PNG; false with the reason.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error);

}  // namespace engine
