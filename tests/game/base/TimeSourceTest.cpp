/*
 * Exercises a game clock that can be scaled and paused, and the manager that advances such clocks
 * once per frame. The fixture hangs a listener below a level root, so a pause of the master clock
 * can be followed on three sides: its pause counter, the engine's time scale and the announcements
 * received. Other clocks are built by hand to show that they neither touch the time scale nor
 * announce anything. Application focus and pause notices are checked by their effect on the master
 * clock.
 */
#include <gtest/gtest.h>

#include "engine/events/Events.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/base/TimeSource.h"
#include "game/track/LevelRoot.h"
#include "support/EngineFixture.h"

using game::TimeManager;
using game::TimeSource;
using testing_support::EngineTest;

namespace {

// Stands under the level root and records the pause announcements.
class PauseListener : public engine::Component {
  public:
    int pauses = 0;
    int resumes = 0;
    // Empty unless a case sets it; it then runs while the announcement is still being delivered,
    // which lets a receiver call back into the clock.
    std::function<void()> onPauseHook;
    static void registerEvents(engine::EventTable& t) {
        t.on(game::GameEvents::OnPause, &PauseListener::OnPause);
        t.on(game::GameEvents::OnResume, &PauseListener::OnResume);
    }
    void OnPause() {
        ++pauses;
        if (onPauseHook) onPauseHook();
    }
    void OnResume() { ++resumes; }
};

class HookedSource : public TimeSource {
  public:
    using TimeSource::TimeSource;
    int pauseHooks = 0;
    int resumeHooks = 0;

  protected:
    void OnPause() override { ++pauseHooks; }
    void OnResume() override { ++resumeHooks; }
};

class TimeSourceTest : public EngineTest {
  protected:
    TimeSourceTest() {
        engine::GameObject& root = make("LevelRoot");
        root.addComponent<game::LevelRoot>();
        engine::GameObject& gameplay = make("GamePlay", &root);
        listener = &gameplay.addComponent<PauseListener>();
        manager = TimeManager::Instance();
    }
    TimeSource& master() { return manager->MasterSource(); }
    float scale() { return eng().time().timeScale(); }

