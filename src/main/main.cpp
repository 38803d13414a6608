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
#include "engine/app/InputTape.h"
#include "engine/app/WindowedDriver.h"
#include "engine/prefs/PreferenceStore.h"
#include "harness/AutoplayRun.h"
#include "harness/PageShowRun.h"
#include "harness/RaceRun.h"
#include "harness/RenderBenchRun.h"
#include "harness/ScreenshotRun.h"
#include "harness/StartBenchRun.h"
#include "harness/TrackTestRun.h"
#include "main/AdsReport.h"
#include "main/CommandLine.h"
#include "main/ReportFile.h"
#include "main/RunRecording.h"
#include "main/Startup.h"

namespace {

// Every headless frame advances the simulated clock by this much.
constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;

// What a run did: the summary line and the report start from it.
struct RunTotals {
    uint64_t frames = 0;
    double simulatedSeconds = 0;
};

// Nobody plays: the driving script takes the wheel of a race (headless, screenshots and
// benchmarks); a replay does as its recorded run did.
bool harnessDrives(const rushline::Options& o) {
    return o.scripted.value_or(o.headless || !o.screenshotFile.empty() || o.benchRenderFrames > 0);
}

// Null for the game itself.
std::unique_ptr<harness::RunMode> pickRunMode(const rushline::Options& o) {
    if (o.benchStart) return std::make_unique<harness::StartBenchRun>();
    const bool bench = o.benchRenderFrames > 0;
    const bool shot = !o.screenshotFile.empty();
    std::unique_ptr<harness::RunMode> mode;
    if (o.trackTestSpeed > 0)
        mode = std::make_unique<harness::TrackTestRun>(o.world, o.trackTestSpeed);
    const harness::BotLevel* bot = harness::findBotLevel(o.botLevel);
    if (!bot) bot = &harness::defaultBotLevel();
    if (o.autoplay && !o.race) mode = std::make_unique<harness::AutoplayRun>(o.runs, *bot);
    if (!o.page.empty()) mode = std::make_unique<harness::PageShowRun>(o.page, o.car);
    if (o.race || bench) {
        // Screenshots and benchmarks draw with nobody playing: the driving script takes the wheel.
        // With --autoplay the bot drives instead.
        const bool scripted = harnessDrives(o) && !o.autoplay;
        mode = std::make_unique<harness::RaceRun>(
            harness::RaceRun::Settings{o.world, o.car, o.gatesEvery, o.nitro, scripted, o.noTraffic,
                                       o.mode, o.autoplay ? bot : nullptr});
    }
    if (bench)
        return std::make_unique<harness::RenderBenchRun>(std::move(mode), o.benchRenderFrames);
    if (shot)
        return std::make_unique<harness::ScreenshotRun>(std::move(mode), o.screenshotFile, o.at);
    return mode;
}

engine::WindowOptions windowOptions(const rushline::Options& opt, const harness::RunMode* mode,
                                    const engine::InputRecording* replayed) {
    engine::WindowOptions window;
    if (opt.windowWidth > 0) {
        window.width = opt.windowWidth;
        window.height = opt.windowHeight;
        window.sizeGiven = true;
    }
    if (mode) mode->configureWindow(window);
    // A run recorded on a fixed clock replays on it.
    if (replayed && replayed->clockStep > 0) window.simulatedFrameSeconds = replayed->clockStep;
    return window;
}

// The exit status: 0, or 1 when the window does not open or the mode did not get its result.
int runInWindow(engine::Engine& engine, const rushline::Options& opt, harness::RunMode* mode,
                const engine::InputRecording* replayed, RunTotals& totals) {
    const engine::WindowOptions window = windowOptions(opt, mode, replayed);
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
int writeReport(engine::Engine& engine, const rushline::Options& opt, const harness::RunMode* mode,
                const RunTotals& totals) {
    nlohmann::json report;
    rushline::writeAdsReport(engine, report);
    report["frames"] = totals.frames;
    report["simulated_seconds"] = totals.simulatedSeconds;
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

// A replay's run: its options come from the recording. Refused (exit 2) when the file is no
// recording this game reads or the command line asks for another run.
int prepareReplay(const std::vector<std::string>& args, rushline::Options& opt,
                  engine::InputRecording& recording) {
    std::string error;
    std::optional<rushline::Options> replay;
    if (rushline::readRecordingFile(opt.replayFile, recording, error))
        replay = rushline::replayOptions(args, recording, opt.replayFile, error);
    if (!replay) {
        std::cerr << "rushline: cannot replay " << error << "\n";
        return 2;
    }
    opt = *replay;
    opt.scripted = recording.scripted;
    // The recorded run's length: a player may have closed the window at any frame.
    opt.frames = recording.frames;
    opt.seconds = 0;
    return 0;
}

// Starts the tape: recording from the run's first frame, or playing the recording from the
// profile it was made with. Exit status 2 when the recorded profile is damaged.
int startTape(engine::InputTape& tape, engine::Engine& engine, const rushline::Options& opt,
              const harness::RunMode* mode, engine::InputRecording& replayed,
              std::vector<engine::InputRecording::Option> recordedOptions) {
    if (!opt.replayFile.empty()) {
        std::string error;
        if (!engine.prefs().readText(replayed.prefs, opt.replayFile, error)) {
            std::cerr << "rushline: cannot replay " << opt.replayFile
                      << ": its profile is damaged: " << error << "\n";
            return 2;
        }
        tape.replay(engine, std::move(replayed));
        return 0;
    }
    if (opt.recordFile.empty()) return 0;
    const double step = opt.headless ? kHeadlessFrameSeconds
                                     : windowOptions(opt, mode, nullptr).simulatedFrameSeconds;
    engine::InputRecording header;
    header.options = std::move(recordedOptions);
    header.prefs = engine.prefs().text();
    header.scripted = harnessDrives(opt);
    header.clockStep = step;
    tape.record(engine, std::move(header));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const rushline::ParseResult parsed = rushline::parseCommandLine(args);
    if (parsed.error) return refuse(*parsed.error);
    rushline::Options opt = parsed.options;
    if (opt.help) {
        std::cout << rushline::usage();
        return 0;
    }
    engine::InputRecording replayed;
    if (!opt.replayFile.empty()) {
        if (const int status = prepareReplay(args, opt, replayed)) return status;
    }
    std::vector<engine::InputRecording::Option> recorded;
    if (!opt.recordFile.empty()) {
        if (std::optional<std::string> problem = rushline::recordingFileProblem(opt.recordFile))
            return refuse(*problem);
        recorded = rushline::recordedOptions(args, opt);
    }
    // Before the run, so that a long run is not lost to a report it cannot write.
    if (!opt.reportFile.empty()) {
        if (std::optional<std::string> problem = rushline::reportFileProblem(opt.reportFile))
            return refuse(*problem);
    }

    const auto wallStart = std::chrono::steady_clock::now();
    engine::EngineConfig config = rushline::engineConfig(opt);
    // A replay keeps its profile in memory: the player's own is never read or changed.
    if (!opt.replayFile.empty()) config.dataDir.clear();
    engine::Engine engine(config);
    if (!rushline::loadConfiguration(rushline::configurationFile(opt, argv[0]), engine,
                                     opt.headless))
        return 2;
    if (std::optional<std::string> unknown = rushline::unknownChoice(opt)) {
        std::cerr << "rushline: " << *unknown << "\n";
        return 2;
    }
    rushline::applyAdSettings(opt, engine);
    const content::SceneIndices scenes = content::registerScenes(engine.scenes());
    const std::unique_ptr<harness::RunMode> mode = pickRunMode(opt);
    engine::InputTape tape;
    if (const int status = startTape(tape, engine, opt, mode.get(), replayed, std::move(recorded)))
        return status;
    // The game opens on its splash, which loads the main scene; the harness modes skip it.
    engine.scenes().loadScene(!mode || mode->startsAtSplash() ? scenes.splash : scenes.main);
    if (mode) mode->start(engine, scenes.main);

    const bool replaying = tape.mode() == engine::InputTape::Mode::Replaying;
    RunTotals totals;
    if (opt.headless) {
        if (!opt.audioOutFile.empty() && !engine.audio().startCapture(opt.audioOutFile)) {
            std::cerr << "rushline: " << engine.audio().captureError() << "\n";
            return 2;
        }
        engine::HeadlessDriver driver(engine, kHeadlessFrameSeconds);
        totals.frames = driver.run(opt.frames, opt.seconds);
        // The engine's clock: a replay of a run on the real clock plays that clock back.
        totals.simulatedSeconds = engine.time().realtimeSinceStartup();
        if (!opt.audioOutFile.empty() && !engine.audio().stopCapture()) {
            std::cerr << "rushline: " << engine.audio().captureError() << "\n";
            return 1;
        }
    } else if (const int status = runInWindow(engine, opt, mode.get(),
                                              replaying ? &tape.recording() : nullptr, totals)) {
        return status;
    }
    if (tape.mode() == engine::InputTape::Mode::Recording) {
        std::string error;
        if (!rushline::writeRecordingFile(opt.recordFile, tape.finishRecording(), error)) {
            std::cerr << "rushline: " << error << "\n";
            return 1;
        }
    }
    engine.notifyApplicationQuit();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!opt.reportFile.empty()) {
        if (const int status = writeReport(engine, opt, mode.get(), totals)) return status;
    }
    std::printf("frames %llu, simulated %.3f s, wall %.3f s\n",
                static_cast<unsigned long long>(totals.frames), totals.simulatedSeconds, wall);
    return 0;
}
