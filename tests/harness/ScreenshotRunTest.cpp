/*
 * Checks the run that takes a picture, and what it shares with the benchmark as a wrapper around
 * another run. Hand-made window reports drive the verdicts, while the wrapping test needs the
 * engine fixture because it passes a real engine to the run inside. Whether a run begins at the
 * splash is asked of wrappers with and without a run inside.
 */
#include "harness/ScreenshotRun.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/app/WindowedDriver.h"
#include "harness/AutoplayRun.h"
#include "harness/RaceRun.h"
#include "harness/RenderBenchRun.h"
#include "harness/TrackTestRun.h"
#include "support/EngineFixture.h"

namespace {

// The run a picture or a benchmark wraps: says that it started and what it reported.
class InnerRun : public harness::RunMode {
  public:
    // The wrapper owns this run through a unique_ptr, so the count lives in the test, which can
    // read it without reaching inside; it must outlive the run.
    explicit InnerRun(int& starts) : starts_(starts) {}
    void start(engine::Engine&, int) override { ++starts_; }
    void writeReport(nlohmann::json& report) const override { report["inner"] = true; }

  private:
    int& starts_;
};

engine::WindowRunReport shot(bool taken, const std::string& error = "") {
    engine::WindowRunReport run;
    run.screenshotTaken = taken;
    run.screenshotError = error;
    return run;
}

TEST(ScreenshotRun, TellsWhyThePictureIsMissing) {
    harness::ScreenshotRun run(nullptr, "a.png", 5);
    std::string error;
    EXPECT_TRUE(run.finishWindowRun(shot(true), 5, error));
    EXPECT_FALSE(run.finishWindowRun(shot(false, "disk full"), 5, error));
    EXPECT_EQ(error, "cannot save the screenshot: disk full");
    // No picture and no error text means that the run ended first: 2.5 s is short of the 5 s asked
    // for.
    EXPECT_FALSE(run.finishWindowRun(shot(false), 2.5, error));
    EXPECT_EQ(error, "the run ended at 2.5 s, before the screenshot at 5 s");
}

TEST(ScreenshotRun, RunsOnASimulatedClockAndSavesAtItsSecond) {
    harness::ScreenshotRun run(nullptr, "/tmp/a.png", 12.25);
    engine::WindowOptions window;
    run.configureWindow(window);
    EXPECT_DOUBLE_EQ(window.simulatedFrameSeconds, 1.0 / 60.0);
    EXPECT_EQ(window.screenshotFile, "/tmp/a.png");
    EXPECT_DOUBLE_EQ(window.screenshotAt, 12.25);
    EXPECT_EQ(window.benchFrames, 0);
}

class WrappingRunModes : public testing_support::EngineTest {};

// The race inside a picture or a benchmark still starts and still reports.
TEST_F(WrappingRunModes, StartTheRunInsideAndKeepItsReport) {
    int starts = 0;
    harness::ScreenshotRun shotRun(std::make_unique<InnerRun>(starts), "a.png", 1);
    harness::RenderBenchRun benchRun(std::make_unique<InnerRun>(starts), 10);
    for (harness::RunMode* mode :
         {static_cast<harness::RunMode*>(&shotRun), static_cast<harness::RunMode*>(&benchRun)}) {
        mode->start(eng(), 1);
        nlohmann::json report = nlohmann::json::object();
        mode->writeReport(report);
        // A missing key reads as false, so a wrapper that drops the inner report fails here.
        EXPECT_EQ(report.value("inner", false), true) << report.dump();
    }
    EXPECT_EQ(starts, 2);
}

}  // namespace

namespace {

// The game itself starts at its splash; a picture of the game does too, one of a race does not.
TEST(ScreenshotRun, StartsAtTheSplashWhenItShootsTheGame) {
    EXPECT_TRUE(harness::ScreenshotRun(nullptr, "a.png", 1).startsAtSplash());
    // The wrapped run decides: autoplay gives true and the race below false, while null stands for
    // the game itself.
    EXPECT_TRUE(
        harness::ScreenshotRun(
            std::make_unique<harness::AutoplayRun>(1, harness::defaultBotLevel()), "a.png", 1)
            .startsAtSplash());
    EXPECT_FALSE(harness::ScreenshotRun(
                     std::make_unique<harness::RaceRun>(harness::RaceRun::Settings{}), "a.png", 1)
                     .startsAtSplash());
    EXPECT_FALSE(harness::TrackTestRun(0, 10).startsAtSplash());
    // There is no run inside here either, yet the benchmark answers false where the picture
    // answers true.
    EXPECT_FALSE(harness::RenderBenchRun(nullptr, 10).startsAtSplash());
}

}  // namespace
