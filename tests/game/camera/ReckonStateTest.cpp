/*
 * Checks the camera state that blends from the placement of the state before it to that of the
 * state after it. The fixture's machine has a fixed placement at each end and the blend between
 * them. On entry the blend takes the exec messages of both neighbours; each frame it mixes the
 * placements they produce by lerpTime, and at the end it hands the machine on to nextStateId. It
 * runs on the master clock, so the tests measure its progress there and a pause holds it.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/events/EventTable.h"
#include "game/base/FiniteStateMachine.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/camera/ReckonState.h"
#include "math/QuaternionG.h"
#include "support/EngineFixture.h"

using game::FiniteStateMachine;
using game::ReckonState;
using Tessel::QuaternionG;
using Tessel::Vector3G;
using testing_support::EngineTest;

namespace {

const Vector3G kPlaceA{0, 10, 0};
const Vector3G kPlaceB{20, 2, 40};
const QuaternionG kTurnA = QuaternionG::identity;
// The two headings are 90 degrees apart, so the angle turned away from the first reads directly as
// 90 times lerpTime.
const QuaternionG kTurnB = QuaternionG::euler(0, 90, 0);

// Two camera states that each put the camera at a fixed placement, and a record of
// "NoFirstFrame".
class ReckonPlacements : public engine::Component {
  public:
    int noFirstFrames = 0;
    static void registerEvents(engine::EventTable& t) {
        // These strings must equal the exec entries of states 0 and 2 in the fixture; nothing else
        // links the machine to the two methods.
        t.on("PlaceA", &ReckonPlacements::PlaceA);
        t.on("PlaceB", &ReckonPlacements::PlaceB);
        t.on(game::GameEvents::NoFirstFrame, &ReckonPlacements::NoFirstFrame);
    }
    void PlaceA(float) { transform().setPositionAndRotation(kPlaceA, kTurnA); }
    void PlaceB(float) { transform().setPositionAndRotation(kPlaceB, kTurnB); }
    void NoFirstFrame() { ++noFirstFrames; }
};

class ReckonStateTest : public EngineTest {
  protected:
    ReckonStateTest() {
        make("TimeManager").addComponent<game::TimeManager>();
        engine::GameObject& cam = make("MainCamera");
        placements = &cam.addComponent<ReckonPlacements>();
        fsm = &cam.addComponent<FiniteStateMachine>();
        // Each row is an id followed by the enter, exec and exit messages.
        fsm->states = {{0, "", "PlaceA", ""},
                       {1, std::string(game::GameEvents::OnInterpolateStateEnter),
                        std::string(game::GameEvents::OnInterpolateStateExec),
                        std::string(game::GameEvents::OnInterpolateStateExit)},
                       {2, "", "PlaceB", ""}};
        blend = &cam.addComponent<ReckonState>();
        // The target has to be set by hand, while the source is whichever state the machine was in
        // when the blend was entered.
        blend->nextStateId = 2;
        blend->interpolateInTime = 2;
        camera = &cam;
    }
    game::TimeSource& master() { return game::TimeManager::Instance()->MasterSource(); }
    // Runs frames until the blend has run for about that long.
    void runBlendFor(float seconds) {
        // Time counts from the blend's entry, not from this call. The small slack keeps a float
        // sum that lands just short from costing a whole extra frame. The master clock must be
        // running, as the loop ends only when it moves on.
        while (master().TotalTime() - blend->stateEnterTime < seconds - 1e-4f)
            frame();
    }

    ReckonPlacements* placements;
    FiniteStateMachine* fsm;
    ReckonState* blend;
    engine::GameObject* camera;
};

TEST_F(ReckonStateTest, HalfwayAtHalfTheDurationThenTheNextState) {
    frame(5);
    fsm->SetState(1);
    // Both names are filled in as the state is entered, before the blend has had a frame.
    EXPECT_EQ(blend->prevStateExecMsg, "PlaceA");
    EXPECT_EQ(blend->nextStateExecMsg, "PlaceB");
    runBlendFor(1);
    EXPECT_NEAR(blend->lerpTime, 0.5f, 0.01f);
    const Vector3G at = camera->transform().position();
    // Whole frames need not land exactly on half, so the expected place uses the blend's actual
    // lerpTime. At exactly 0.5 it would be (10, 6, 20), turned by 45 degrees.
    const Vector3G expected = Vector3G::lerp(kPlaceA, kPlaceB, blend->lerpTime);
    EXPECT_NEAR(at.x, expected.x, 1e-3f);
    EXPECT_NEAR(at.y, expected.y, 1e-3f);
    EXPECT_NEAR(at.z, expected.z, 1e-3f);
    EXPECT_NEAR(QuaternionG::angle(camera->transform().rotation(), kTurnA), 90 * blend->lerpTime,
                0.1f);
    EXPECT_EQ(fsm->State(), 1);
    // The message belongs to the hand-over: none during the blend, exactly one once state 2 has
    // taken over.
    EXPECT_EQ(placements->noFirstFrames, 0);

    // Counted from the entry, so this adds about one second to the one already run.
    runBlendFor(2);
    frame();
    EXPECT_EQ(fsm->State(), 2);
    EXPECT_EQ(placements->noFirstFrames, 1);
    frame(3);
    EXPECT_EQ(camera->transform().position(), kPlaceB);
}

TEST_F(ReckonStateTest, ABlendOfNoDurationCompletesAtOnce) {
    blend->interpolateInTime = 0;
    frame(2);
    fsm->SetState(1);
    frame();
    EXPECT_EQ(fsm->State(), 2);
    // With no duration there is no elapsed share to compute, so the blend must give exactly 1 and
    // move on within its first frame.
    EXPECT_EQ(blend->lerpTime, 1.0f);
    EXPECT_EQ(camera->transform().position(), kPlaceB);
}

TEST_F(ReckonStateTest, WhileThePauseLastsTheBlendHolds) {
    frame(2);
    fsm->SetState(1);
    // Half a second of a two-second blend: about a quarter of the way, with plenty left to run
    // after the resume.
    runBlendFor(0.5f);
    master().Pause();
    frame();
    const float lerp = blend->lerpTime;
    const Vector3G at = camera->transform().position();
    frame(180);
    // Compared exactly, since even a tiny step per frame would add up over three paused seconds.
    EXPECT_EQ(blend->lerpTime, lerp);
    EXPECT_EQ(camera->transform().position(), at);
    EXPECT_EQ(fsm->State(), 1);
    master().Resume();
    frame(30);
    EXPECT_GT(blend->lerpTime, lerp);
}

TEST_F(ReckonStateTest, WithoutAPreviousStateTheNextPlacementIsTakenAndItIsLogged) {
    engine::LogCapture log;
    fsm->startState = 1;  // the blend is the first state: nothing to come from
    blend->interpolateInTime = 0.5f;
    frame();
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "no previous camera state"), 1u);
    // An empty name marks that there was no state to come from; the blend still runs its half
    // second and hands over to state 2.
    EXPECT_TRUE(blend->prevStateExecMsg.empty());
    frame(60);
    EXPECT_EQ(fsm->State(), 2);
    EXPECT_EQ(camera->transform().position(), kPlaceB);
}

TEST_F(ReckonStateTest, EnteringTheBlendWritesBothStatesToTheLog) {
    frame(2);
    engine::LogCapture log;
    fsm->SetState(1);
    // The text runs the two exec names and the fixed words together without separators, so a
    // change to the log format has to be made here too.
    EXPECT_TRUE(log.contains("interpolate state enterPlaceAnextPlaceB"));
}

}  // namespace
