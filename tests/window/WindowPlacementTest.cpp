// Where the game window opens: the size and fullscreen choice the player left it in, from the
// preference store, unless the command line gave a size; screenshots and the render benchmark
// always at their own fixed size.
#include "engine/app/WindowPlacement.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "support/CommandLineCase.h"
#include "support/NamedCase.h"

namespace {

using engine::PreferenceStore;
using engine::WindowPlacement;
using testing_support::PrintTo;

// An empty field means the key was never written, which is different from a stored 0.
struct Stored {
    std::optional<int> width, height, fullscreen;
};

// The expected placement lists width, height, fullscreen and adjustable, in that order. A desktop
// of 0 by 0 is one whose size is not known.
struct Placing {
    const char* name;
    engine::WindowOptions options;
    Stored stored;
    int desktopWidth, desktopHeight;
    WindowPlacement expected;
};

// sizeGiven marks the size as asked for on the command line, and the case commandLineWins relies
// on it to beat the stored size.
engine::WindowOptions asked(int width, int height) {
    engine::WindowOptions o;
    o.width = width;
    o.height = height;
    o.sizeGiven = true;
    return o;
}

// The fixed frame time is all that sets these options apart from the defaults, so the case using
// them expects the fixed size and adjustable false on its account alone.
engine::WindowOptions picture() {
    engine::WindowOptions o;
    o.simulatedFrameSeconds = 1.0 / 60.0;
    return o;
}

class WindowPlacementTest : public ::testing::TestWithParam<Placing> {};

TEST_P(WindowPlacementTest, ComesFromTheStoreTheCommandLineOrTheRunsOwnSize) {
    const Placing& c = GetParam();
    PreferenceStore prefs("");
    // Only fields that hold a value are written, so a case can leave one key missing while the
    // others are present.
    if (c.stored.width) prefs.setInt(engine::kWindowWidthKey, *c.stored.width);
    if (c.stored.height) prefs.setInt(engine::kWindowHeightKey, *c.stored.height);
    if (c.stored.fullscreen) prefs.setInt(engine::kFullscreenKey, *c.stored.fullscreen);
    const WindowPlacement p =
        engine::placeWindow(c.options, prefs, c.desktopWidth, c.desktopHeight);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
    EXPECT_EQ(p.fullscreen, c.expected.fullscreen);
    EXPECT_EQ(p.adjustable, c.expected.adjustable);
}

// Width and height stand or fall together: 1600 without a height gives the whole default of 1280
// by 720, as does 100 by 50. A stored 3840 by 2160 is brought down to a 1920 by 1080 desktop, but
// kept when the desktop is unknown. A size from the command line also overrides the stored
// fullscreen choice, while fullscreen stored alone still applies to the default size.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlacementTest,
    ::testing::Values(
        Placing{"nothingStored", {}, {}, 1920, 1080, {1280, 720, false, true}},
        Placing{"stored", {}, {1600, 900, 0}, 1920, 1080, {1600, 900, false, true}},
        Placing{"storedFullscreen", {}, {1600, 900, 1}, 1920, 1080, {1600, 900, true, true}},
        Placing{"fullscreenAlone", {}, {{}, {}, 1}, 1920, 1080, {1280, 720, true, true}},
        Placing{"commandLineWins",
                asked(1024, 768),
                {1600, 900, 1},
                1920,
                1080,
                {1024, 768, false, true}},
        Placing{"screenshotsKeepTheirSize",
                picture(),
                {1600, 900, 1},
                1920,
                1080,
                {1280, 720, false, false}},
        Placing{"tooSmallToBeReal", {}, {100, 50, 0}, 1920, 1080, {1280, 720, false, true}},
        Placing{"widthWithoutHeight", {}, {1600, {}, {}}, 1920, 1080, {1280, 720, false, true}},
        Placing{"leftOnABiggerMonitor", {}, {3840, 2160, 0}, 1920, 1080, {1920, 1080, false, true}},
        Placing{"desktopUnknown", {}, {3840, 2160, 0}, 0, 0, {3840, 2160, false, true}}),
    testing_support::CaseName());

