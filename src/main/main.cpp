// rushline: the game. Opens a window by default; --headless runs the same scenes without
// window or sound on a simulated clock.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <iostream>

#include "content/Scenes.h"
#include "engine/app/Engine.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/app/Log.h"
#include "engine/app/WindowedDriver.h"
#include "main/CommandLine.h"

namespace {

std::string userDataFolder() {
    char* path = SDL_GetPrefPath("Rushline", "rushline");
    if (!path) return {};
    std::string folder(path);
    SDL_free(path);
    return folder;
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
    content::SceneIndices scenes = content::registerScenes(engine.scenes());
    engine.scenes().loadScene(scenes.main);

    uint64_t frames = 0;
    double simulated = 0;
    if (opt.headless) {
        engine::HeadlessDriver driver(engine);
        frames = driver.run(opt.frames, opt.seconds);
        simulated = driver.simulatedSeconds();
    } else {
        engine::WindowedDriver driver(engine, engine::WindowOptions{});
        std::string error;
        if (!driver.open(error)) {
            std::cerr << "rushline: cannot open the game window: " << error
                      << "\n(run with --headless to play without a display)\n";
            return 1;
        }
        frames = driver.run(opt.frames, opt.seconds);
        simulated = engine.time().realtimeSinceStartup();
    }
    engine.notifyApplicationQuit();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("frames %llu, simulated %.3f s, wall %.3f s\n",
                static_cast<unsigned long long>(frames), simulated, wall);
    return 0;
}
