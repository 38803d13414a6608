// Tilt on a desktop, from SDL's events without a window: with no accelerometer and no pad, the
// mouse across the window stands in for it, -1 at the left edge and +1 at the right.
#include "engine/app/SdlInputFeed.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/input/Input.h"
#include "engine/render/RenderWorld.h"
#include "support/NamedCase.h"

namespace {

using testing_support::PrintTo;

constexpr uint32_t kWindow = 7;

struct Tilt {
    const char* name;
    int pointX;  // where the mouse is, in window points
    float pixelsPerPoint;
    uint32_t window;
    float expected;
};

class SdlTiltTest : public ::testing::TestWithParam<Tilt> {
  protected:
    SdlTiltTest() {
        ImGui::CreateContext();  // the feed asks ImGui whether it has the mouse
        screen.screenWidth = 1280;
        screen.screenHeight = 720;
        input.setAcceleration({0.25f, 0, 0});  // so that "unchanged" shows
    }
    ~SdlTiltTest() override { ImGui::DestroyContext(); }

    engine::Input input;
    engine::RenderWorld screen;
};

TEST_P(SdlTiltTest, TheMouseAcrossTheWindowTiltsTheCar) {
    const Tilt& c = GetParam();
    engine::SdlInputFeed feed(input, screen);
    feed.setWindow(kWindow, c.pixelsPerPoint, c.pixelsPerPoint);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = c.window;
    e.motion.x = c.pointX;
    e.motion.y = 300;
    feed.feed(e);
    input.beginFrame(0);
    EXPECT_FLOAT_EQ(input.acceleration().x, c.expected);
    EXPECT_EQ(input.acceleration().y, 0);
    EXPECT_EQ(input.acceleration().z, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SdlTiltTest,
                         ::testing::Values(Tilt{"leftEdge", 0, 1, kWindow, -1},
                                           Tilt{"middle", 640, 1, kWindow, 0},
                                           Tilt{"rightEdge", 1280, 1, kWindow, 1},
                                           Tilt{"quarter", 320, 1, kWindow, -0.5f},
                                           Tilt{"beyond", 2000, 1, kWindow, 1},
                                           // Points to the drawable's pixels first.
                                           Tilt{"highDensity", 480, 2, kWindow, 0.5f},
                                           Tilt{"otherWindow", 0, 1, kWindow + 1, 0.25f}),
                         testing_support::CaseName());

TEST(SdlTilt, AStickWithoutAPadLeavesTheMouseInCharge) {
    ImGui::CreateContext();
    engine::Input input;
    engine::RenderWorld screen;
    screen.screenWidth = 1000;
    engine::SdlInputFeed feed(input, screen);
    feed.setWindow(kWindow, 1, 1);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = kWindow;
    e.motion.x = 750;
    feed.feed(e);
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    stick.caxis.value = -32768;
    feed.feed(stick);  // no pad was opened: not ours
    input.beginFrame(0);
    EXPECT_FLOAT_EQ(input.acceleration().x, 0.5f);
    ImGui::DestroyContext();
}

}  // namespace
