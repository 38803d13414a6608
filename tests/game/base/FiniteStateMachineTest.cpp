/*
 * Checks the state machine at two levels: the FSM object, driven by hand with plain functions, and
 * the component, which reads a table of states and sends named events to its own object. In the
 * component tests FsmTestStates receives those events and writes them to a journal, so the order
 * of the lines shows the order of the calls. The table and the settings are filled in before the
 * first frame, because the machine does not exist until then.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/events/EventTable.h"
#include "game/base/FSM.h"
#include "game/base/FiniteStateMachine.h"
#include "game/base/TimeManager.h"
#include "game/base/TimeSource.h"
#include "support/EngineFixture.h"

using game::FiniteStateMachine;
using testing_support::EngineTest;

namespace {

// A machine keyed by name that writes every handler call into a journal.
class FsmTestMachine : public game::FSM::Object<FsmTestMachine, std::string> {
  public:
    using Object::Object;
};

// Receives the table's events on the machine's object; records "event@time".
class FsmTestStates : public engine::Component {
  public:
    // Not owned; the fixture points it at its own journal. While it is null, note() keeps only the
    // time.
    testing_support::Journal* journal = nullptr;
    float lastTime = -1;
    int fixedSteps = 0;
    // The names must match those in the fixture's state table. B has no exit handler, which fits
    // the empty exit name in its row.
    static void registerEvents(engine::EventTable& t) {
        t.on("AEnter", &FsmTestStates::AEnter);
        t.on("AExec", &FsmTestStates::AExec);
        t.on("AExit", &FsmTestStates::AExit);
        t.on("BEnter", &FsmTestStates::BEnter);
        t.on("BExec", &FsmTestStates::BExec);
    }
    // The journal gets only the event's name. The time is kept apart, so lastTime belongs to the
    // latest event.
    void note(const char* what, float time) {
        lastTime = time;
        if (journal) journal->add(what);
    }
    void AEnter(float t) { note("AEnter", t); }
    void AExec(float t) { note("AExec", t); }
    void AExit(float t) { note("AExit", t); }
    void BEnter(float t) { note("BEnter", t); }
    void BExec(float t) { note("BExec", t); }
    void fixedUpdate() override { ++fixedSteps; }
};

class FiniteStateMachineTest : public EngineTest {
  protected:
    FiniteStateMachineTest() {
        make("TimeManager").addComponent<game::TimeManager>();
        engine::GameObject& o = make("Camera");
        states = &o.addComponent<FsmTestStates>();
        states->journal = &j;
        fsm = &o.addComponent<FiniteStateMachine>();
        // Each row is a key followed by its enter, exec and exit events.
        fsm->states = {{0, "AEnter", "AExec", "AExit"}, {1, "BEnter", "BExec", ""}};
        fsm->startState = 0;
    }
    game::TimeSource& master() { return game::TimeManager::Instance()->MasterSource(); }

    FsmTestStates* states;
    FiniteStateMachine* fsm;
};

TEST(FsmObjectTest, ChangingToTheCurrentKeyLeavesAndEntersItAgain) {
    testing_support::Journal j;
    FsmTestMachine m(std::make_shared<game::TimeSource>());
    auto rec = [&](const char* s) { return [&j, s](FsmTestMachine&, float) { j.add(s); }; };
    m.AddState("a", rec("enter a"), rec("exec a"), rec("exit a"));
    m.AddState("b", rec("enter b"), rec("exec b"), rec("exit b"));
    m.SetState("a");
    m.SetState("a");
    m.Update();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"enter a", "exit a", "enter a", "exec a"}));
    // Entering the same state again counts as a change, so the previous state is "a" as well.
    EXPECT_EQ(m.GetPrevState(), "a");
    m.SetState("b");
    EXPECT_EQ(m.GetPrevState(), "a");
    EXPECT_EQ(m.GetState(), "b");
}

TEST(FsmObjectTest, AnUnknownKeyLeavesNoStateAndAKeyCannotBeRegisteredTwice) {
    testing_support::quietLog();
    engine::LogCapture log;
    int execs = 0;
    FsmTestMachine m(std::make_shared<game::TimeSource>());
    auto exec = [&](FsmTestMachine&, float) { ++execs; };
    EXPECT_TRUE(m.AddState("a", nullptr, exec, nullptr));
    // The refused registration must not replace the first one. Its handlers are null, so execs
    // would still be 0 at the end if it had.
    EXPECT_FALSE(m.AddState("a", nullptr, nullptr, nullptr));
    EXPECT_EQ(log.count(engine::LogLevel::Error, "registered twice"), 1u);
    m.SetState("a");
    m.SetState("missing");
    // The failed change has already left "a", so Update() finds nothing to run and reports an
    // error instead.
    EXPECT_FALSE(m.HasState());
    EXPECT_EQ(m.GetPrevState(), "a");
    m.Update();
    EXPECT_EQ(execs, 0);
    // Without a state the answer is an empty key.
    EXPECT_EQ(m.GetState(), "");
    EXPECT_EQ(log.count(engine::LogLevel::Error, "no current state"), 1u);
    // A registered key brings it back.
    m.SetState("a");
    m.Update();
    EXPECT_EQ(execs, 1);
}

TEST(FsmObjectTest, HandlersGetTheTimeOfTheGivenSource) {
    auto source = std::make_shared<game::TimeSource>();
    source->totalTime = 12.5f;
    float seen = -1;
    FsmTestMachine m(source);
    m.AddState(
        "a", [&](FsmTestMachine&, float t) { seen = t; }, nullptr, nullptr);
    m.SetState("a");
    EXPECT_EQ(seen, 12.5f);
}

TEST_F(FiniteStateMachineTest, BeforeItsFirstFrameTheMachineDoesNotExist) {
    engine::LogCapture log;
    EXPECT_EQ(fsm->State(), 0);
    fsm->SetState(1);
    // Reading and setting report one error each, which makes two.
    EXPECT_EQ(log.count(engine::LogLevel::Error, "before the machine exists"), 2u);
    EXPECT_TRUE(j.lines.empty());
}

TEST_F(FiniteStateMachineTest, TheTableSendsItsEventsWithTheMasterTime) {
    frame(30);
    ASSERT_GE(j.lines.size(), 2u);
    EXPECT_EQ(j.lines[0], "AEnter");
    EXPECT_EQ(j.lines[1], "AExec");
    // The first frame both enters and executes, so thirty frames give thirty lines.
    EXPECT_EQ(j.count("AExec"), 30u);
    EXPECT_FLOAT_EQ(states->lastTime, master().TotalTime());
    fsm->SetState(1);
    EXPECT_EQ(fsm->PrevState(), 0);
    EXPECT_EQ(fsm->State(), 1);
    EXPECT_EQ(j.lines[j.lines.size() - 2], "AExit");
    EXPECT_EQ(j.lines.back(), "BEnter");
}

TEST_F(FiniteStateMachineTest, WhileTheMasterIsPausedStepsRunWithAStandingTime) {
    frame(10);
    master().Pause();
    // This frame runs after the pause, so the time it records is the standing one.
    frame();
    const float paused = states->lastTime;
    const size_t execs = j.count("AExec");
    frame(20);
    EXPECT_EQ(j.count("AExec"), execs + 20);
    EXPECT_EQ(states->lastTime, paused);
    master().Resume();
    frame(2);
    EXPECT_GT(states->lastTime, paused);
}

TEST_F(FiniteStateMachineTest, ManualMachinesStepOnlyWhenForced) {
    fsm->manualUpdate = true;
    frame(5);
    // Entering the start state does not wait for ForceUpdate(); only the steps do.
    EXPECT_EQ(j.count("AEnter"), 1u);
    EXPECT_EQ(j.count("AExec"), 0u);
    fsm->ForceUpdate();
    EXPECT_EQ(j.count("AExec"), 1u);
}

TEST_F(FiniteStateMachineTest, APhysicsStepMachineStepsOncePerPhysicsStep) {
    fsm->updateFunction = FiniteStateMachine::UpdateFunction::FixedUpdate;
    frame(90);
    EXPECT_GT(states->fixedSteps, 0);
    // Physics steps need not match frames, so the expected number comes from fixedUpdate() on the
    // same object.
    EXPECT_EQ(j.count("AExec"), static_cast<size_t>(states->fixedSteps));
}

TEST_F(FiniteStateMachineTest, AnEventWithoutAHandlerIsReportedAtEachSend) {
    engine::LogCapture log;
    fsm->states[0].onExecMessage = "NobodyListens";
    frame(3);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "NobodyListens"), 3u);
    // The missing handler does not keep the other events from arriving.
    EXPECT_EQ(j.count("AEnter"), 1u);
}

TEST_F(FiniteStateMachineTest, ACopyBuildsItsOwnMachine) {
    frame();
    engine::GameObject& copy = eng().instantiate(states->gameObject());
    // The copy needs a frame of its own before it has a machine.
    frame();
    auto* other = copy.getComponent<FiniteStateMachine>();
    ASSERT_NE(other, nullptr);
    other->SetState(1);
    EXPECT_EQ(other->State(), 1);
    EXPECT_EQ(fsm->State(), 0);
    EXPECT_NE(other->fsmObject(), fsm->fsmObject());
}

}  // namespace
