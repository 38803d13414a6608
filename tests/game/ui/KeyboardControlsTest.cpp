/*
 * Each test sets keys, buttons or axes on the engine's input, runs a frame and reads what the
 * controls did. In the first part that is the journal j, where a recorder on the player's car
 * writes lines such as "Car OnLeftInputDown", so both the messages and their order can be
 * compared. Nitro is read from the race object's counter instead, and the last part runs the same
 * controls over the menu pages and looks at the page, popup, clock and race state left behind.
 * Input must be set before the frame meant to see it, and it stays set until a test clears it.
 */
#include "game/ui/KeyboardControls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/race/GamePlay.h"
#include "game/support/PageKit.h"
#include "support/ControlEventLog.h"
#include "support/EngineFixture.h"

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using engine::Key;
using testing_support::Journal;

namespace {

using Rec = testing_support::ControlEventLog;

class KeyboardControlsTest : public testing_support::EngineTest {
  protected:
    // The controls sit on an object of their own, so they have to find the car by themselves. The
    // tests add the car afterwards, late, or not at all.
    KeyboardControlsTest() { make("Controls").addComponent<game::KeyboardControls>(); }

    // Makes a car the controls can find by its Player tag, with a recorder that writes to the
    // shared journal. The name starts each line, which tells two cars in one test apart.
    engine::GameObject& car(const std::string& name) {
        engine::GameObject& o = make(name);
        o.setTag("Player");
        o.addComponent<Rec>().j = &j;
        return o;
    }
    Input& in() { return eng().input(); }
    // Feeds, then runs the frame that shows it.
    void feed(const std::function<void(Input&)>& f) {
        f(in());
        frame();
    }
};

// ---- directions -----------------------------------------------------------------------------

struct Source {
    const char* name;
    // Puts the source down for true and back to rest for false, so one test body serves keys,
    // buttons and axes alike.
    std::function<void(Input&, bool)> set;
    // The message alone; the test puts the car's name and a space in front before it compares.
    const char* down;
    const char* up;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const Source& s, std::ostream* os) {
    *os << s.name;
}

// The lambda takes k by value because it is kept in the case table and runs long after this call
// has returned.
auto key(Key k) {
    return [k](Input& in, bool on) { in.setKey(k, on); };
}
auto button(GamepadButton b) {
    return [b](Input& in, bool on) { in.setGamepadButton(b, on); };
}
// Release means 0, the axis at rest. The sign of value picks the direction: LeftX at -0.8 is left,
// at 0.8 right.
auto axis(GamepadAxis a, float value) {
    return [a, value](Input& in, bool on) { in.setGamepadAxis(a, on ? value : 0); };
}

class ControlDirections : public KeyboardControlsTest,
                          public ::testing::WithParamInterface<Source> {};

// Follows one source through press, hold and release. For leftArrow the journal holds "Car
// OnLeftInputDown" after the press, still that one line after three more held frames, and "Car
// OnLeftInputUp" as the second line after the release.
TEST_P(ControlDirections, PressSendsDownOnceAndReleaseSendsUp) {
    const Source& s = GetParam();
    car("Car");
    // One frame with nothing held, so that what follows is a change from rest and not the state
    // the controls start with.
    frame();
    feed([&](Input& in) { s.set(in, true); });
    EXPECT_EQ(j.lines, (std::vector<std::string>{std::string("Car ") + s.down}));
    frame(3);
    EXPECT_EQ(j.lines.size(), 1u) << "held keeps quiet";
    feed([&](Input& in) { s.set(in, false); });
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{std::string("Car ") + s.down, std::string("Car ") + s.up}));
}

