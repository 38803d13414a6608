/*
 * Checks the render benchmark without opening a window: hand-made run reports go in, and the
 * summary line, the verdict with its error text and the window options come out. The reports are
 * built so that a frame's time, draw calls and triangles all follow from one number, which makes
 * each expected figure easy to derive.
 */
#include "harness/RenderBenchRun.h"

#include <gtest/gtest.h>

#include "engine/app/WindowedDriver.h"

namespace {

// Frames of 1..n ms (in a shuffled order), draw calls and triangles going with them.
engine::WindowRunReport timedFrames(int n) {
    engine::WindowRunReport run;
    run.drawableWidth = 1280;
    run.drawableHeight = 720;
    for (int i = 0; i < n; ++i) {
        const int k = (i * 7) % n + 1;  // 7 is prime to the counts used: each k once
        run.frameSeconds.push_back(k / 1000.0);
        engine::RenderStats stats;
        stats.drawCalls = static_cast<uint32_t>(10 + k);
        stats.triangles = static_cast<uint32_t>(1000 * k);
        run.frameStats.push_back(stats);
    }
    return run;
}

TEST(RenderBenchRun, SummaryGivesNearestRankMedianAndP95) {
    // In order of time, the 10th of 20 frames is the median and the 19th (0.95 * 20) the p95; at k
    // = 10 the draw calls are 10 + 10 and the triangles 1000 * 10.
    EXPECT_EQ(harness::RenderBenchRun::summary(timedFrames(20)),
              "bench-render: 1280x720 frames 20 median 10.0 ms p95 19.0 ms draw calls 20 "
              "triangles 10000");
    EXPECT_EQ(harness::RenderBenchRun::summary(timedFrames(1)),
              "bench-render: 1280x720 frames 1 median 1.0 ms p95 1.0 ms draw calls 11 "
              "triangles 1000");
    EXPECT_EQ(harness::RenderBenchRun::summary(engine::WindowRunReport{}),
              "bench-render: no frames timed");
}

TEST(RenderBenchRun, FailsWhenTheRunStoppedShortOfItsFrames) {
    harness::RenderBenchRun bench(nullptr, 30);
    std::string error;
    EXPECT_FALSE(bench.finishWindowRun(timedFrames(20), 9, error));
    EXPECT_EQ(error, "the benchmark stopped after 20 of 30 frames");
    // Capture starts after the failing call, so the output compared below is that of the complete
    // run alone.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(harness::RenderBenchRun(nullptr, 20).finishWindowRun(timedFrames(20), 9, error));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              harness::RenderBenchRun::summary(timedFrames(20)) + "\n");
}

TEST(RenderBenchRun, TimesItsFramesOnASimulatedClock) {
    engine::WindowOptions window;
    harness::RenderBenchRun(nullptr, 42).configureWindow(window);
    EXPECT_DOUBLE_EQ(window.simulatedFrameSeconds, 1.0 / 60.0);
    EXPECT_EQ(window.benchFrames, 42);
    EXPECT_TRUE(window.screenshotFile.empty());
}

}  // namespace
