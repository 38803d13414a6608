/*
 * Checks that engine::writePng stores a picture faithfully and gives a reason when it refuses. One
 * test writes a generated picture, decodes it with stb_image and compares the bytes; the other
 * passes bad paths and sizes and looks for a phrase in the error text. The fixture gives each test
 * a scratch folder that lasts as long as the test object.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/ImageFile.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

class ImageFileTest : public ::testing::Test {
  protected:
    // Process id and test name are both part of the path, so test processes running side by side
    // don't write into each other's folder.
    ImageFileTest() {
        dir = std::filesystem::temp_directory_path() /
              ("rl-png-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    ~ImageFileTest() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(ImageFileTest, APictureReadsBackPixelForPixelTopRowFirst) {
    // Odd sizes catch row strides that assume padding.
    const int w = 7, h = 5;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            // No channel wraps around: x * 30 reaches at most 180, y * 50 at most 200, and 255 - x
            // * y goes no lower than 231.
            p[0] = uint8_t(x * 30);
            p[1] = uint8_t(y * 50);
            p[2] = uint8_t(255 - x * y);
        }
    }
    const std::string file = (dir / "shot.png").string();
    std::string error;
    ASSERT_TRUE(engine::writePng(file, w, h, rgb, error)) << error;
    int rw = 0, rh = 0, channels = 0;
    // Asking for 3 channels makes stb return packed RGB, top row first, which is the layout of
    // rgb; channels receives the count stored in the file.
    unsigned char* back = stbi_load(file.c_str(), &rw, &rh, &channels, 3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_TRUE(std::equal(rgb.begin(), rgb.end(), back));
    stbi_image_free(back);
}

TEST_F(ImageFileTest, FailuresSayWhy) {
    // Three bytes are exactly one RGB pixel, so the 1 x 1 cases can fail only on their path, while
    // 4 x 4 would need 48 bytes.
    const std::vector<uint8_t> pixel(3, 128);
    struct Case {
        const char* name;
        std::string file;
        int w, h;
        const char* mentions;
    };
    const Case cases[] = {
        {"missing folder", (dir / "no" / "such" / "shot.png").string(), 1, 1, "cannot write"},
        {"a folder in the way", dir.string(), 1, 1, "cannot write"},
        {"too few pixels", (dir / "big.png").string(), 4, 4, "no picture"},
        {"no size", (dir / "empty.png").string(), 0, 0, "no picture"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::writePng(c.file, c.w, c.h, pixel, error)) << c.name;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