// Throttle and brake come from the triggers on a gamepad, while the stick and the d-pad only
// steer. The axis values lie well beyond 0.5, which the quiet inputs further down show to be too
// little.
INSTANTIATE_TEST_SUITE_P(
    Sources, ControlDirections,
    ::testing::Values(
        Source{"leftArrow", key(Key::Left), "OnLeftInputDown", "OnLeftInputUp"},
        Source{"keyA", key(Key::A), "OnLeftInputDown", "OnLeftInputUp"},
        Source{"dpadLeft", button(GamepadButton::DPadLeft), "OnLeftInputDown", "OnLeftInputUp"},
        Source{"stickLeft", axis(GamepadAxis::LeftX, -0.8f), "OnLeftInputDown", "OnLeftInputUp"},
        Source{"rightArrow", key(Key::Right), "OnRightInputDown", "OnRightInputUp"},
        Source{"keyD", key(Key::D), "OnRightInputDown", "OnRightInputUp"},
        Source{"dpadRight", button(GamepadButton::DPadRight), "OnRightInputDown", "OnRightInputUp"},
        Source{"stickRight", axis(GamepadAxis::LeftX, 0.8f), "OnRightInputDown", "OnRightInputUp"},
        Source{"upArrow", key(Key::Up), "OnUpInputDown", "OnUpInputUp"},
        Source{"keyW", key(Key::W), "OnUpInputDown", "OnUpInputUp"},
        Source{"rightTrigger", axis(GamepadAxis::TriggerRight, 0.9f), "OnUpInputDown",
               "OnUpInputUp"},
        Source{"downArrow", key(Key::Down), "OnDownInputDown", "OnDownInputUp"},
        Source{"keyS", key(Key::S), "OnDownInputDown", "OnDownInputUp"},
        Source{"leftTrigger", axis(GamepadAxis::TriggerLeft, 0.9f), "OnDownInputDown",
               "OnDownInputUp"}));

// Needs no on/off argument, as these inputs are set once and never released.
struct Quiet {
    const char* name;
    std::function<void(Input&)> set;
};

void PrintTo(const Quiet& q, std::ostream* os) {
    *os << q.name;
}

class ControlQuietInputs : public KeyboardControlsTest,
                           public ::testing::WithParamInterface<Quiet> {};

// The two extra frames would catch a message sent late. Comparing with an empty vector, not just
// asking whether the journal is empty, makes a failure print the lines that were sent.
TEST_P(ControlQuietInputs, SendNothing) {
    car("Car");
    frame();
    feed(GetParam().set);
    frame(2);
    EXPECT_EQ(j.lines, std::vector<std::string>{});
}

// Exactly half way still counts as rest, for the stick on both sides and for the trigger. The
// others are inputs near the used ones, such as the stick pushed along LeftY or the d-pad's up,
// which must not be taken for throttle.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ControlQuietInputs,
    ::testing::Values(
        Quiet{"stickHalfLeft", [](Input& in) { in.setGamepadAxis(GamepadAxis::LeftX, -0.5f); }},
        Quiet{"stickHalfRight", [](Input& in) { in.setGamepadAxis(GamepadAxis::LeftX, 0.5f); }},
        Quiet{"stickUpIsNotThrottle", [](Input& in) { in.setGamepadAxis(GamepadAxis::LeftY, 1); }},
        Quiet{"rightStick", [](Input& in) { in.setGamepadAxis(GamepadAxis::RightX, -1); }},
        Quiet{"triggerHalfway",
              [](Input& in) { in.setGamepadAxis(GamepadAxis::TriggerRight, 0.5f); }},
        Quiet{"dpadUpIsNotThrottle",
              [](Input& in) { in.setGamepadButton(GamepadButton::DPadUp, true); }},
        Quiet{"otherKeys", [](Input& in) {
                  in.setKey(Key::Q, true);
                  in.setKey(Key::Enter, true);
                  in.setKey(Key::Digit1, true);
              }}));

// A direction is held from its first source to its last. Left, A and the stick go down one after
// another, then Left and the stick let go; A still holds, so the journal has one down and no up.
// Only releasing A sends the up.
TEST_F(KeyboardControlsTest, TwoSourcesOfOneDirectionCountAsOneHold) {
    car("Car");
    frame();
    feed([](Input& in) { in.setKey(Key::Left, true); });
    feed([](Input& in) { in.setKey(Key::A, true); });
    feed([](Input& in) { in.setGamepadAxis(GamepadAxis::LeftX, -1); });
    feed([](Input& in) { in.setKey(Key::Left, false); });
    feed([](Input& in) { in.setGamepadAxis(GamepadAxis::LeftX, 0); });
    EXPECT_EQ(j.lines, (std::vector<std::string>{"Car OnLeftInputDown"}));
    feed([](Input& in) { in.setKey(Key::A, false); });
    EXPECT_EQ(j.lines, (std::vector<std::string>{"Car OnLeftInputDown", "Car OnLeftInputUp"}));
}

