#include "harness/StartBenchRun.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/SplashScene.h"
#include "engine/app/WindowedDriver.h"
#include "engine/scene/GameObject.h"
#include "game/support/MainSceneTest.h"
#include "game/ui/LandingPage.h"

namespace {

class StartBenchRunTest : public testing_support::MainSceneTest {
  protected:
    bool landingShows() {
        game::UIManager* manager = game::UIManager::Existing();
        return manager && manager->landingPage &&
               manager->landingPage->gameObject().activeInHierarchy() &&
               !eng().find(content::kSplashLoaderName);
    }
};

// The splash covers the landing page until it removes itself at the end of a frame; the next
// frame is the first to show the landing page, and the run stops after it.
TEST_F(StartBenchRunTest, StopsAfterTheFirstFrameThatShowsTheLandingPage) {
    harness::StartBenchRun run;
    eng().scenes().loadScene(scenes.splash);
    run.start(eng(), scenes.main);
    int frames = 0, uncovered = -1;
    while (!eng().application().quitRequested() && frames < 60 * 30) {
        frame();
        ++frames;
        if (uncovered < 0 && landingShows()) uncovered = frames;
    }
    ASSERT_TRUE(eng().application().quitRequested()) << "the run never stopped";
    ASSERT_GT(uncovered, 1) << "the splash never showed, or never left";
    EXPECT_EQ(frames, uncovered + 1);

    nlohmann::json report;
    run.writeReport(report);
    const double engine = report["start_engine_seconds"], main = report["start_main_scene_seconds"],
                 landing = report["start_landing_seconds"];
    EXPECT_GE(main, engine);
    EXPECT_GE(landing, main);
    std::string error;
    EXPECT_TRUE(run.finishWindowRun(engine::WindowRunReport{}, 0, error)) << error;
}

TEST_F(StartBenchRunTest, ARunThatStopsBeforeTheLandingPageIsAnError) {
    harness::StartBenchRun run;
    eng().scenes().loadScene(scenes.splash);
    run.start(eng(), scenes.main);
    frame(3);
    std::string error;
    EXPECT_FALSE(run.finishWindowRun(engine::WindowRunReport{}, 0, error));
    EXPECT_EQ(error, "the landing page did not show");
    EXPECT_FALSE(eng().application().quitRequested());
}

TEST(StartBenchRun, CountsFromTheStartOfTheProcess) {
    // The tests have run for a while before this; a clock started at the first call reads 0.
    const double first = harness::StartBenchRun::processSeconds();
    EXPECT_GT(first, 0.0);
    EXPECT_GE(harness::StartBenchRun::processSeconds(), first);
    EXPECT_TRUE(harness::StartBenchRun().startsAtSplash());
}

}  // namespace
