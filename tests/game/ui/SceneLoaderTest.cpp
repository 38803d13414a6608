// The scene loaders and the fake loading bar: which scene each way of loading reaches (the wrap
// rules keep stepping off the splash and menu scenes), automatic and delayed loads, the progress
// a background load shows, the loader a scene gets when it has none, and the bar that counts
// to 100 by itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/SceneLoader.h"
#include "game/ui/SceneLoader1.h"
#include "game/ui/loading.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using game::EnumSceneLoadingMethods;
using game::SceneLoader;

namespace {

// Five small scenes, "S0" .. "S4", each with one root "Marker"; scene 4 builds in two steps,
// and scene 0 may hold a loader that loads the next scene by itself.
class SceneLoaderTest : public testing_support::EngineTest {
  protected:
    // The tests rely on S0 to S4 having build indices 0 to 4, in the order they are added here. A
    // scene added in between would shift the wrap cases below.
    SceneLoaderTest() {
        // The builder runs when the scene is loaded, not here, so a test can still set
        // autoLoaderInSceneZero, as long as it does so before startIn(0).
        eng().scenes().addScene("S0", [this](engine::Scene& s) {
            s.createObject("Marker");
            if (!autoLoaderInSceneZero) return;
            auto& l = s.createObject("Loader").addComponent<SceneLoader>();
            l.AutoLoad = true;
            l.LoadNextScene = true;
            l.TargetSceneId = 3;  // the next scene wins over the target
        });
        for (int i = 1; i < 4; ++i) {
            eng().scenes().addScene("S" + std::to_string(i),
                                    [](engine::Scene& s) { s.createObject("Marker"); });
        }
        // The two steps give a background load a halfway point, which the progress test needs to
        // see 0.5 before 1.
        eng().scenes().addScene("S4", std::vector<engine::SceneStep>{
                                          [](engine::Scene& s) { s.createObject("Marker"); },
                                          [](engine::Scene& s) { s.createObject("Second"); }});
    }

    int active() { return eng().scenes().activeScene().buildIndex(); }
    void startIn(int scene) {
        eng().scenes().loadScene(scene);
        frame();
        ASSERT_EQ(active(), scene);
    }
    // A loader placed in the running scene.
    SceneLoader& loaderHere() { return make("Loader").addComponent<SceneLoader>(); }
    // Frames until no load is pending (at most a second).
    void settle() {
        // The limit of 60 frames ends the wait if a load stays pending. The frame after the loop
        // runs in any case, so settle() moves the engine by at least one frame.
        for (int i = 0; i < 60 && eng().scenes().isLoading(); ++i)
            frame();
        frame();
    }
    // Adding 0.5 rounds to the nearest frame, since the cast alone would lose one whenever the
    // product falls just short of a whole number: 0.9 gives 54 frames and 0.2 gives 12.
    void seconds(float s) { frame(static_cast<int>(s * 60.0f + 0.5f)); }

    bool autoLoaderInSceneZero = false;
};

struct StepCase {
    const char* name;
    EnumSceneLoadingMethods method;
    int from;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StepCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class SceneLoaderSteps : public SceneLoaderTest, public testing::WithParamInterface<StepCase> {};

// The controls load in the background, the code paths at once: both reach the same scene.
TEST_P(SceneLoaderSteps, AtOnceAndInTheBackgroundTheMethodReachesItsScene) {
    const StepCase& c = GetParam();
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "at once");
        startIn(c.from);
        // Taken before the load to tell a reload from no load at all: in the Restart case the
        // active index is 4 before and after, and what changes is the marker object.
        GameObject* before = eng().find("Marker");
        SceneLoader& loader = loaderHere();
        if (background) {
            // The id 3 goes along with each method but counts for FncLoadScene alone: next from
            // scene 4 must give 2, not 3.
            loader.UiLoadScene(c.method, 3);
        } else if (c.method == EnumSceneLoadingMethods::FncLoadNextScene) {
            loader.FncLoadNextScene();
        } else if (c.method == EnumSceneLoadingMethods::FncLoadPrevScene) {
            loader.FncLoadPrevScene();
        } else if (c.method == EnumSceneLoadingMethods::FncRestartScene) {
            loader.FncRestartScene();
        } else {
            loader.FncLoadScene(3);
        }
        // The loader goes with the scene it was made in, so the reference must not be used after
        // this.
        settle();
        EXPECT_EQ(active(), c.expected);
        // A fresh copy of the scene, even when it is the same one.
        EXPECT_NE(eng().find("Marker"), before);
        EXPECT_EQ(eng().find("Loader"), nullptr);
    }
}