// Letting go of Right while W stays down ends Right alone, and the later Left starts without an up
// for the throttle.
TEST_F(KeyboardControlsTest, DirectionsAreIndependent) {
    car("Car");
    frame();
    // Both keys go down within one frame, W first, yet Right is expected before Up. The order
    // within a frame is that of the controls, not the order in which the input came.
    feed([](Input& in) {
        in.setKey(Key::W, true);
        in.setKey(Key::Right, true);
    });
    feed([](Input& in) { in.setKey(Key::Right, false); });
    feed([](Input& in) { in.setKey(Key::Left, true); });
    const std::vector<std::string> expected = {"Car OnRightInputDown", "Car OnUpInputDown",
                                               "Car OnRightInputUp", "Car OnLeftInputDown"};
    EXPECT_EQ(j.lines, expected);
}

// The key is up again before the frame looks at it, so reading only the current state would miss
// the tap. The down is sent in that frame and the up in the next, which gives the car a complete
// pair.
TEST_F(KeyboardControlsTest, ATapBetweenTwoFramesStillSendsDownThenUp) {
    car("Car");
    frame();
    feed([](Input& in) {
        in.setKey(Key::Right, true);
        in.setKey(Key::Right, false);
    });
    EXPECT_EQ(j.lines, (std::vector<std::string>{"Car OnRightInputDown"}));
    frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"Car OnRightInputDown", "Car OnRightInputUp"}));
}

// ---- one-shot actions -----------------------------------------------------------------------

struct Shot {
    const char* name;
    std::function<void(Input&, bool)> set;
    // Sent on the press; unlike a direction, a shot has no second message for the release.
    const char* event;
};

void PrintTo(const Shot& s, std::ostream* os) {
    *os << s.name;
}

class ControlShots : public KeyboardControlsTest, public ::testing::WithParamInterface<Shot> {};

// Press, hold for three more frames, release, press again: two lines in all. Neither the hold nor
// the release adds one, and the release is what makes the second press count.
TEST_P(ControlShots, FireOncePerPress) {
    const Shot& s = GetParam();
    car("Car");
    frame();
    feed([&](Input& in) { s.set(in, true); });
    frame(3);
    feed([&](Input& in) { s.set(in, false); });
    feed([&](Input& in) { s.set(in, true); });
    const std::string line = std::string("Car ") + s.event;
    EXPECT_EQ(j.lines, (std::vector<std::string>{line, line}));
}

INSTANTIATE_TEST_SUITE_P(Actions, ControlShots,
                         ::testing::Values(Shot{"keyH", key(Key::H), "ActivateHorn"},
                                           Shot{"padX", button(GamepadButton::X), "ActivateHorn"},
                                           Shot{"keyF", key(Key::F), "ActivateDipper"},
                                           Shot{"padY", button(GamepadButton::Y),
                                                "ActivateDipper"}));

// Carries no message name, because nitro shows on the race object and not in the journal.
struct NitroCase {
    const char* name;
    std::function<void(Input&, bool)> set;
};

void PrintTo(const NitroCase& c, std::ostream* os) {
    *os << c.name;
}

class ControlNitro : public KeyboardControlsTest,
                     public ::testing::WithParamInterface<NitroCase> {};

TEST_P(ControlNitro, FiresTheRaceControllersBooster) {
    auto& race = make("GamePlay").addComponent<game::GamePlay>();
    // Two charges, so that one is left to lose. Starting with one, the counter would be at 0 after
    // the press and a second firing during the hold might go unseen.
    race.SetNitroCounter(2);
    car("Car");
    frame();
    feed([&](Input& in) { GetParam().set(in, true); });
    EXPECT_EQ(race.NitroCounter(), 1);
    EXPECT_TRUE(race.IsNitroActive());
    frame(3);
    EXPECT_EQ(race.NitroCounter(), 1) << "held is one press";
    // The car has a recorder but hears nothing: nitro goes to the race controller and not to the
    // player object.
    EXPECT_EQ(j.lines, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Keys, ControlNitro,
                         ::testing::Values(NitroCase{"space", key(Key::Space)},
                                           NitroCase{"keyN", key(Key::N)},
                                           NitroCase{"padA", button(GamepadButton::A)}));

// ---- the player object ----------------------------------------------------------------------

TEST_F(KeyboardControlsTest, WithoutAPlayerNothingIsSent) {
    // Captures from before the first frame, since having no player must be silent as well as
    // harmless.
    engine::LogCapture log;
    engine::GameObject& parked = car("Parked");
    // This one has the tag but is inactive, which must not count as a player.
    parked.setActive(false);
    // Active and able to record but without the tag; it would catch a message sent to everyone.
    make("Bystander").addComponent<Rec>().j = &j;
    frame();
    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::H, Key::F}) {
        feed([k](Input& in) { in.setKey(k, true); });
        feed([k](Input& in) { in.setKey(k, false); });
    }
    EXPECT_EQ(j.lines, std::vector<std::string>{});
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
}

