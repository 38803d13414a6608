// The splash loader: it loads the menu scene itself, shows the load's share as a percentage
// that ends at 100.0% and never passes it, keeps the splash up for a second even when the load
// is instant, and goes once the menu scene runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Animation.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/SplashLoader.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using game::SplashLoader;

namespace {

// Scene 0 is the splash; scenes 1 ("Menu") and 2 ("Other") build in one step each, and a test
// may add a menu of more steps as the splash's target. The label and the clip live on an object of
// their own, kept across loads, so that they can be read after the splash has gone.
class SplashLoaderTest : public testing_support::EngineTest {
  protected:
    SplashLoaderTest() {
        eng().scenes().addScene("Splash", [this](engine::Scene& s) {
            GameObject& o = s.createObject("Splash");
            auto& splash = o.addComponent<SplashLoader>();
            splash.loader = anim;
            splash.percText = text;
            splash.barFill = &s.engine().createObject("Fill", &o).addComponent<engine::Image>();
            splash.targetScene = target;
        });
        eng().scenes().addScene("Menu", [](engine::Scene& s) { s.createObject("Step"); });
        eng().scenes().addScene("Other", [](engine::Scene& s) { s.createObject("Other"); });
        GameObject& kept = make("Display");
        eng().scenes().dontDestroyOnLoad(kept);
        auto& a = kept.addComponent<engine::Animation>();
        a.clips = {{"Loader", 2, 1, false}};
        anim = &a;
        text = &kept.addComponent<engine::Text>();
    }

    // Registers a menu scene of `steps` steps as scene 3 and makes it the target.
    void menuOf(int steps) {
        std::vector<engine::SceneStep> list;
        for (int i = 0; i < steps; ++i)
            list.push_back([i](engine::Scene& s) { s.createObject("Step" + std::to_string(i)); });
        target = eng().scenes().addScene("SteppedMenu", std::move(list));
    }

    int active() { return eng().scenes().activeScene().buildIndex(); }
    double now() { return eng().time().realtimeSinceStartup(); }
    static float percent(const std::string& label) { return std::strtof(label.c_str(), nullptr); }

    void openSplash() {
        eng().scenes().loadScene(0);
        frame();
        splash = eng().findObjectOfType<SplashLoader>();
        shownFrom = now();
    }
    // Runs until the splash has gone (at most ten seconds), recording the label every frame.
    void runSplash() {
        if (!splash.get()) openSplash();
        ASSERT_NE(splash.get(), nullptr);
        for (int i = 0; i < 600 && splash.get(); ++i) {
            frame();
            labels.push_back(text->text);
            if (splash.get()) {
                EXPECT_FLOAT_EQ(anim->normalizedTime(), splash->shown());
                EXPECT_FLOAT_EQ(splash->barFill->fillAmount(), splash->shown());
            }
            if (active() == target && activatedAt < 0) activatedAt = now();
        }
    }

    int target = 1;
    engine::Ref<engine::Animation> anim;
    engine::Ref<engine::Text> text;
    engine::Ref<SplashLoader> splash;
    std::vector<std::string> labels;
    double shownFrom = 0;
    double activatedAt = -1;
};

TEST_F(SplashLoaderTest, ItLoadsTheMenuSceneItselfAndLeavesOnceItRuns) {
    openSplash();
    ASSERT_NE(splash.get(), nullptr);
    EXPECT_EQ(splash->loaderClip(), "Loader");
    EXPECT_EQ(splash->gameObject().scene(), &eng().scenes().persistentScene())
        << "kept across loads";
    EXPECT_EQ(splash->asyncLoad(), nullptr);
    frame(10);
    ASSERT_NE(splash->asyncLoad(), nullptr) << "it started the load";
    EXPECT_EQ(splash->asyncLoad()->buildIndex(), 1);
    runSplash();
    EXPECT_EQ(splash.get(), nullptr) << "the splash loader destroys itself";
    EXPECT_EQ(eng().find("Splash"), nullptr);
    EXPECT_EQ(active(), 1);
    EXPECT_NE(eng().find("Step"), nullptr);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back(), "100.0%");
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1);
}

TEST_F(SplashLoaderTest, ThePercentageFollowsTheLoadAndNeverPassesHundred) {
    menuOf(20);
    runSplash();
    ASSERT_EQ(active(), target);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), "0.0%");
    EXPECT_EQ(labels.back(), "100.0%");
    float last = 0;
    int between = 0;
    for (const std::string& l : labels) {
        const float p = percent(l);
        EXPECT_LE(p, 100.0f) << l;
        EXPECT_GE(p, last) << l;
        // Twenty steps: the load moves in twentieths of its way.
        const float twentieths = p / 5.0f;
        EXPECT_NEAR(twentieths, static_cast<float>(static_cast<int>(twentieths + 0.5f)), 1e-3f)
            << l;
        EXPECT_EQ(l.back(), '%');
        between += p > 0 && p < 100 ? 1 : 0;
        last = p;
    }
    EXPECT_GE(between, 15) << "every step shows";
}

// The shortest time the splash shows, as the loader comes.
constexpr double kMinimumShown = 0.5;

TEST_F(SplashLoaderTest, AnInstantLoadStillShowsTheSplashForItsMinimum) {
    runSplash();
    ASSERT_GT(activatedAt, 0);
    EXPECT_GE(activatedAt - shownFrom, kMinimumShown - 1e-6);
    // And not much longer: a frame to let go, a frame to leave.
    EXPECT_LT(activatedAt - shownFrom, kMinimumShown + 3.0 / 60.0);
}

TEST_F(SplashLoaderTest, ALongLoadIsNotHeldBeyondItsEnd) {
    menuOf(120);  // two seconds of frames
    runSplash();
    ASSERT_GT(activatedAt, 0);
    EXPECT_GE(activatedAt - shownFrom, 2.0);
    EXPECT_LT(activatedAt - shownFrom, 2.0 + 0.1 + 4.0 / 60.0);
}

TEST_F(SplashLoaderTest, ALoadHandedOverIsTheOneFollowed) {
    openSplash();
    ASSERT_NE(splash.get(), nullptr);
    splash->asyncLoad() = eng().scenes().loadSceneAsync(2);
    target = 2;
    runSplash();
    EXPECT_EQ(active(), 2);
    EXPECT_EQ(eng().find("Step"), nullptr) << "the splash started no load of its own";
    EXPECT_GE(activatedAt - shownFrom, kMinimumShown - 1e-6);
}

TEST_F(SplashLoaderTest, AnUnknownSceneEndsTheSplashWithoutALoad) {
    target = 9;
    engine::LogCapture log;
    runSplash();
    EXPECT_EQ(splash.get(), nullptr);
    EXPECT_EQ(active(), 0);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "build index 9"), 1u);
    EXPECT_EQ(labels.back(), "100.0%");
}

}  // namespace
