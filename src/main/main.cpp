// rushline: the game. Opens a window by default; --headless runs the same scenes without
// window or sound on a simulated clock.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>

#include "content/Catalogue.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "engine/app/Engine.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/app/WindowedDriver.h"
#include "engine/base/Log.h"
#include "engine/render/RenderWorld.h"
#include "engine/routines/Routine.h"
#include "engine/routines/RoutineRunner.h"
#include "game/base/GameSetup.h"
#include "game/race/GamePlay.h"
#include "main/CommandLine.h"
#include "main/RaceTest.h"
#include "main/TrackTest.h"

namespace {

std::string userDataFolder() {
    char* path = SDL_GetPrefPath("Rushline", "rushline");
    if (!path) return {};
    std::string folder(path);
    SDL_free(path);
    return folder;
}

std::string defaultConfigFile(const char* argv0) {
    // Next to the executable when the game is installed, else the source tree it was built from.
    std::filesystem::path exe = std::filesystem::weakly_canonical(argv0);
    std::filesystem::path beside = exe.parent_path() / "assets" / "gamesetup.json";
    std::error_code ec;
    if (std::filesystem::exists(beside, ec)) return beside.string();
    return std::string(RL_ASSET_DIR) + "/gamesetup.json";
}

// Loads and checks the configuration asset; on failure says why (and where) and returns false.
bool loadConfiguration(const std::string& file, engine::Engine& engine, bool headless) {
    content::registerTemplates(engine);
    content::Catalogue catalogue(engine);
    game::GameSetup setup;
    const game::GameSetup::LoadResult result =
        game::GameSetup::LoadFromFile(file, &catalogue, setup);
    if (!result.ok) {
        const std::string text = "The configuration asset cannot be used:\n" + result.message();
        std::cerr << "rushline: " << text << "\n";
        if (!headless) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Rushline", text.c_str(), nullptr);
        }
        return false;
    }
    game::GameSetup::SetInstance(std::move(setup));
    return true;
}

// The track test joins the main scene once it has loaded.
engine::Routine startTrackTest(engine::Engine& engine, const rushline::Options& opt, int scene,
                               engine::Ref<rushline::TrackTestDirector>& out) {
    co_await engine::WaitUntil{
        [&engine, scene] { return engine.scenes().activeScene().buildIndex() == scene; }};
    engine::GameObject& o = engine.createObject("TrackTest");
    auto& director = o.addComponent<rushline::TrackTestDirector>();
    director.world = opt.world;
    director.speed = opt.trackTestSpeed;
    out = &director;
}

// The run of --race starts once the main scene has loaded.
engine::Routine startRace(engine::Engine& engine, const rushline::Options& opt, int scene,
                          bool scripted, engine::Ref<rushline::RaceDirector>& out) {
    co_await engine::WaitUntil{
        [&engine, scene] { return engine.scenes().activeScene().buildIndex() == scene; }};
    engine::GameObject* root = engine.find("LevelRoot");
    engine::GameObject& o = engine.createObject("RaceTest", root);
    auto& director = o.addComponent<rushline::RaceDirector>();
    director.world = opt.world;
    director.car = opt.car;
    director.gatesEvery = opt.gatesEvery;
    director.nitro = opt.nitro;
    director.scriptedDriving = scripted;
    out = &director;
}

// The benchmark's summary line: frame times and what the frames cost.
void printRenderBench(const engine::WindowRunReport& r) {
    std::vector<double> ms;
    std::vector<uint32_t> calls, triangles;
    for (size_t i = 0; i < r.frameSeconds.size(); ++i) {
        ms.push_back(r.frameSeconds[i] * 1000.0);
        calls.push_back(r.frameStats[i].drawCalls);
        triangles.push_back(r.frameStats[i].triangles);
    }
    auto at = [](auto& v, double q) {
        std::sort(v.begin(), v.end());
        const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
        return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
    };
    const double median = at(ms, 0.5), p95 = at(ms, 0.95);
    std::printf(
        "bench-render: %dx%d frames %zu median %.1f ms p95 %.1f ms draw calls %u triangles %u\n",
        r.drawableWidth, r.drawableHeight, ms.size(), median, p95, at(calls, 0.5),
        at(triangles, 0.5));
}