// Next from 4 would be 5, which does not exist, and wraps to 2. Previous from 2 would be 1 and
// from 1 would be 0, and both give 2 instead. Of these cases, the step from 0 is the one that
// reaches scene 1.
INSTANTIATE_TEST_SUITE_P(
    WrapRules, SceneLoaderSteps,
    testing::Values(
        StepCase{"NextFromLastWrapsToTwo", EnumSceneLoadingMethods::FncLoadNextScene, 4, 2},
        StepCase{"NextFromTwo", EnumSceneLoadingMethods::FncLoadNextScene, 2, 3},
        StepCase{"NextFromSplash", EnumSceneLoadingMethods::FncLoadNextScene, 0, 1},
        StepCase{"PrevFromTwoStays", EnumSceneLoadingMethods::FncLoadPrevScene, 2, 2},
        StepCase{"PrevFromThree", EnumSceneLoadingMethods::FncLoadPrevScene, 3, 2},
        StepCase{"PrevFromFour", EnumSceneLoadingMethods::FncLoadPrevScene, 4, 3},
        StepCase{"PrevFromMenusGoesToTwo", EnumSceneLoadingMethods::FncLoadPrevScene, 1, 2},
        StepCase{"Restart", EnumSceneLoadingMethods::FncRestartScene, 4, 4},
        StepCase{"ById", EnumSceneLoadingMethods::FncLoadScene, 1, 3}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// The flag must be set first, as the scene's builder reads it. startIn runs one frame and asserts
// that scene 0 is still active, so the automatic load shows in the second frame.
TEST_F(SceneLoaderTest, AutoLoadWithLoadNextSceneInSceneZeroLoadsSceneOne) {
    autoLoaderInSceneZero = true;
    startIn(0);
    // A Ref reads as null once its object is destroyed, so it can be checked after the scene
    // change, where a plain pointer would dangle.
    engine::Ref<SceneLoader> l = eng().findObjectOfType<SceneLoader>();
    ASSERT_NE(l.get(), nullptr);
    frame();
    EXPECT_EQ(active(), 1);
    EXPECT_EQ(l.get(), nullptr) << "the loader went with its scene";
}

TEST_F(SceneLoaderTest, WithoutAutoLoadNothingLoadsByItself) {
    startIn(2);
    SceneLoader& l = loaderHere();
    l.TargetSceneId = 3;
    seconds(1);
    EXPECT_EQ(active(), 2);
}

TEST_F(SceneLoaderTest, AnAutomaticLoadWaitsItsDelayInEngineTime) {
    startIn(2);
    GameObject& o = make("Loader");
    // Inactive while the fields are set, so that the loader starts with its target and delay in
    // place.
    o.setActive(false);
    auto& l = o.addComponent<SceneLoader>();
    l.AutoLoad = true;
    l.TargetSceneId = 3;
    l.SceneLoadDelay = 0.5f;
    o.setActive(true);
    // Half speed: half a second of engine time is a second of real time.
    eng().time().setTimeScale(0.5f);
    // 54 frames at half speed are 0.45 s of engine time, short of the 0.5 s delay, though 0.9 s of
    // real time have passed. The next 12 frames bring it to 0.55 s.
    seconds(0.9f);
    EXPECT_EQ(active(), 2);
    seconds(0.2f);
    EXPECT_EQ(active(), 3);
}

TEST_F(SceneLoaderTest, ABackgroundLoadShowsItsProgressUpToOneAndNeverMore) {
    startIn(2);
    SceneLoader& l = loaderHere();
    GameObject& canvas = make("Canvas");
    canvas.setActive(false);
    auto& slider = make("Slider").addComponent<engine::Slider>();
    auto& fill = make("Fill").addComponent<engine::Image>();
    fill.setFillAmount(0);
    l.CnvLoading = &canvas;
    l.SdrProgressBar = &slider;
    l.ImgBarFg = &fill;
    l.UiLoadScene(EnumSceneLoadingMethods::FncLoadScene, 4);
    EXPECT_TRUE(canvas.activeSelf()) << "the loading screen shows";
    ASSERT_NE(l.currentLoad(), nullptr);
    // Holding activation back keeps scene 2 and its loader alive, so that progress and the widgets
    // can still be read when loading is done. It has to be set before the frames below run.
    l.currentLoad()->allowSceneActivation = false;
    std::vector<float> shown;
    for (int i = 0; i < 5; ++i) {
        frame();
        shown.push_back(l.progress);
        EXPECT_FLOAT_EQ(slider.value(), l.progress);
        EXPECT_FLOAT_EQ(fill.fillAmount(), l.progress);
    }
    // Two steps: the load reports 0.45, then 0.9 until it may activate.
    EXPECT_FLOAT_EQ(shown[1], 0.5f);
    // The loader divides the reported share by 0.9: 0.45 / 0.9 = 0.5 in the second frame, 0.9 /
    // 0.9 = 1 in the third, and it stays there while activation is held.
    EXPECT_FLOAT_EQ(shown[2], 1.0f);
    EXPECT_FLOAT_EQ(shown[4], 1.0f);
    EXPECT_EQ(active(), 2);
    l.currentLoad()->allowSceneActivation = true;
    frame();
    EXPECT_EQ(active(), 4);
}

// Covers the division by 0.9 at its ends: a report of 1 would give 1.11 and is capped at 1.
TEST_F(SceneLoaderTest, TheDisplayedProgressIsTheLoadsShareOfNinetyPercent) {
    EXPECT_FLOAT_EQ(SceneLoader::DisplayedProgress(0), 0);
    EXPECT_FLOAT_EQ(SceneLoader::DisplayedProgress(0.45f), 0.5f);
    EXPECT_FLOAT_EQ(SceneLoader::DisplayedProgress(0.9f), 1);
    EXPECT_FLOAT_EQ(SceneLoader::DisplayedProgress(1), 1);
}

TEST_F(SceneLoaderTest, ALoaderWithoutProgressWidgetsStillLoads) {
    startIn(2);
    SceneLoader& l = loaderHere();
    // The second argument asks for a background load, and currentLoad() is set as soon as the call
    // returns. Progress is kept in the loader itself, so it needs no widget.
    l.FncLoadScene(4, true);
    l.currentLoad()->allowSceneActivation = false;
    frame(3);
    EXPECT_FLOAT_EQ(l.progress, 1.0f);
    l.currentLoad()->allowSceneActivation = true;
    settle();
    EXPECT_EQ(active(), 4);
}

TEST_F(SceneLoaderTest, LoadingAtOnceHidesTheLoadingScreen) {
    startIn(2);
    SceneLoader& l = loaderHere();
    GameObject& canvas = make("Canvas");
    l.CnvLoading = &canvas;
    // The canvas starts out active and is hidden by the call itself, before a frame has run; the
    // scene changes in the next frame.
    l.FncLoadScene(3, false);
    EXPECT_FALSE(canvas.activeSelf());
    frame();
    EXPECT_EQ(active(), 3);
}

TEST_F(SceneLoaderTest, AMethodOutsideTheTableOrNoneLoadsNothing) {
    startIn(2);
    SceneLoader& l = loaderHere();
    GameObject& canvas = make("Canvas");
    canvas.setActive(false);
    l.CnvLoading = &canvas;
    engine::LogCapture log;
    l.UiLoadScene(EnumSceneLoadingMethods::None, 3);
    // The cast makes a value outside the method table, which has to end in one warning and no
    // load.
    l.UiLoadScene(static_cast<EnumSceneLoadingMethods>(7), 3);
    seconds(0.5f);
    EXPECT_EQ(active(), 2);
    EXPECT_EQ(l.currentLoad(), nullptr);
    EXPECT_FALSE(eng().scenes().isLoading());
    EXPECT_TRUE(canvas.activeSelf()) << "the canvas was shown before the method was looked at";
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "method 7"), 1u);
}