// Holds are followed even while there is nobody to tell. Up is still down when the car appears and
// is sent then; Left was pressed and released before that, so the car gets neither its down nor
// its up.
TEST_F(KeyboardControlsTest, APlayerThatShowsUpLaterGetsWhatIsHeld) {
    frame();
    feed([](Input& in) {
        in.setKey(Key::Up, true);
        in.setKey(Key::Left, true);
    });
    feed([](Input& in) { in.setKey(Key::Left, false); });
    car("Late");
    frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"Late OnUpInputDown"}));
}

struct ChangeCase {
    const char* name;
    bool destroyOld;  // else deactivate it
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs the same change of cars for both ways an old car can go, destroyed or merely switched off.
class ControlCarChange : public KeyboardControlsTest,
                         public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ControlCarChange, HeldDirectionsAreSentAgainToTheNewCar) {
    engine::GameObject& old = car("Old");
    frame();
    feed([](Input& in) {
        in.setKey(Key::Right, true);
        in.setGamepadAxis(GamepadAxis::TriggerRight, 1);
    });
    // Down is pressed and let go before the change. What the new car is told must come from what
    // is held now, not from what was sent earlier.
    feed([](Input& in) { in.setKey(Key::Down, true); });
    feed([](Input& in) { in.setKey(Key::Down, false); });
    // Drops what the old car was told, so a stray line to either car after this point shows up in
    // the comparison.
    j.lines.clear();

    if (GetParam().destroyOld) {
        eng().destroy(&old);
    } else {
        old.setActive(false);
    }
    // Added before the next frame runs, so the controls go from one car straight to the other
    // without a frame that has no player.
    car("New");
    frame();
    std::vector<std::string> expected = {"New OnRightInputDown", "New OnUpInputDown"};
    EXPECT_EQ(j.lines, expected);
    // The hold goes on across the change: one release gives the new car one up. The trigger is
    // still pulled, so there is no up for the throttle.
    feed([](Input& in) { in.setKey(Key::Right, false); });
    expected.push_back("New OnRightInputUp");
    EXPECT_EQ(j.lines, expected);
}

INSTANTIATE_TEST_SUITE_P(Ways, ControlCarChange,
                         ::testing::Values(ChangeCase{"destroyed", true},
                                           ChangeCase{"deactivated", false}));

// Being told again depends on the car being another object, not on the gap. Left stays down
// throughout, the car is away for two frames and returns, and the first down remains the only
// line.
TEST_F(KeyboardControlsTest, TheSameCarComingBackIsNotToldAgain) {
    engine::GameObject& c = car("Car");
    frame();
    feed([](Input& in) { in.setKey(Key::Left, true); });
    c.setActive(false);
    frame(2);
    c.setActive(true);
    frame(2);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"Car OnLeftInputDown"}));
}

// Having no player is silent, but a tagged object with no component for the message is treated as
// a mistake in the scene: one error that names the message.
TEST_F(KeyboardControlsTest, ACarWithoutControlHandlersIsReported) {
    engine::LogCapture log;
    engine::GameObject& deaf = make("Deaf");
    deaf.setTag("Player");
    frame();
    feed([](Input& in) { in.setKey(Key::H, true); });
    EXPECT_EQ(log.count(engine::LogLevel::Error, "ActivateHorn"), 1u);
}

}  // namespace

