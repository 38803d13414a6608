// rushline: the game. Opens a window by default; --headless runs the same scenes without
// window or sound on a simulated clock. The run modes that are not the game itself (--race,
// --track-test, --screenshot, --bench-render) come from the harness.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "content/Scenes.h"
#include "engine/app/Engine.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/app/WindowedDriver.h"
#include "harness/AutoplayRun.h"
#include "harness/PageShowRun.h"
#include "harness/RaceRun.h"
#include "harness/RenderBenchRun.h"
#include "harness/ScreenshotRun.h"
#include "harness/StartBenchRun.h"
#include "harness/TrackTestRun.h"
#include "main/CommandLine.h"
#include "main/ReportFile.h"
#include "main/Startup.h"

namespace {

// What a run did: the summary line and the report start from it.
struct RunTotals {
    uint64_t frames = 0;
    double simulatedSeconds = 0;
};

// Null for the game itself.
std::unique_ptr<harness::RunMode> pickRunMode(const rushline::Options& o) {
    if (o.benchStart) return std::make_unique<harness::StartBenchRun>();
    const bool bench = o.benchRenderFrames > 0;
    const bool shot = !o.screenshotFile.empty();
    std::unique_ptr<harness::RunMode> mode;
    if (o.trackTestSpeed > 0)
        mode = std::make_unique<harness::TrackTestRun>(o.world, o.trackTestSpeed);
    if (o.autoplay) mode = std::make_unique<harness::AutoplayRun>(o.runs);
    if (!o.page.empty()) mode = std::make_unique<harness::PageShowRun>(o.page, o.car);
    if (o.race || bench) {
        // Screenshots and benchmarks draw with nobody playing: the driving script takes the wheel.
        const bool scripted = o.headless || shot || bench;
        mode = std::make_unique<harness::RaceRun>(harness::RaceRun::Settings{
            o.world, o.car, o.gatesEvery, o.nitro, scripted, o.noTraffic, o.mode});
    }
    if (bench)
        return std::make_unique<harness::RenderBenchRun>(std::move(mode), o.benchRenderFrames);
    if (shot)
        return std::make_unique<harness::ScreenshotRun>(std::move(mode), o.screenshotFile, o.at);
    return mode;
}

// The exit status: 0, or 1 when the window does not open or the mode did not get its result.
int runInWindow(engine::Engine& engine, const rushline::Options& opt, harness::RunMode* mode,
                RunTotals& totals) {
    engine::WindowOptions window;
    if (opt.windowWidth > 0) {
        window.width = opt.windowWidth;
        window.height = opt.windowHeight;
        window.sizeGiven = true;
    }
    if (mode) mode->configureWindow(window);
    engine::WindowedDriver driver(engine, window);
    std::string error;
    if (!driver.open(error)) {
        std::cerr << "rushline: cannot open the game window: " << error
                  << "\n(run with --headless to play without a display)\n";
        return 1;
    }
    totals.frames = driver.run(opt.frames, opt.seconds);
    totals.simulatedSeconds = engine.time().realtimeSinceStartup();
    if (mode && !mode->finishWindowRun(driver.report(), totals.simulatedSeconds, error)) {
        std::cerr << "rushline: " << error << "\n";
        return 1;
    }
    return 0;
}

// The exit status: 0, or 1 when the report could not be written.
int writeReport(const rushline::Options& opt, const harness::RunMode* mode, const RunTotals& totals,
                double wallSeconds) {
    nlohmann::json report;
    report["frames"] = totals.frames;
    report["simulated_seconds"] = totals.simulatedSeconds;
    report["wall_seconds"] = wallSeconds;
    report["world"] = opt.world;
    if (mode) mode->writeReport(report);
    std::string error;
    if (!rushline::writeReportFile(opt.reportFile, report.dump(2) + "\n", error)) {
        std::cerr << "rushline: " << error << "\n";
        return 1;
    }
    return 0;
}

// Prints why the command line is refused, with the usage.
int refuse(const std::string& why) {
    std::cerr << "rushline: " << why << "\n\n" << rushline::usage();
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const rushline::ParseResult parsed =
        rushline::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.error) return refuse(*parsed.error);
    const rushline::Options& opt = parsed.options;
    if (opt.help) {
        std::cout << rushline::usage();
        return 0;
    }
    // Before the run, so that a long run is not lost to a report it cannot write.
    if (!opt.reportFile.empty()) {
        if (std::optional<std::string> problem = rushline::reportFileProblem(opt.reportFile))
            return refuse(*problem);
    }

    const auto wallStart = std::chrono::steady_clock::now();
    engine::Engine engine(rushline::engineConfig(opt));
    if (!rushline::loadConfiguration(rushline::configurationFile(opt, argv[0]), engine,
                                     opt.headless))
        return 2;
    if (std::optional<std::string> unknown = rushline::unknownChoice(opt)) {
        std::cerr << "rushline: " << *unknown << "\n";
        return 2;
    }
    const content::SceneIndices scenes = content::registerScenes(engine.scenes());
    const std::unique_ptr<harness::RunMode> mode = pickRunMode(opt);
    // The game opens on its splash, which loads the main scene; the harness modes skip it.
    engine.scenes().loadScene(!mode || mode->startsAtSplash() ? scenes.splash : scenes.main);
    if (mode) mode->start(engine, scenes.main);

    RunTotals totals;
    if (opt.headless) {
        if (!opt.audioOutFile.empty() && !engine.audio().startCapture(opt.audioOutFile)) {
            std::cerr << "rushline: " << engine.audio().captureError() << "\n";
            return 2;
        }
        engine::HeadlessDriver driver(engine);
        totals.frames = driver.run(opt.frames, opt.seconds);
        totals.simulatedSeconds = driver.simulatedSeconds();
        if (!opt.audioOutFile.empty() && !engine.audio().stopCapture()) {
            std::cerr << "rushline: " << engine.audio().captureError() << "\n";
            return 1;
        }
    } else if (const int status = runInWindow(engine, opt, mode.get(), totals)) {
        return status;
    }
    engine.notifyApplicationQuit();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!opt.reportFile.empty()) {
        if (const int status = writeReport(opt, mode.get(), totals, wall)) return status;
    }
    std::printf("frames %llu, simulated %.3f s, wall %.3f s\n",
                static_cast<unsigned long long>(totals.frames), totals.simulatedSeconds, wall);
    return 0;
}
