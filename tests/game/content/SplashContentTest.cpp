// The shipped splash: the build opens on it, it shows the game's name and a bar while the main
// scene loads behind it in steps, and it gives way to the main scene's landing page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/Catalogue.h"
#include "content/Scenes.h"
#include "content/SplashScene.h"
#include "content/Templates.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/base/GameSetup.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/support/MainSceneTest.h"
#include "game/ui/LandingPage.h"
#include "game/ui/SceneLoader.h"
#include "game/ui/SplashLoader.h"
#include "game/ui/UIManager.h"

using engine::GameObject;

namespace {

class SplashContentTest : public testing_support::MainSceneTest {
  protected:
    template <class T>
    T* widget(GameObject& root, const std::string& path) {
        GameObject* o = root.findChild(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    bool landingShown() {
        game::UIManager* ui = game::UIManager::Existing();
        return ui && ui->landingPage && ui->landingPage->gameObject().activeInHierarchy();
    }
};

TEST_F(SplashContentTest, TheSplashComesFirstAndLoadsTheMainSceneUpToItsLandingPage) {
    EXPECT_EQ(scenes.splash, 0);
    EXPECT_EQ(scenes.main, 1);
    eng().scenes().loadScene(scenes.splash);
    frame();
    GameObject* splash = eng().find(content::kSplashLoaderName);
    ASSERT_NE(splash, nullptr);
    auto* title = widget<engine::Text>(*splash, "SplashCanvas/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "RUSHLINE");
    auto* canvas = widget<engine::Canvas>(*splash, "SplashCanvas");
    ASSERT_NE(canvas, nullptr);
    auto* fill = widget<engine::Image>(*splash, "SplashCanvas/LoadingBar/Fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_NE(splash->findChild("SplashCanvas/LoadingBar/Car"), nullptr);
    engine::Ref<engine::Text> percent = widget<engine::Text>(*splash, "SplashCanvas/Percent");
    ASSERT_NE(percent.get(), nullptr);
    engine::Ref<GameObject> alive = splash;

    std::vector<float> shown;
    int frames = 0;
    for (; frames < 600 && !(landingShown() && !alive.get()); ++frames) {
        if (percent.get()) shown.push_back(std::strtof(percent->text.c_str(), nullptr));
        // The main scene is built aside: nothing of it shows, and nothing lands in the splash.
        if (eng().scenes().activeScene().buildIndex() == scenes.splash) {
            EXPECT_EQ(eng().find("UIRoot"), nullptr);
            EXPECT_TRUE(eng().scenes().activeScene().rootObjects().empty());
        }
        frame();
    }
    ASSERT_TRUE(landingShown()) << "after " << frames << " frames";
    EXPECT_EQ(alive.get(), nullptr) << "the splash has gone";
    EXPECT_EQ(eng().scenes().activeScene().buildIndex(), scenes.main);
    // The splash's minimum time on screen (half a second) held the landing page back.
    EXPECT_GE(eng().time().realtimeSinceStartup(), 0.5);
    int between = 0;
    for (float p : shown) {
        EXPECT_LE(p, 100.0f);
        between += p > 0 && p < 100 ? 1 : 0;
    }
    EXPECT_GE(between, 3) << "the main scene loads in steps";
    EXPECT_EQ(shown.back(), 100.0f);

    // The main scene as it always was: the sound manager, the gameplay and the camera under the
    // level root.
    GameObject* level = eng().find("LevelRoot");
    ASSERT_NE(level, nullptr);
    ASSERT_GE(level->children().size(), 3u);
    EXPECT_EQ(level->children()[0]->name(), "SoundsMan");
    EXPECT_EQ(level->children()[1]->name(), "GamePlay");
    EXPECT_EQ(level->children()[2]->name(), "MainCamera");
    for (const char* name : {"TimeManager", "ObjectsPool", "UIRoot", "GameCore"})
        EXPECT_NE(eng().find(name), nullptr) << name;
}

TEST_F(SplashContentTest, TheLoaderTemplateBringsItsOwnHiddenLoadingScreen) {
    eng().scenes().loadScene(scenes.main);
    frame(2);
    game::SceneLoader* loader = game::SceneLoader::Instance();
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->gameObject().isTemplate());
    ASSERT_NE(loader->CnvLoading.get(), nullptr);
    EXPECT_EQ(loader->CnvLoading->parent(), &loader->gameObject());
    EXPECT_FALSE(loader->CnvLoading->activeSelf());
    ASSERT_NE(loader->ImgBarFg.get(), nullptr);
    EXPECT_FALSE(loader->AutoLoad);
}

}  // namespace
