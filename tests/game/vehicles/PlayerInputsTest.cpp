/*
 * Checks when the player's inputs are accepted and what is recorded from them. The fixture puts
 * the car under a level root and creates a master clock, so events can be broadcast down to
 * PlayerInputs and its pause timer can be compared with master time. stopInputs is the gate:
 * events and direct calls open or close it, and the axis tests show that newDirection changes only
 * while it is open.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/vehicles/PlayerDynamics.h"
#include "game/vehicles/PlayerInputs.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Key;
using game::PlayerInputs;
using Tessel::Vector3G;
namespace Ev = game::GameEvents;

namespace {

// The player car under the level root, with the master clock running.
class PlayerInputsTest : public testing_support::EngineTest {
  protected:
    PlayerInputsTest() {
        clock = &make("TimeManager").addComponent<game::TimeManager>();
        root = &make("LevelRoot");
        car = &make("Player", root);
        dynamics = &car->addComponent<game::PlayerDynamics>();
        inputs = &car->addComponent<PlayerInputs>();
    }
    float masterTime() { return clock->MasterSource().TotalTime(); }

    game::TimeManager* clock = nullptr;
    GameObject* root = nullptr;
    GameObject* car = nullptr;
    game::PlayerDynamics* dynamics = nullptr;
    PlayerInputs* inputs = nullptr;
};

// A pauseTimer of -1 means no return from pause is being timed. The same value has to come back
// once the timer has run out.
TEST_F(PlayerInputsTest, CreatedStoppedAndBesideTheCarController) {
    frame();
    EXPECT_TRUE(inputs->stopInputs);
    EXPECT_EQ(inputs->playerKinematics.get(), dynamics);
    EXPECT_FLOAT_EQ(inputs->pauseTimer, -1);
}

struct InputsEventCase {
    const char* name;
    std::string_view event;
    bool stopped;  // afterwards
};

class InputsEvents : public PlayerInputsTest,
                     public ::testing::WithParamInterface<InputsEventCase> {};

TEST_P(InputsEvents, EachEventStartsOrStopsTheInputs) {
    const InputsEventCase& c = GetParam();
    frame();
    // Starts from the opposite state, so an event that did nothing would fail. No frame follows
    // the broadcast, so the handler must act at once.
    inputs->stopInputs = !c.stopped;
    engine::broadcast(root, c.event);
    EXPECT_EQ(inputs->stopInputs, c.stopped);
}

INSTANTIATE_TEST_SUITE_P(PlayerInputs, InputsEvents,
                         ::testing::Values(InputsEventCase{"StartRunning", Ev::OnStartRunning,
                                                           false},
                                           InputsEventCase{"Resume", Ev::OnResume, false},
                                           InputsEventCase{"Dead", Ev::OnDead, true},
                                           InputsEventCase{"Pause", Ev::OnPause, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Right maps to +x and Down to -z, which gives {1, 0, -1}.
TEST_F(PlayerInputsTest, TheRawAxesAreRecordedOnlyWhileTheInputsRun) {
    engine::Input& in = eng().input();
    in.setKey(Key::Right, true);
    in.setKey(Key::Down, true);
    frame(2);
    EXPECT_TRUE(Vector3G::approximately(inputs->newDirection, Vector3G::zero));  // stopped

    engine::send(car, Ev::OnStartRunning);
    frame();
    // Raw: the keyboard's full value at once, not the ramped axis.
    EXPECT_LT(in.GetAxis("Horizontal"), 1);
    EXPECT_TRUE(Vector3G::approximately(inputs->newDirection, {1, 0, -1}));

    in.setKey(Key::Right, false);
    in.setKey(Key::Down, false);
    in.setGamepadConnected(true);
    in.setGamepadAxis(engine::GamepadAxis::LeftX, -0.6f);
    frame();
    // Compared with the raw axis rather than with -0.6, so the test does not rely on how the input
    // layer treats stick values.
    EXPECT_FLOAT_EQ(inputs->newDirection.x, in.GetAxisRaw("Horizontal"));
    EXPECT_LT(inputs->newDirection.x, 0);
    EXPECT_FLOAT_EQ(inputs->newDirection.z, 0);

    // Stopping keeps the last direction and does not zero it. The stick moves afterwards so that a
    // late reading would show.
    engine::send(car, Ev::OnDead);
    in.setGamepadAxis(engine::GamepadAxis::LeftX, 0.9f);
    const Vector3G kept = inputs->newDirection;
    frame();
    EXPECT_TRUE(Vector3G::approximately(inputs->newDirection, kept));
}

TEST_F(PlayerInputsTest, TheReturnFromPauseFlagClearsAfterATenthOfASecondOfMasterTime) {
    engine::send(car, Ev::OnStartRunning);
    frame(3);
    inputs->ReturnFromPause();
    EXPECT_TRUE(inputs->wasPaused);
    EXPECT_FLOAT_EQ(inputs->pauseTimer, masterTime());
    const float since = masterTime();
    // The flag must hold for as long as the elapsed master time has not passed the settle time,
    // checked before each step.
    while (masterTime() - since <= PlayerInputs::kPauseSettleTime) {
        EXPECT_TRUE(inputs->wasPaused);
        frame();
    }
    // One more frame makes sure the inputs have seen the late time, whichever of clock and inputs
    // updates first within a frame.
    frame();
    EXPECT_FALSE(inputs->wasPaused);
    EXPECT_FLOAT_EQ(inputs->pauseTimer, -1);
}

// A timeout also counts as a finish: it sets both flags, stops the inputs and writes the finish
// log line. OnReset clears both flags and opens the inputs again.
TEST_F(PlayerInputsTest, FinishTimeoutAndResetSetTheirFlags) {
    engine::LogCapture log;
    // Inputs are created stopped, so they are opened here to prove that the timeout closes them.
    inputs->stopInputs = false;
    inputs->OnTimeout();
    EXPECT_TRUE(inputs->isTimeout);
    EXPECT_TRUE(inputs->isFinished);
    EXPECT_TRUE(inputs->stopInputs);
    EXPECT_TRUE(log.contains("PlayerInputs - OnFinished"));
    inputs->OnReset();
    EXPECT_FALSE(inputs->isTimeout);
    EXPECT_FALSE(inputs->isFinished);
    EXPECT_FALSE(inputs->stopInputs);
    inputs->OnSlideShow();
    EXPECT_TRUE(inputs->stopInputs);
    inputs->OnStartGameplay();
    EXPECT_FALSE(inputs->stopInputs);
}

}  // namespace
