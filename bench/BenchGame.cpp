/*
 * Builds a headless engine and its driver, registers the templates, loads the setup asset through
 * a catalogue on that engine, installs it as the shared instance, then loads the main scene and
 * steps once.
 */
#include "BenchGame.h"

#include <cstdio>
#include <string>

#include "content/Catalogue.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "engine/base/Log.h"
#include "game/base/GameSetup.h"

namespace bench {

bool BenchGame::start(uint64_t seed) {
    engine::Log::setStderrEnabled(false);
    engine::EngineConfig config;
    config.seed = seed;
    engine = std::make_unique<engine::Engine>(config);
    driver = std::make_unique<engine::HeadlessDriver>(*engine);
    content::registerTemplates(*engine);
    content::Catalogue catalogue(*engine);
    game::GameSetup setup;
    auto loaded = game::GameSetup::LoadFromFile(std::string(RL_ASSET_DIR) + "/gamesetup.json",
                                                &catalogue, setup);
    // On failure the engine and driver already exist, but no setup is installed and no scene is
    // loaded.
    if (!loaded.ok) {
        std::fprintf(stderr, "%s\n", loaded.message().c_str());
        return false;
    }
    game::GameSetup::SetInstance(setup);
    const content::SceneIndices scenes = content::registerScenes(engine->scenes());
    engine->scenes().loadScene(scenes.main);
    driver->step();
    return true;
}

}  // namespace bench