TEST_F(SceneLoaderTest, InstanceCopiesTheTemplateWhenTheSceneHasNoLoader) {
    GameObject& tpl = eng().createTemplate(SceneLoader::kTemplateName);
    auto& original = tpl.addComponent<SceneLoader>();
    original.TargetSceneId = 4;
    // A child of the template, so that a copy brings its own screen. The copy's CnvLoading has to
    // point at that one, or it would switch the template's screen.
    GameObject& screen = eng().createObject("CnvLoading", &tpl);
    original.CnvLoading = &screen;
    startIn(2);

    SceneLoader* l = SceneLoader::Instance();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->TargetSceneId, 4);
    EXPECT_FALSE(l->gameObject().isTemplate());
    EXPECT_EQ(l->gameObject().scene(), &eng().scenes().activeScene());
    ASSERT_NE(l->CnvLoading.get(), nullptr);
    EXPECT_EQ(l->CnvLoading->parent(), &l->gameObject()) << "the copy's own loading screen";
    EXPECT_EQ(SceneLoader::Instance(), l) << "one copy";

    // The next scene gets a loader of its own: the last one went with its scene.
    engine::Ref<SceneLoader> first = l;
    l->FncLoadScene(3);
    frame();
    EXPECT_EQ(first.get(), nullptr);
    SceneLoader* next = SceneLoader::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->gameObject().scene(), &eng().scenes().activeScene());
    EXPECT_EQ(active(), 3);
    std::vector<SceneLoader*> all;
    eng().findObjectsOfType(all);
    // The template carries a SceneLoader too, so a count of 1 also shows that the search passes
    // templates over.
    EXPECT_EQ(all.size(), 1u);
}

