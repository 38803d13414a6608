// The shipped configuration and the build's scenes on a headless engine, with a fresh profile:
// content tests load the main scene (or the splash) and find widgets by their path under the
// UI root.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "content/Catalogue.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/base/GameSetup.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/ui/UIManager.h"
#include "support/EngineFixture.h"

namespace testing_support {

// The configuration asset the game ships, checked against the engine's templates.
inline game::GameSetup shippedSetup(engine::Engine& engine) {
    content::registerTemplates(engine);
    content::Catalogue catalogue(engine);
    game::GameSetup setup;
    auto loaded = game::GameSetup::LoadFromFile(std::string(RL_ASSET_DIR) + "/gamesetup.json",
                                                &catalogue, setup);
    EXPECT_TRUE(loaded.ok) << loaded.message();
    return setup;
}

class MainSceneTest : public EngineTest {
  protected:
    MainSceneTest() {
        game::PlayerDataPersistant::ResetInstance();
        game::GameSetup::SetInstance(shippedSetup(eng()));
        scenes = content::registerScenes(eng().scenes());
    }
    ~MainSceneTest() override { game::PlayerDataPersistant::ResetInstance(); }

    // The main scene straight away, not through the splash, after its first frames.
    void loadMain() {
        eng().scenes().loadScene(scenes.main);
        frame(2);
        ui = game::UIManager::Existing();
    }
    engine::GameObject* at(const std::string& path) {
        engine::GameObject* root = eng().find("UIRoot");
        return root ? root->findChild(path) : nullptr;
    }
    engine::Button* button(const std::string& path) {
        engine::GameObject* o = at(path);
        return o ? o->getComponent<engine::Button>() : nullptr;
    }

    content::SceneIndices scenes;
    game::UIManager* ui = nullptr;
};

}  // namespace testing_support