TEST(WindowPlacementStore, WhatThePlayerChoseIsThereAtTheNextStart) {
    engine::Log::setStderrEnabled(false);
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rl-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The first store lives only in this block, so the one opened after it can know nothing
        // but what save put on disk.
        PreferenceStore prefs(dir.string());
        engine::rememberWindowSize(prefs, 1500, 820);
        engine::rememberWindowSize(prefs, 0, 0);  // a minimised window says nothing
        engine::rememberFullscreen(prefs, true);
        ASSERT_TRUE(prefs.save());
    }
    PreferenceStore later(dir.string());
    const WindowPlacement p = engine::placeWindow({}, later, 1920, 1080);
    // The 0 by 0 size remembered last must not have replaced 1500 by 820.
    EXPECT_EQ(p.width, 1500);
    EXPECT_EQ(p.height, 820);
    EXPECT_TRUE(p.fullscreen);
    // No save is needed here, because the choice is read back from the same store. Leaving
    // fullscreen has to overwrite the stored choice, or the next start would still open that way.
    engine::rememberFullscreen(later, false);
    EXPECT_FALSE(engine::placeWindow({}, later).fullscreen);
    std::filesystem::remove_all(dir);
    engine::Log::setStderrEnabled(true);
}

// ---- the command line ------------------------------------------------------------------------

using WindowArgs = testing_support::CommandLineCase;

// It works like the table of picture options: a null reason means accepted, and any other is text
// looked for in the error.
class WindowSizeOption : public ::testing::TestWithParam<WindowArgs> {};

TEST_P(WindowSizeOption, IsAcceptedOrRefusedWithTheReason) {
    testing_support::expectAcceptedOrRefused(GetParam());
}

// The lower limit is itself allowed: 320x240 passes, while 319x240 fails by one pixel of width.
// Both numbers are required around the x, and a sign or a word in place of either is refused.
// Headless runs and the benchmark refuse the option altogether, even with a good size.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSizeOption,
    ::testing::Values(
        WindowArgs{"size", {"--window-size", "1600x900"}, nullptr},
        WindowArgs{"smallest", {"--window-size", "320x240"}, nullptr},
        WindowArgs{"withRace", {"--race", "--window-size", "800x600"}, nullptr},
        WindowArgs{"tooSmall", {"--window-size", "319x240"}, "'319x240' for --window-size"},
        WindowArgs{"tooBig", {"--window-size", "20000x900"}, "'20000x900'"},
        WindowArgs{"noHeight", {"--window-size", "1600x"}, "'1600x'"},
        WindowArgs{"oneNumber", {"--window-size", "1600"}, "'1600'"},
        WindowArgs{"negative", {"--window-size", "-800x600"}, "'-800x600'"},
        WindowArgs{"words", {"--window-size", "bigxsmall"}, "'bigxsmall'"},
        WindowArgs{"headless", {"--headless", "--window-size", "800x600"}, "--headless"},
        // A picture at another size shows how the layout fits that screen.
        WindowArgs{"screenshot",
                   {"--window-size", "800x600", "--screenshot", "a.png", "--at", "1"},
                   nullptr},
        WindowArgs{"bench", {"--bench-render", "--window-size", "800x600"}, "fixed size"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowSizeOptionValues, AreKept) {
    auto r = rushline::parseCommandLine({"--window-size", "1600x900"});
    ASSERT_FALSE(r.error.has_value());
    EXPECT_EQ(r.options.windowWidth, 1600);
    EXPECT_EQ(r.options.windowHeight, 900);
    // A width of 0 can stand for no request because it lies below the smallest size the option
    // accepts.
    EXPECT_EQ(rushline::parseCommandLine({}).options.windowWidth, 0) << "none asked for";
}

}  // namespace