// The template is registered as well, so Instance() has a choice: the scene's own loader must win,
// with no copy made beside it.
TEST_F(SceneLoaderTest, InstanceIsTheScenesOwnLoaderWhenItHasOne) {
    eng().createTemplate(SceneLoader::kTemplateName).addComponent<SceneLoader>();
    startIn(2);
    SceneLoader& own = loaderHere();
    frame();
    EXPECT_EQ(SceneLoader::Instance(), &own);
    std::vector<SceneLoader*> all;
    eng().findObjectsOfType(all);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(SceneLoaderTest, WithoutTheTemplateInstanceSaysSoAndStillLoads) {
    startIn(2);
    engine::LogCapture log;
    SceneLoader* l = SceneLoader::Instance();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "SceneLoader"), 1u);
    l->FncLoadScene(3);
    frame();
    EXPECT_EQ(active(), 3);
}

TEST_F(SceneLoaderTest, TheSmallLoaderLoadsItsSceneAtOnceOrAfterItsDelay) {
    startIn(2);
    // The target is set after the component joins an active object, so the loader must not read it
    // before its first frame.
    make("Loader").addComponent<game::SceneLoader1>().TargetSceneId = 3;
    frame();
    EXPECT_EQ(active(), 3);

    GameObject& o = make("Later");
    o.setActive(false);
    auto& later = o.addComponent<game::SceneLoader1>();
    later.TargetSceneId = 4;
    later.SceneLoadDelay = 0.5f;
    o.setActive(true);
    // 24 frames are 0.4 s, short of the 0.5 s delay; 12 more make 0.6 s.
    seconds(0.4f);
    EXPECT_EQ(active(), 3);
    seconds(0.2f);
    EXPECT_EQ(active(), 4);
}

// The fake bar, in frames of 0.05 s so that one frame can add a few percent.
class FakeBarTest : public testing_support::EngineTest {
  protected:
    // Replaces the fixture's driver. The sums in the tests below depend on this step, so changing
    // it changes their expected values.
    FakeBarTest() { driver_ = std::make_unique<engine::HeadlessDriver>(eng(), 0.05); }