    PauseListener* listener;
    TimeManager* manager;
};

// The count runs 1, 2, 1, 0: the time scale and the listener change only on the steps from 0 to 1
// and from 1 to 0.
TEST_F(TimeSourceTest, NestedPausesAnnounceOnlyTheFirstPauseAndTheLastResume) {
    master().Pause();
    master().Pause();
    master().Resume();
    EXPECT_TRUE(master().IsPaused());
    EXPECT_EQ(listener->pauses, 1);
    EXPECT_EQ(listener->resumes, 0);
    EXPECT_EQ(scale(), 0.0f);
    master().Resume();
    EXPECT_FALSE(master().IsPaused());
    EXPECT_EQ(listener->resumes, 1);
    EXPECT_EQ(scale(), 1.0f);
}

TEST_F(TimeSourceTest, PausedSourceReadsZeroAndTheFirstFrameAfterResumeExcludesThePause) {
    frame(10);
    const float before = master().TotalTime();
    master().Pause();
    frame(120);  // two real seconds paused
    EXPECT_EQ(master().DeltaTime(), 0.0f);
    EXPECT_EQ(master().TimeMultiplier(), 0.0f);
    EXPECT_EQ(master().TotalTime(), before);
    master().Resume();
    frame();
    // Had the two paused seconds been counted, this delta would have hit the cap of 1/12 instead
    // of reading 1/60.
    EXPECT_NEAR(master().DeltaTime(), 1.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(master().TotalTime(), before + 1.0f / 60.0f, 1e-4f);
}

TEST_F(TimeSourceTest, AFrameLongerThanTheCapAdvancesByTheCapTimesTheMultiplier) {
    frame();
    master().SetTimeMultiplier(0.5f);
    const float before = master().TotalTime();
    // The clock gets all but one frame here and frame() adds the last 1/60, 0.5 s together. Capped
    // to 1/12 and halved, that is about 0.0417, where the uncapped result would be 0.25.
    driver_->clock().advance(0.5 - 1.0 / 60.0);
    frame();  // half a second of real time in one frame
    EXPECT_NEAR(master().TotalTime() - before, (1.0f / 12.0f) * 0.5f, 1e-5f);
}

TEST_F(TimeSourceTest, ANewSourceStartsFromZeroSoItsFirstUpdateIsCapped) {
    frame(60);  // the real clock is at 1 s
    auto source = std::make_shared<TimeSource>(&eng().time());
    source->timeMultiplier = 2.0f;
    manager->AddSource(source);
    frame();
    // The first step spans the whole real clock, a little over 1 s, so it is cut to 1/12 and then
    // doubled to about 0.167. The cap comes before the multiplier; the other order would give
    // 0.083.
    EXPECT_NEAR(source->DeltaTime(), (1.0f / 12.0f) * 2.0f, 1e-5f);
    // Removal only ends the updates: the local shared_ptr still owns the source, so its total can
    // be read and must stand still.
    manager->RemoveSource(source.get());
    const float total = source->TotalTime();
    frame();
    EXPECT_EQ(source->TotalTime(), total);
}

struct MultiplierCase {
    float set;
    float stored;
};

void PrintTo(const MultiplierCase& a, std::ostream* os) {
    *os << a.set;
}

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class MultiplierTest : public TimeSourceTest,
                       public ::testing::WithParamInterface<MultiplierCase> {};

TEST_P(MultiplierTest, IsNeverNegativeAndTheMasterDrivesTheTimeScale) {
    master().SetTimeMultiplier(GetParam().set);
    EXPECT_EQ(master().timeMultiplier, GetParam().stored);
    EXPECT_EQ(scale(), GetParam().stored);
    TimeSource other(&eng().time());
    other.SetTimeMultiplier(3.0f);
    EXPECT_EQ(scale(), GetParam().stored);  // only the master touches the engine
}

INSTANTIATE_TEST_SUITE_P(Values, MultiplierTest,
                         ::testing::Values(MultiplierCase{-0.3f, 0.0f}, MultiplierCase{0.5f, 0.5f},
                                           MultiplierCase{0.0f, 0.0f}, MultiplierCase{2.0f, 2.0f}));

TEST_F(TimeSourceTest, ResumeRestoresTheMultiplierInForceNotOne) {
    master().SetTimeMultiplier(0.5f);
    master().Pause();
    EXPECT_EQ(scale(), 0.0f);
    master().Resume();
    EXPECT_EQ(scale(), 0.5f);
}

TEST_F(TimeSourceTest, AStrayResumeCannotLeaveTheClockUnpausable) {
    engine::LogCapture log;
    // If the counter fell to -1 here, the Pause() below would only bring it back to 0 and the
    // clock would keep running.
    master().Resume();
    EXPECT_EQ(master().pauseCounter, 0);
    EXPECT_EQ(listener->resumes, 0);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u);
    master().Pause();
    EXPECT_TRUE(master().IsPaused());
    EXPECT_EQ(scale(), 0.0f);
    EXPECT_EQ(listener->pauses, 1);
}

TEST_F(TimeSourceTest, APauseFromAReceiverOfTheAnnouncementIsCountedNotAnnounced) {
    // The nested pause lifts the count to 2 without an announcement; if it were announced, the
    // hook would call itself without end. Two resumes are then needed to start the clock.
    listener->onPauseHook = [this] { master().Pause(); };
    master().Pause();
    EXPECT_EQ(master().pauseCounter, 2);
    EXPECT_EQ(listener->pauses, 1);
    master().Resume();
    EXPECT_TRUE(master().IsPaused());
    master().Resume();
    EXPECT_FALSE(master().IsPaused());
    EXPECT_EQ(listener->resumes, 1);
}

TEST_F(TimeSourceTest, HooksRunOnTheFirstPauseAndTheLastResumeOfAnySource) {
    HookedSource s(&eng().time());
    s.Pause();
    s.Pause();
    s.Resume();
    s.Resume();
    EXPECT_EQ(s.pauseHooks, 1);
    EXPECT_EQ(s.resumeHooks, 1);
    EXPECT_FALSE(s.IsMaster());
    EXPECT_TRUE(master().IsMaster());
    EXPECT_EQ(listener->pauses, 0);  // only the master announces
}

TEST_F(TimeSourceTest, ResetRestartsTheClockButKeepsThePauseCount) {
    frame(30);
    master().SetTimeMultiplier(0.25f);
    master().Pause();
    master().Reset();
    EXPECT_EQ(master().totalTime, 0.0f);
    EXPECT_EQ(master().deltaTime, 0.0f);
    EXPECT_EQ(master().timeMultiplier, 1.0f);
    EXPECT_EQ(master().totalPauseTime, 0.0f);
    // Thirty frames of 1/60 make 0.5 s: the real-time mark stands at the present rather than at
    // zero, so the past half second is not taken for one long step.
    EXPECT_NEAR(master().realTime, 0.5f, 1e-4f);
    EXPECT_EQ(master().pauseCounter, 1);
}

TEST_F(TimeSourceTest, WithoutALevelRootTheScaleStillChangesAndNothingIsSent) {
    // Destroying the root takes the listener with it, so the pointer must not be used after the
    // frame and only the scale is checked.
    eng().destroy(&listener->gameObject().root());
    frame();
    master().Pause();
    EXPECT_EQ(scale(), 0.0f);
    master().Resume();
    EXPECT_EQ(scale(), 1.0f);
}

struct AppCase {
    const char* name;
    engine::RuntimePlatform platform;
    bool runInBackground;
    bool manageFocus;
    bool focusPauses;
};

void PrintTo(const AppCase& a, std::ostream* os) {
    *os << a.name;
}

class FocusTest : public TimeSourceTest, public ::testing::WithParamInterface<AppCase> {};

TEST_P(FocusTest, FocusLossPausesOnlyWhereFocusCounts) {
    const auto& c = GetParam();
    eng().application().setPlatform(c.platform);
    eng().application().setRunInBackground(c.runInBackground);
    manager->manageFocus = c.manageFocus;
    eng().notifyApplicationFocus(false);
    EXPECT_EQ(master().IsPaused(), c.focusPauses);
    eng().notifyApplicationFocus(true);
    EXPECT_FALSE(master().IsPaused());
}

// The first row pauses; each later row changes one condition against it, the platform, background
// running or focus management, and that alone stops the pause.
INSTANTIATE_TEST_SUITE_P(
    Platforms, FocusTest,
    ::testing::Values(AppCase{"desktop", engine::RuntimePlatform::Linux, false, true, true},
                      AppCase{"android", engine::RuntimePlatform::Android, false, true, false},
                      AppCase{"background", engine::RuntimePlatform::Linux, true, true, false},
                      AppCase{"unmanaged", engine::RuntimePlatform::Linux, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeSourceTest, ApplicationPausePausesTheMasterOnAndroidToo) {
    eng().application().setPlatform(engine::RuntimePlatform::Android);
    eng().notifyApplicationPause(true);
    EXPECT_TRUE(master().IsPaused());
    eng().notifyApplicationPause(true);  // no change, no second pause
    EXPECT_EQ(master().pauseCounter, 1);
    eng().notifyApplicationPause(false);
    EXPECT_FALSE(master().IsPaused());
    EXPECT_EQ(listener->pauses, 1);
    EXPECT_EQ(listener->resumes, 1);
}

TEST_F(TimeSourceTest, TheManagerUpdatesItsSourcesBeforeOtherComponents) {
    struct Reader : engine::Component {
        TimeManager* m = nullptr;
        std::vector<float> seen;
        void update() override { seen.push_back(m->MasterSource().TotalTime()); }
    };
    auto& r = make("reader").addComponent<Reader>();
    r.m = manager;
    frame(3);
    ASSERT_EQ(r.seen.size(), 3u);
    // Were the reader to run before the manager, it would lag one frame and see 0 first and 2/60
    // third.
    EXPECT_NEAR(r.seen[0], 1.0f / 60.0f, 1e-5f);
    EXPECT_NEAR(r.seen[2], 3.0f / 60.0f, 1e-5f);
}

}  // namespace
