/*
 * Carries the parsed options into the engine and the loaded configuration before the first scene.
 * The engine is built from engineConfig, then loadConfiguration publishes the shared GameSetup
 * instance, which unknownChoice reads, so that check has to come after a successful load. Problems
 * go to stderr or back to the caller as text.
 */
#include "main/Startup.h"

#include <SDL.h>

#include <filesystem>
#include <iostream>

#include "content/Catalogue.h"
#include "content/Templates.h"
#include "engine/ads/AdService.h"
#include "engine/ads/AdSettings.h"
#include "game/base/GameSetup.h"

namespace rushline {

namespace {

std::string userDataFolder() {
    char* path = SDL_GetPrefPath("Rushline", "rushline");
    // SDL allocates this string and the caller must release it, hence the copy before SDL_free. An
    // empty result means SDL found no folder.
    if (!path) return {};
    std::string folder(path);
    SDL_free(path);
    return folder;
}

}  // namespace

engine::EngineConfig engineConfig(const Options& options) {
    engine::EngineConfig config;
    config.headless = options.headless;
    config.seed = options.seed;
    config.dataDir = options.dataDir.empty() ? userDataFolder() : options.dataDir;
    config.startDateTicks = options.dateTicks;
    return config;
}

std::string configurationFile(const Options& options, const char* argv0) {
    if (!options.configFile.empty()) return options.configFile;
    std::filesystem::path exe = std::filesystem::weakly_canonical(argv0);
    std::filesystem::path beside = exe.parent_path() / "assets" / "gamesetup.json";
    // With an error code the check does not throw; a failed lookup counts as a missing file and
    // the source tree's asset is used.
    std::error_code ec;
    if (std::filesystem::exists(beside, ec)) return beside.string();
    return std::string(RL_ASSET_DIR) + "/gamesetup.json";
}

bool loadConfiguration(const std::string& file, engine::Engine& engine, bool headless) {
    content::registerTemplates(engine);
    content::Catalogue catalogue(engine);
    game::GameSetup setup;
    const game::GameSetup::LoadResult result =
        game::GameSetup::LoadFromFile(file, &catalogue, setup);
    if (!result.ok) {
        const std::string text = "The configuration asset cannot be used:\n" + result.message();
        std::cerr << "rushline: " << text << "\n";
        // The box waits for a click, which would stall a headless run.
        if (!headless) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Rushline", text.c_str(), nullptr);
        }
        return false;
    }
    // Published only after a good load, so a failed one leaves the current instance as it was.
    game::GameSetup::SetInstance(std::move(setup));
    return true;
}

void applyAdSettings(const Options& options, engine::Engine& engine) {
    engine::AdSettings settings;
    if (!options.adsSettingsFile.empty()) {
        for (const std::string& problem :
             engine::AdSettings::readFile(options.adsSettingsFile, settings))
            std::cerr << "rushline: " << problem << "\n";
    }
    // Runs after the file is read, so the command line wins for both networks. A negative number
    // means the option was not given, while 0 is a real value.
    for (engine::AdNetworkSettings* n : {&settings.tavix, &settings.mervo}) {
        if (options.adsFill >= 0) n->fillPercent = options.adsFill;
        if (options.adsDelay >= 0) n->loadDelaySeconds = static_cast<float>(options.adsDelay);
    }
    if (options.adsOffline) settings.online = false;
    engine.ads().setSettings(settings);
}

std::optional<std::string> unknownChoice(const Options& options) {
    game::GameSetup& setup = game::GameSetup::Instance();
    // Indices start at 0: with 5 cars, 4 passes and 5 is refused. Defaults are not checked, and a
    // bad car is reported before a bad world.
    if (options.carGiven && options.car >= static_cast<int>(setup.GameCars.size())) {
        return "car " + std::to_string(options.car) + " does not exist (the configuration has " +
               std::to_string(setup.GameCars.size()) + " cars)";
    }
    if (options.worldGiven && options.world >= setup.WorldCount()) {
        return "world " + std::to_string(options.world) +
               " does not exist (the configuration has " + std::to_string(setup.WorldCount()) +
               " worlds)";
    }
    return std::nullopt;
}

}  // namespace rushline
