/*
 * Wraps another run and passes each call on to it, adding a fixed clock and a number of frames to
 * time. When the window closes, finishWindowRun lets the inner run judge first, then checks that
 * enough frames were timed and prints the summary. The inner run may be null, in which case only
 * the timing is left.
 */
#include "harness/RenderBenchRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/app/WindowedDriver.h"

namespace harness {

namespace {

// The value at quantile q (nearest rank) of a list it sorts.
template <class T>
T nearestRank(std::vector<T>& values, double q) {
    std::sort(values.begin(), values.end());
    // Ranks count from 1: for 10 values, q 0.95 gives ceil(9.5) = 10, the largest, and q 0.5 gives
    // 5, the lower of the two middle ones. The clamp lifts rank 0 to 1. The list must not be
    // empty, which summary makes sure of.
    const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

}  // namespace

RenderBenchRun::RenderBenchRun(std::unique_ptr<RunMode> race, uint64_t frames)
    : race_(std::move(race)), frames_(frames) {}

void RenderBenchRun::start(engine::Engine& engine, int mainScene) {
    if (race_) race_->start(engine, mainScene);
}

void RenderBenchRun::configureWindow(engine::WindowOptions& window) const {
    // The inner run goes first, so the clock and frame count set below win over its own.
    if (race_) race_->configureWindow(window);
    window.simulatedFrameSeconds = 1.0 / 60.0;
    window.benchFrames = static_cast<int>(frames_);
}

bool RenderBenchRun::finishWindowRun(const engine::WindowRunReport& run, double simulatedSeconds,
                                     std::string& error) {
    if (race_ && !race_->finishWindowRun(run, simulatedSeconds, error)) return false;
    if (run.frameSeconds.size() < frames_) {
        error = "the benchmark stopped after " + std::to_string(run.frameSeconds.size()) + " of " +
                std::to_string(frames_) + " frames";
        return false;
    }
    std::printf("%s\n", summary(run).c_str());
    return true;
}

void RenderBenchRun::writeReport(nlohmann::json& report) const {
    if (race_) race_->writeReport(report);
}

std::string RenderBenchRun::summary(const engine::WindowRunReport& run) {
    // Times and draw statistics are two lists, so only frames present in both are counted: 300
    // times with 299 statistics give 299.
    const size_t timed = std::min(run.frameSeconds.size(), run.frameStats.size());
    if (timed == 0) return "bench-render: no frames timed";
    std::vector<double> ms;
    std::vector<uint32_t> calls, triangles;
    for (size_t i = 0; i < timed; ++i) {
        ms.push_back(run.frameSeconds[i] * 1000.0);
        calls.push_back(run.frameStats[i].drawCalls);
        triangles.push_back(run.frameStats[i].triangles);
    }
    // Each list is sorted by itself and loses its frame order, so the median time, draw calls and
    // triangles may come from three different frames.
    const double median = nearestRank(ms, 0.5), p95 = nearestRank(ms, 0.95);
    char line[200];
    std::snprintf(line, sizeof line,
                  "bench-render: %dx%d frames %zu median %.1f ms p95 %.1f ms draw calls %u "
                  "triangles %u",
                  run.drawableWidth, run.drawableHeight, ms.size(), median, p95,
                  nearestRank(calls, 0.5), nearestRank(triangles, 0.5));
    return line;
}

}  // namespace harness
