/*
 * Exercises the coroutine runner: when a routine starts, where in the frame each kind of wait
 * resumes, and what ends a routine early. The sample routines write into a Journal, and so does
 * Host from its update and late update, so the order of the lines shows where a routine woke.
 * Tests start a routine, step frames by hand and compare the journal. To see that a stopped
 * routine is really freed, some pass it a shared_ptr, whose use count falls back to 1 when the
 * coroutine frame goes.
 */
#include <gtest/gtest.h>

#include "engine/routines/Routine.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using engine::EndOfFrame;
using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;
using testing_support::EngineTest;
using testing_support::Journal;

namespace {

class Host : public engine::Component {
  public:
    // Used without a null check in each update, so it must be set before the first frame runs.
    Journal* journal = nullptr;
    void update() override { journal->add("update"); }
    void lateUpdate() override { journal->add("late"); }
};

// The coroutine frame keeps a reference to the journal and its own copy of s, so the journal must
// outlive the routine.
Routine waitScaled(Journal& j, float s) {
    j.add("begin");
    co_await WaitForSeconds{s};
    j.add("end");
}

Routine waitReal(Journal& j, float s) {
    co_await WaitForSecondsRealtime{s};
    j.add("real-end");
}

Routine frames(Journal& j) {
    j.add("f0");
    co_await NextFrame{};
    j.add("f1");
    co_await NextFrame{};
    j.add("f2");
}

Routine endOfFrame(Journal& j) {
    co_await EndOfFrame{};
    j.add("eof1");
    co_await EndOfFrame{};
    j.add("eof2");
}

Routine child(Journal& j) {
    j.add("child-begin");
    co_await NextFrame{};
    j.add("child-end");
}

Routine parent(Journal& j) {
    j.add("parent-begin");
    // The awaited child is a temporary held in this routine's frame until the co_await ends.
    co_await child(j);
    j.add("parent-end");
}

Routine forever(Journal& j, std::shared_ptr<int> alive) {
    // alive is kept by the frame; freeing the frame releases it.
    for (;;) {
        co_await NextFrame{};
        j.add("tick");
        (void)alive;
    }
}

class RoutineTest : public EngineTest {
  protected:
    RoutineTest() {
        host = &make("host").addComponent<Host>();
        host->journal = &j;
    }
    Host* host;
};

TEST_F(RoutineTest, StartRunsUpToTheFirstWaitAtOnce) {
    host->startRoutine(waitScaled(j, 1.0f));
    // No frame has run, so startRoutine itself carried the body to its first wait.
    EXPECT_EQ(j.lines, std::vector<std::string>{"begin"});
}

TEST_F(RoutineTest, ScaledWaitsStopWhileTimeScaleIsZeroRealWaitsGoOn) {
    host->startRoutine(waitScaled(j, 0.5f));
    host->startRoutine(waitReal(j, 0.5f));
    eng().time().setTimeScale(0);
    frame(60);  // one real second
    EXPECT_EQ(j.count("end"), 0u);
    EXPECT_EQ(j.count("real-end"), 1u);
    eng().time().setTimeScale(1);
    // At 60 frames a second, 0.5 s is 30 frames. The checks sit at 29 and 31 because rounding in
    // the summed frame times may decide the 30th.
    frame(29);
    EXPECT_EQ(j.count("end"), 0u);
    frame(2);
    EXPECT_EQ(j.count("end"), 1u);
}

TEST_F(RoutineTest, NextFrameResumesAfterTheUpdatesOfTheFollowingFrame) {
    host->startRoutine(frames(j));
    frame();
    frame();
    // f0 is written by startRoutine before any frame. Each later step falls between the update and
    // the late update of its frame.
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"f0", "update", "f1", "late", "update", "f2", "late"}));
}

// Starts `frames` from its own update or late update in the frame it is told, and notes the
// frame counts the routine sees.
class FrameStarter : public engine::Component {
  public:
    enum class From { Update, LateUpdate };
    Journal* journal = nullptr;
    From from = From::Update;
    uint64_t startIn = 0;
    std::vector<uint64_t> seen;

    void update() override {
        journal->add("update");
        if (from == From::Update) maybeStart();
    }
    void lateUpdate() override {
        journal->add("late");
        if (from == From::LateUpdate) maybeStart();
    }

  private:
    uint64_t now() const { return engine().time().frameCount(); }
    void maybeStart() {
        // The exact match makes the routine start once, in the chosen frame only.
        if (now() == startIn) startRoutine(countFrames());
    }
    Routine countFrames() {
        seen.push_back(now());
        co_await NextFrame{};
        seen.push_back(now());
        journal->add("next");
        co_await NextFrame{};
        // The second wake notes its frame count but writes no journal line, which is why "next"
        // appears once below.
        seen.push_back(now());
    }
};