bool writeReport(const std::string& file, const nlohmann::json& report) {
    std::ofstream out(file, std::ios::trunc);
    if (!out) return false;
    out << report.dump(2) << "\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    rushline::ParseResult parsed = rushline::parseCommandLine(args);
    if (parsed.error) {
        std::cerr << "rushline: " << *parsed.error << "\n\n" << rushline::usage();
        return 2;
    }
    const rushline::Options& opt = parsed.options;
    if (opt.help) {
        std::cout << rushline::usage();
        return 0;
    }

    engine::EngineConfig config;
    config.headless = opt.headless;
    config.seed = opt.seed;
    config.dataDir = opt.dataDir.empty() ? userDataFolder() : opt.dataDir;

    const auto wallStart = std::chrono::steady_clock::now();
    engine::Engine engine(config);
    const std::string configFile =
        opt.configFile.empty() ? defaultConfigFile(argv[0]) : opt.configFile;
    if (!loadConfiguration(configFile, engine, opt.headless)) return 2;
    if (opt.carGiven && opt.car >= static_cast<int>(game::GameSetup::Instance().GameCars.size())) {
        std::cerr << "rushline: car " << opt.car << " does not exist (the configuration has "
                  << game::GameSetup::Instance().GameCars.size() << " cars)\n";
        return 2;
    }
    if (opt.gatesEvery > 0 && !opt.race) {
        std::cerr << "rushline: --gates-every needs --race\n\n" << rushline::usage();
        return 2;
    }
    if (opt.nitro > 0 && !opt.race) {
        std::cerr << "rushline: --nitro needs --race\n\n" << rushline::usage();
        return 2;
    }
    if (opt.worldGiven && opt.world >= game::GameSetup::Instance().WorldCount()) {
        std::cerr << "rushline: world " << opt.world << " does not exist (the configuration has "
                  << game::GameSetup::Instance().WorldCount() << " worlds)\n";
        return 2;
    }
    content::SceneIndices scenes = content::registerScenes(engine.scenes());
    engine.scenes().loadScene(scenes.main);
    engine::Ref<rushline::TrackTestDirector> trackTest;
    if (opt.trackTestSpeed > 0)
        engine.routines().start(startTrackTest(engine, opt, scenes.main, trackTest));
    // Screenshots and benchmarks draw in a window on a simulated clock, with nobody playing.
    const bool simulatedWindow = !opt.screenshotFile.empty() || opt.benchRenderFrames > 0;
    engine::Ref<rushline::RaceDirector> race;
    if (opt.race || opt.benchRenderFrames > 0) {
        engine.routines().start(
            startRace(engine, opt, scenes.main, opt.headless || simulatedWindow, race));
    }

    uint64_t frames = 0;
    double simulated = 0;
    if (opt.headless) {
        engine::HeadlessDriver driver(engine);
        frames = driver.run(opt.frames, opt.seconds);
        simulated = driver.simulatedSeconds();
    } else {
        engine::WindowOptions window;
        if (simulatedWindow) window.simulatedFrameSeconds = 1.0 / 60.0;
        window.screenshotFile = opt.screenshotFile;
        window.screenshotAt = opt.at;
        window.benchFrames = static_cast<int>(opt.benchRenderFrames);
        engine::WindowedDriver driver(engine, window);
        std::string error;
        if (!driver.open(error)) {
            std::cerr << "rushline: cannot open the game window: " << error
                      << "\n(run with --headless to play without a display)\n";
            return 1;
        }
        frames = driver.run(opt.frames, opt.seconds);
        simulated = engine.time().realtimeSinceStartup();
        const engine::WindowRunReport& run = driver.report();
        if (!opt.screenshotFile.empty() && !run.screenshotTaken) {
            if (!run.screenshotError.empty()) {
                std::cerr << "rushline: cannot save the screenshot: " << run.screenshotError
                          << "\n";
            } else {
                std::cerr << "rushline: the run ended at " << simulated
                          << " s, before the screenshot at " << opt.at << " s\n";
            }
            return 1;
        }
        if (opt.benchRenderFrames > 0) {
            if (run.frameSeconds.size() < opt.benchRenderFrames) {
                std::cerr << "rushline: the benchmark stopped after " << run.frameSeconds.size()
                          << " of " << opt.benchRenderFrames << " frames\n";
                return 1;
            }
            printRenderBench(run);
        }
    }
    engine.notifyApplicationQuit();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!opt.reportFile.empty()) {
        nlohmann::json report;
        report["frames"] = frames;
        report["simulated_seconds"] = simulated;
        report["wall_seconds"] = wall;
        report["world"] = opt.world;
        if (rushline::RaceDirector* r = race.get()) {
            report["car"] = opt.car;
            report["checkpoints"] = r->checkpoints;
            report["time_added"] = r->timeAdded;
            report["top_speed_kmh"] = r->topSpeedKmh;
            report["lane_changes"] = r->laneChanges;
            game::GamePlay* gp = game::GamePlay::Existing();
            report["health"] = gp ? gp->CarHealth() : 0;
            report["distance"] = r->distance();
            report["result"] = r->result;
            report["nitro_times"] = r->nitroTimes;
            report["sky"] = engine.render().currentSkyMaterial();
            report["sky_changes"] = r->skyChanges;
            report["sky_change_times"] = r->skyChangeTimes;
        }
        if (rushline::TrackTestDirector* t = trackTest.get()) {
            report["distance"] = t->distance();
            report["blocks_instantiated_at_load"] = t->createdAtLoad;
            report["blocks_instantiated_total"] = t->createdTotal();
            const bool cycled = t->createdAtFirstCycle != std::numeric_limits<size_t>::max();
            report["first_ambience_cycle_done"] = cycled;
            report["blocks_instantiated_after_first_cycle"] =
                cycled ? t->createdTotal() - t->createdAtFirstCycle : 0;
            report["blocks_active_max"] = t->activeMax;
            report["ambience_changes"] = t->ambienceChanges();
        }
        if (!writeReport(opt.reportFile, report)) {
            std::cerr << "rushline: cannot write the report to " << opt.reportFile << "\n";
            return 1;
        }
    }
    std::printf("frames %llu, simulated %.3f s, wall %.3f s\n",
                static_cast<unsigned long long>(frames), simulated, wall);
    return 0;
}