namespace {

// The controls over the menu pages: Back and pause go through the page manager, the popup
// holder and the HUD. Without a HUD page the pause panel resumes a race itself.
class KeyboardPagesTest : public page_kit::PageTest {
  protected:
    KeyboardPagesTest() {
        make("Controls").addComponent<game::KeyboardControls>();
        ui->inGamePage = nullptr;
    }
    // A frame down and a frame up make one full press. Without the second frame, two calls in a
    // row would look like one long hold and the second would do nothing.
    void press(const std::function<void(Input&, bool)>& set) {
        set(eng().input(), true);
        frame();
        set(eng().input(), false);
        frame();
    }
    // Brings a running race to the state, clock and panel of a pause, which are three separate
    // calls. Leaving one out would give the tests a race that is only half paused.
    void pauseFromTheHud() {
        startRun();
        gp->ChangeState(game::GamePlay::GameplayStates::Paused);
        master().Pause();
        popups->ShowPauseInGame();
    }
};

struct ControlKeyCase {
    const char* name;
    std::function<void(Input&, bool)> set;
};

void PrintTo(const ControlKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class ControlBack : public KeyboardPagesTest,
                    public ::testing::WithParamInterface<ControlKeyCase> {};

// Two pages deep, each press goes one step: Map to GameMode, then GameMode to Garage, a page this
// test never opens itself.
TEST_P(ControlBack, GoesOnePageBack) {
    ui->ShowPage(game::UIPages::GameMode);
    ui->ShowPage(game::UIPages::Map);
    press(GetParam().set);
    EXPECT_EQ(ui->currPage, game::UIPages::GameMode);
    press(GetParam().set);
    EXPECT_EQ(ui->currPage, game::UIPages::Garage);
}

// With the panel open, Back closes it instead of changing the page. OpenPopup() gives -1 when no
// popup is open.
TEST_P(ControlBack, ClosesThePausePanelAndTheRaceGoesOn) {
    pauseFromTheHud();
    press(GetParam().set);
    EXPECT_EQ(popups->OpenPopup(), -1);
    EXPECT_FALSE(master().IsPaused());
    EXPECT_EQ(gp->GameState(), game::GamePlay::GameplayStates::Racing);
}

INSTANTIATE_TEST_SUITE_P(Keys, ControlBack,
                         ::testing::Values(ControlKeyCase{"escape", key(Key::Escape)},
                                           ControlKeyCase{"padB", button(GamepadButton::B)}));

class ControlPause : public KeyboardPagesTest,
                     public ::testing::WithParamInterface<ControlKeyCase> {};

TEST_P(ControlPause, ResumesARacePausedFromTheHud) {
    pauseFromTheHud();
    // Proves that the pause stopped the clock; otherwise the 1 expected further down could simply
    // be the value it started with.
    EXPECT_EQ(eng().time().timeScale(), 0.0f);
    press(GetParam().set);
    EXPECT_EQ(popups->OpenPopup(), -1);
    EXPECT_FALSE(master().IsPaused());
    EXPECT_EQ(eng().time().timeScale(), 1.0f);
    EXPECT_EQ(gp->GameState(), game::GamePlay::GameplayStates::Racing);
}

// The constructor has taken the HUD page away, and pausing goes through it, so the key leaves a
// running race as it is. Resuming, tested above, works without it.
TEST_P(ControlPause, DoesNotPauseARaceWithoutItsHud) {
    startRun();
    press(GetParam().set);
    EXPECT_EQ(gp->GameState(), game::GamePlay::GameplayStates::Racing);
    EXPECT_FALSE(master().IsPaused());
    EXPECT_EQ(popups->OpenPopup(), -1);
}

// The pause key is no general close key: options opened from the menus belong to no race and stay
// open.
TEST_P(ControlPause, LeavesTheMenusOptionsOpen) {
    ui->ShowPopup(game::PopupsMan::kOptions);
    press(GetParam().set);
    EXPECT_EQ(popups->OpenPopup(), game::PopupsMan::kOptions);
}

INSTANTIATE_TEST_SUITE_P(Keys, ControlPause,
                         ::testing::Values(ControlKeyCase{"keyP", key(Key::P)},
                                           ControlKeyCase{"padStart",
                                                          button(GamepadButton::Start)}));

}  // namespace