TEST_F(RoutineTest, NextFrameAwaitedFromTheFrameLoopResumesInTheFollowingFrame) {
    using From = FrameStarter::From;
    for (From from : {From::Update, From::LateUpdate}) {
        const bool early = from == From::Update;
        SCOPED_TRACE(early ? "from update" : "from late update");
        // A journal apart from j, into which the fixture's host keeps writing its own update
        // lines.
        Journal own;
        auto& starter = make(early ? "early" : "late").addComponent<FrameStarter>();
        starter.journal = &own;
        starter.from = from;
        frame();
        // The count is that of the frame just run, so n is the first of the four frames that
        // follow. The routine starts in n and wakes in n + 1 and n + 2.
        const uint64_t n = eng().time().frameCount() + 1;
        starter.startIn = n;
        frame(4);
        EXPECT_EQ(starter.seen, (std::vector<uint64_t>{n, n + 1, n + 2}));
        // It wakes after the updates and before the late updates of frame n + 1, the third
        // of the five frames.
        const std::vector<std::string> wakes = {"update", "late",   "update", "late",
                                                "update", "next",   "late",   "update",
                                                "late",   "update", "late"};
        EXPECT_EQ(own.lines, wakes);
        // The starter writes into own, which ends with this pass of the loop, so it must be gone
        // before then. The extra frame lets the destruction finish.
        eng().destroy(&starter.gameObject());
        frame();
    }
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOnceAFrame) {
    host->startRoutine(endOfFrame(j));
    frame();
    frame();
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"update", "late", "eof1", "update", "late", "eof2"}));
}

TEST_F(RoutineTest, AwaitedRoutineRunsToItsEndFirst) {
    host->startRoutine(parent(j));
    frame();
    EXPECT_EQ(j.indexOf("parent-begin"), 0);
    // The child starts within the same startRoutine call, straight after the parent's first line.
    EXPECT_EQ(j.indexOf("child-begin"), 1);
    EXPECT_LT(j.indexOf("child-end"), j.indexOf("parent-end"));
    // One frame is enough for both: the child's end resumes the parent at once, without a further
    // wait.
    EXPECT_EQ(eng().routines().runningCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
    auto alive = std::make_shared<int>(1);
    host->startRoutine(forever(j, alive));
    frame(2);
    EXPECT_EQ(j.count("tick"), 2u);
    host->gameObject().setActive(false);
    EXPECT_EQ(alive.use_count(), 1);  // the frame was freed
    host->gameObject().setActive(true);
    frame(2);
    EXPECT_EQ(j.count("tick"), 2u);  // not restarted

    host->startRoutine(forever(j, alive));
    // The count is checked before the next frame, so the routine is freed by the destroy call
    // itself and not when the object finally goes.
    eng().destroy(&host->gameObject());
    EXPECT_EQ(alive.use_count(), 1);
    frame(2);
    EXPECT_EQ(j.count("tick"), 2u);
}

// Unlike deactivating the object, disabling only the component leaves its routines running.
TEST_F(RoutineTest, DisablingTheComponentDoesNotStopItsRoutines) {
    host->startRoutine(frames(j));
    host->setEnabled(false);
    frame(2);
    EXPECT_EQ(j.count("f2"), 1u);
}

TEST_F(RoutineTest, StoppingANestedChainFreesEveryFrame) {
    auto alive = std::make_shared<int>(1);
    // The values are passed as parameters because these are stored in the coroutine frame, while
    // captures would stay in the lambda object.
    auto outer = [](Journal& jj, std::shared_ptr<int> a) -> Routine { co_await forever(jj, a); };
    engine::RoutineId id = host->startRoutine(outer(j, alive));
    frame();
    EXPECT_TRUE(eng().routines().isRunning(id));
    host->stopRoutine(id);
    EXPECT_FALSE(eng().routines().isRunning(id));
    // Both the outer and the inner frame held a copy of the pointer, so a count of 1 means both
    // were freed.
    EXPECT_EQ(alive.use_count(), 1);
}

TEST_F(RoutineTest, AnInactiveObjectStartsNoRoutine) {
    GameObject& off = make("off");
    auto& h = off.addComponent<Host>();
    h.journal = &j;
    off.setActive(false);
    engine::RoutineId id = h.startRoutine(waitScaled(j, 0.1f));
    EXPECT_FALSE(id.valid());
    // Not even the part before the first wait runs, or "begin" would be here.
    EXPECT_TRUE(j.lines.empty());
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
    auto selfStop = [](Journal& jj, GameObject& o) -> Routine {
        jj.add("a");
        co_await NextFrame{};
        o.setActive(false);
        jj.add("b");  // still runs: the routine only stops at its next wait
        co_await NextFrame{};
        jj.add("c");
    };
    host->startRoutine(selfStop(j, host->gameObject()));
    frame(3);
    EXPECT_EQ(j.count("b"), 1u);
    EXPECT_EQ(j.count("c"), 0u);
    EXPECT_EQ(eng().routines().runningCount(), 0u);
}

TEST_F(RoutineTest, SchedulerRoutinesBelongToNobodyAndSurviveDeactivations) {
    // Started on the runner itself, so there is no owner whose deactivation could stop it. The 16
    // frames make about 0.267 s, just past the wait of 0.25 s.
    eng().routines().start(waitScaled(j, 0.25f));
    host->gameObject().setActive(false);
    frame(16);
    EXPECT_EQ(j.count("end"), 1u);
}

TEST_F(RoutineTest, WaitUntilResumesWhenItsConditionHolds) {
    bool go = false;
    auto r = [](Journal& jj, bool& flag) -> Routine {
        // The condition holds a reference to the caller's flag, so that variable must outlive the
        // routine.
        co_await engine::WaitUntil{[&flag] { return flag; }};
        jj.add("go");
    };
    host->startRoutine(r(j, go));
    frame(3);
    EXPECT_EQ(j.count("go"), 0u);
    // Changing a plain bool wakes nothing; the routine goes on when a frame evaluates the
    // condition again.
    go = true;
    frame();
    EXPECT_EQ(j.count("go"), 1u);
}

}  // namespace
