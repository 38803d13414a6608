/*
 * Checks that the pixel buffer covers the picture, then hands it to stb_image_write and turns a
 * failure into a readable message.
 */
#include "engine/render/ImageFile.h"

#include <cerrno>
#include <cstring>

// Static: the encoder stays private to this file.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop
#undef STB_IMAGE_WRITE_IMPLEMENTATION

namespace engine {

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error) {
    // Three bytes per pixel: a 2 by 2 picture needs 12. A longer buffer is accepted and its tail
    // ignored.
    if (width <= 0 || height <= 0 ||
        rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        error = "no picture to write";
        return false;
    }
    // Reset so that an error left by an earlier call is not reported as this one's cause.
    errno = 0;
    if (stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) == 0) {
        error = "cannot write " + path;
        if (errno != 0) error += std::string(": ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace engine
