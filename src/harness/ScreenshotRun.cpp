/*
 * Wraps another run, or none, and asks the window to save one picture at a given second. Calls go
 * to the inner run first, so its window settings can be overridden and its failure is reported
 * ahead of a missing picture.
 */
#include "harness/ScreenshotRun.h"

#include <sstream>

#include "engine/app/WindowedDriver.h"

namespace harness {

ScreenshotRun::ScreenshotRun(std::unique_ptr<RunMode> inner, std::string file, double at)
    : inner_(std::move(inner)), file_(std::move(file)), at_(at) {}

void ScreenshotRun::start(engine::Engine& engine, int mainScene) {
    if (inner_) inner_->start(engine, mainScene);
}

void ScreenshotRun::configureWindow(engine::WindowOptions& window) const {
    if (inner_) inner_->configureWindow(window);
    // Nobody plays: every frame is 1/60 s, so second S is the same moment on every machine.
    window.simulatedFrameSeconds = 1.0 / 60.0;
    window.screenshotFile = file_;
    window.screenshotAt = at_;
}

bool ScreenshotRun::finishWindowRun(const engine::WindowRunReport& run, double simulatedSeconds,
                                    std::string& error) {
    if (inner_ && !inner_->finishWindowRun(run, simulatedSeconds, error)) return false;
    if (run.screenshotTaken) return true;
    std::ostringstream why;
    // An error text means the picture was tried and could not be saved; without one, the run ended
    // before its moment came, and both times are given.
    if (!run.screenshotError.empty()) {
        why << "cannot save the screenshot: " << run.screenshotError;
    } else {
        why << "the run ended at " << simulatedSeconds << " s, before the screenshot at " << at_
            << " s";
    }
    error = why.str();
    return false;
}

void ScreenshotRun::writeReport(nlohmann::json& report) const {
    if (inner_) inner_->writeReport(report);
}

}  // namespace harness