    // The fill starts at fill and gains speed per second, while amt is the percentage to count
    // from. isstart keeps its default, with which the bar runs from the next frame.
    game::loading& bar(float fill, float speed, int amt) {
        GameObject& o = make("Bar");
        auto& image = o.addComponent<engine::Image>();
        image.setFillAmount(fill);
        auto& text = make("Text", &o).addComponent<engine::Text>();
        auto& l = o.addComponent<game::loading>();
        l._Fillamount = &image;
        l._filltext = &text;
        l._fillvalue = speed;
        l.amt = amt;
        return l;
    }
    static std::string label(const game::loading& l) { return l._filltext->text; }
};

struct FakeBarCase {
    const char* name;
    float fill;
    float speed;
    int amt;
    int expected;
};

void PrintTo(const FakeBarCase& c, std::ostream* os) {
    *os << c.name;
}

class FakeBarSteps : public FakeBarTest, public testing::WithParamInterface<FakeBarCase> {};

// The fill moves first, then the count. From 0.35 at speed 2 the fill becomes 0.35 + 2 * 0.05 =
// 0.45, which adds 4: 80 becomes 84, but 90 becomes 94 and so reads 100. From 0 at speed 1 the
// fill becomes 0.05, and int(0.05 * 200 * 0.05) = int(0.5) = 0, so 10 stays 10. From 0.98 the step
// would pass 1, and a full bar reads 100 whatever the count was.
TEST_P(FakeBarSteps, OneFrameCountsThePercentage) {
    const FakeBarCase& c = GetParam();
    game::loading& l = bar(c.fill, c.speed, c.amt);
    frame();
    EXPECT_EQ(l.amt, c.expected);
    EXPECT_EQ(label(l), std::to_string(c.expected) + " %");
}

// New fill 0.45 over 0.05 s adds int(0.45 * 200 * 0.05) = 4.
INSTANTIATE_TEST_SUITE_P(
    Amounts, FakeBarSteps,
    testing::Values(FakeBarCase{"ReachingNinetyFourShowsHundred", 0.35f, 2, 90, 100},
                    FakeBarCase{"BelowNinetyFourCountsOn", 0.35f, 2, 80, 84},
                    FakeBarCase{"AboveNinetyFourJumpsToHundred", 0.1f, 0, 95, 100},
                    FakeBarCase{"ASlowStartAddsNothing", 0, 1, 10, 10},
                    FakeBarCase{"AFullBarReadsHundred", 0.98f, 1, 10, 100}),
    [](const testing::TestParamInfo<FakeBarCase>& info) { return std::string(info.param.name); });

// The fill grows by 0.5 * 0.05 = 0.025 a frame, so 10 frames give 0.25 and 40 in all give 1. The
// tolerances allow for the rounding of the summed float steps.
TEST_F(FakeBarTest, TheBarStopsOnceFullAndKeepsItsLastValues) {
    game::loading& l = bar(0, 0.5f, 0);
    frame(10);
    EXPECT_TRUE(l.isstart);
    EXPECT_NEAR(l._Fillamount->fillAmount(), 0.25f, 1e-5f);
    frame(30);
    EXPECT_FALSE(l.isstart);
    EXPECT_GT(l._Fillamount->fillAmount(), 0.99f);
    EXPECT_EQ(label(l), "100 %");
    l.amt = 42;
    frame(5);
    EXPECT_EQ(l.amt, 42) << "a stopped bar no longer counts";
}

// With no image set, the bar has to keep its fill outside the widget. At 0.05 a frame it is full
// after about 20 frames, so 25 are enough.
TEST_F(FakeBarTest, ABarWithoutWidgetsStillCounts) {
    GameObject& o = make("Bare");
    auto& l = o.addComponent<game::loading>();
    l._fillvalue = 1;
    frame(25);
    EXPECT_FALSE(l.isstart);
    EXPECT_EQ(l.amt, 100);
}

TEST_F(FakeBarTest, ABarNotStartedStaysPut) {
    game::loading& l = bar(0.2f, 1, 30);
    // bar() leaves the bar running, so it has to be stopped before the first frame; at speed 1
    // five frames would otherwise add 0.25 to the fill.
    l.isstart = false;
    frame(5);
    EXPECT_FLOAT_EQ(l._Fillamount->fillAmount(), 0.2f);
    EXPECT_EQ(l.amt, 30);
}

}  // namespace
