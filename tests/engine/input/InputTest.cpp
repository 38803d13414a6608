/*
 * Checks how fed input turns into what game code reads in a frame. Setters may be called at any
 * point between frames, but the getters answer from a snapshot that changes when the next frame
 * begins, so the tests feed first, start a frame and then look. Most of them drive an Input by
 * hand on a clock of their own, which makes ramps and deferred changes exact. The last ones run
 * the engine instead, to show that components see the input of the gap before their frame and that
 * the smoothed axis follows the engine's clock.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "support/EngineFixture.h"

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using engine::Key;
using engine::TouchPhase;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Feeds and frames an Input by hand, on its own clock.
class InputTest : public ::testing::Test {
  protected:
    InputTest() { testing_support::quietLog(); }
    // Call this after feeding: what was set since the last call becomes visible now. Input is
    // given the absolute time, and the ramps depend on the difference between calls, so now must
    // not go back.
    void frame(double seconds = kFrame) {
        now += seconds;
        in.beginFrame(now);
    }
    // "H" held, "D" pressed this frame, "U" released this frame, in that order; "-" none.
    static std::string state(bool held, bool down, bool up) {
        // A fresh press reads HD and a release reads U alone, since a key no longer counts as held
        // in the frame that reports its release.
        std::string s;
        if (held) s += 'H';
        if (down) s += 'D';
        if (up) s += 'U';
        return s.empty() ? "-" : s;
    }
    std::string key(Key k) const { return state(in.GetKey(k), in.GetKeyDown(k), in.GetKeyUp(k)); }

    Input in;
    double now = 0;
};

// ---- keys -----------------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    // What happens before each frame: 'p' press, 'r' release, in order.
    std::vector<std::string> gaps;
    std::vector<std::string> frames;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyFrames : public InputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyFrames, TransitionsShowOnceEachAndInOrder) {
    const KeyCase& c = GetParam();
    ASSERT_EQ(c.gaps.size(), c.frames.size());
    std::vector<std::string> seen;
    for (const std::string& gap : c.gaps) {
        for (char op : gap)
            in.setKey(Key::Space, op == 'p');
        frame();
        seen.push_back(key(Key::Space));
    }
    EXPECT_EQ(seen, c.frames);
}

// A frame shows one change of a key, and what does not fit waits. With p and then rp, frame 2
// shows the release and the new press comes in frame 3. With prp in one gap the key ends up
// pressed, so the bounce is dropped and the frames read HD, H. A press fed while a release is
// still waiting comes after it: pr, p reads HD, U, HD.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyFrames,
    ::testing::Values(
        KeyCase{"pressHoldRelease", {"p", "", "", "r", ""}, {"HD", "H", "H", "U", "-"}},
        KeyCase{"pressAndReleaseInOneGap", {"pr", "", ""}, {"HD", "U", "-"}},
        KeyCase{"releaseAndPressInOneGap", {"p", "rp", "", ""}, {"HD", "U", "HD", "H"}},
        KeyCase{"bounceSettlesOnTheLastState", {"prp", "", "r", ""}, {"HD", "H", "U", "-"}},
        KeyCase{"repeatsAreNotNewPresses", {"p", "p", "pp", "r"}, {"HD", "H", "H", "U"}},
        KeyCase{"releaseWithoutPressIsNothing", {"r", ""}, {"-", "-"}},
        KeyCase{
            "pressAgainWhileTheDeferredReleaseShows", {"pr", "p", "", "r"}, {"HD", "U", "HD", "U"}},
        KeyCase{"tapsInConsecutiveGaps", {"pr", "pr", "", "", ""}, {"HD", "U", "HD", "U", "-"}}));

TEST_F(InputTest, KeysAreIndependentAndOutOfRangeKeysReadReleased) {
    in.setKey(Key::A, true);
    in.setKey(Key::F12, true);
    // None, Count and 250 have no state of their own: feeding or reading them must do no harm. The
    // neighbours B and F11 show that no other key was hit.
    in.setKey(Key::None, true);
    in.setKey(Key::Count, true);
    frame();
    EXPECT_EQ(key(Key::A), "HD");
    EXPECT_EQ(key(Key::F12), "HD");
    EXPECT_EQ(key(Key::B), "-");
    EXPECT_EQ(key(Key::F11), "-");
    EXPECT_EQ(key(Key::None), "-");
    EXPECT_EQ(key(Key::Count), "-");
    EXPECT_EQ(key(static_cast<Key>(250)), "-");
}

TEST_F(InputTest, ChangesBetweenFramesAreInvisibleUntilTheNextFrame) {
    // The feeds below fall in the gap after this frame, so the getters must still answer from it.
    // Derived values wait too: the stick is already fed as 1, yet the raw axis stays at 0.
    frame();
    in.setKey(Key::W, true);
    in.setMousePosition(5, 6);
    in.setGamepadAxis(GamepadAxis::LeftX, 1);
    in.setAcceleration({0, 1, 0});
    in.beginTouch(1, 2, 3);
    EXPECT_EQ(key(Key::W), "-");
    EXPECT_EQ(in.mousePosition(), (engine::ScreenPoint{0, 0}));
    EXPECT_EQ(in.GetGamepadAxis(GamepadAxis::LeftX), 0);
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0);
    EXPECT_EQ(in.acceleration().y, 0);
    EXPECT_EQ(in.touchCount(), 0u);
    frame();
    EXPECT_EQ(key(Key::W), "HD");
    EXPECT_EQ(in.mousePosition(), (engine::ScreenPoint{5, 6}));
    EXPECT_EQ(in.GetGamepadAxis(GamepadAxis::LeftX), 1);
    EXPECT_EQ(in.acceleration().y, 1);
    EXPECT_EQ(in.touchCount(), 1u);
}

// ---- axes -----------------------------------------------------------------------------------

struct AxisCase {
    const char* name;
    std::vector<Key> keys;
    std::vector<GamepadButton> buttons;
    float leftX;
    float leftY;
    float horizontal;
    float vertical;
};

void PrintTo(const AxisCase& c, std::ostream* os) {
    *os << c.name;
}

class RawAxes : public InputTest, public ::testing::WithParamInterface<AxisCase> {};

// Raw stick value after the dead zone.
float live(float v) {
    // Stretches the travel beyond the dead zone back to 0 to 1 and keeps the sign. The pad cases
    // further down put the zone at 0.15, so 0.5 becomes 0.35 / 0.85, about 0.41. Use it only
    // outside the zone: for 0.1 it gives about 0.06, where Input reads 0.
    return std::copysign((std::fabs(v) - Input::kDeadZone) / (1 - Input::kDeadZone), v);
}

// Keys on one side count once and opposite keys cancel. The stick is added after its dead zone and
// the sum is clamped: Left with the stick at 0.5 gives -1 + 0.41 = -0.59, and Right with 0.8 would
// give 1.76 but reads 1.
TEST_P(RawAxes, CombineKeysPadAndStickClamped) {
    const AxisCase& c = GetParam();
    for (Key k : c.keys)
        in.setKey(k, true);
    for (GamepadButton b : c.buttons)
        in.setGamepadButton(b, true);
    in.setGamepadAxis(GamepadAxis::LeftX, c.leftX);
    in.setGamepadAxis(GamepadAxis::LeftY, c.leftY);
    frame();
    EXPECT_NEAR(in.GetAxisRaw("Horizontal"), c.horizontal, 1e-5);
    EXPECT_NEAR(in.GetAxisRaw("Vertical"), c.vertical, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, RawAxes,
    ::testing::Values(
        AxisCase{"nothing", {}, {}, 0, 0, 0, 0},
        AxisCase{"rightArrow", {Key::Right}, {}, 0, 0, 1, 0},
        AxisCase{"leftArrow", {Key::Left}, {}, 0, 0, -1, 0},
        AxisCase{"keyD", {Key::D}, {}, 0, 0, 1, 0}, AxisCase{"keyA", {Key::A}, {}, 0, 0, -1, 0},
        AxisCase{"upArrow", {Key::Up}, {}, 0, 0, 0, 1}, AxisCase{"keyW", {Key::W}, {}, 0, 0, 0, 1},
        AxisCase{"downArrow", {Key::Down}, {}, 0, 0, 0, -1},
        AxisCase{"keyS", {Key::S}, {}, 0, 0, 0, -1},
        AxisCase{"oppositeKeysCancel", {Key::Left, Key::D}, {}, 0, 0, 0, 0},
        AxisCase{"sameSideTwiceIsStillOne", {Key::Right, Key::D}, {}, 0, 0, 1, 0},
        AxisCase{"diagonal", {Key::A, Key::W}, {}, 0, 0, -1, 1},
        AxisCase{"dpad", {}, {GamepadButton::DPadRight, GamepadButton::DPadDown}, 0, 0, 1, -1},
        AxisCase{"dpadLeftUp", {}, {GamepadButton::DPadLeft, GamepadButton::DPadUp}, 0, 0, -1, 1},
        AxisCase{"stick", {}, {}, 0.6f, -0.3f, live(0.6f), live(-0.3f)},
        AxisCase{"stickFullTravel", {}, {}, -1, 1, -1, 1},
        AxisCase{"stickInsideDeadZone", {}, {}, 0.1f, -0.12f, 0, 0},
        AxisCase{"keyAndStickClamp", {Key::Right}, {}, 0.8f, 0, 1, 0},
        AxisCase{"keyAgainstStick", {Key::Left}, {}, 0.5f, 0, -1 + live(0.5f), 0},
        AxisCase{"stickBeyondRangeIsClamped", {}, {}, 3, -7, 1, -1}));

// The smoothed axis moves 3 units a second towards the key, which is 0.3 for each frame of 0.1 s,
// and stops at 1.
TEST_F(InputTest, KeyboardAxisRampsTowardsTheKeyAndBackToRest) {
    in.setKey(Key::Right, true);
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        frame(0.1);
        seen.push_back(in.GetAxis("Horizontal"));
    }
    in.setKey(Key::Right, false);
    frame(0.1);
    seen.push_back(in.GetAxis("Horizontal"));
    // Half a second is worth 1.5 units, more than the 0.7 that is left, so this shows that the way
    // back stops at 0.
    frame(0.5);
    seen.push_back(in.GetAxis("Horizontal"));
    const std::vector<float> expected = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f, 0.7f, 0.0f};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-5) << "frame " << i;
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0);
}

TEST_F(InputTest, ReversingTheKeyboardAxisStartsFromTheMiddle) {
    in.setKey(Key::Up, true);
    frame(0.1);
    frame(0.1);
    EXPECT_NEAR(in.GetAxis("Vertical"), 0.6f, 1e-5);
    in.setKey(Key::Up, false);
    in.setKey(Key::Down, true);
    // The old side is dropped at once: the axis goes from 0.6 to 0 and then 0.3 down within this
    // frame. A plain ramp would still read 0.3.
    frame(0.1);
    EXPECT_NEAR(in.GetAxis("Vertical"), -0.3f, 1e-5);
    EXPECT_EQ(in.GetAxisRaw("Vertical"), -1);
}

TEST_F(InputTest, SmoothedAxisAddsTheStickUnsmoothedAndClamps) {
    in.setKey(Key::D, true);
    in.setGamepadAxis(GamepadAxis::LeftX, 0.9f);
    // The key part has ramped to 0.3 while the stick counts in full, about 0.88, so the sum of
    // 1.18 is clamped to 1.
    frame(0.1);
    EXPECT_NEAR(in.GetAxis("Horizontal"), std::min(1.0f, 0.3f + live(0.9f)), 1e-5);
    in.setKey(Key::D, false);
    in.setGamepadAxis(GamepadAxis::LeftX, -0.5f);
    // The key part falls from 0.3 to 0 in this 0.1 s, which leaves the stick alone.
    frame(0.1);
    EXPECT_NEAR(in.GetAxis("Horizontal"), 0.0f + live(-0.5f), 1e-5);
}

TEST_F(InputTest, UnknownAxesReadZeroAndAreReportedOncePerName) {
    // Has to exist before the first read of an unknown name, since the warning is not repeated.
    engine::LogCapture log;
    // Key and stick both push right, so the zeros below cannot come from idle input.
    in.setKey(Key::Right, true);
    in.setGamepadAxis(GamepadAxis::LeftX, 1);
    frame();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(in.GetAxis("Steer"), 0);
        EXPECT_EQ(in.GetAxisRaw("Steer"), 0);
        EXPECT_EQ(in.GetAxis("horizontal"), 0);
    }
    // Nine reads but two names: both getters share the record of what was reported, and case makes
    // a different name.
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 2u);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "Steer"), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "horizontal"), 1u);
    // One frame of ramp is worth 0.05, but the stick adds its full 1 and the sum is clamped.
    EXPECT_EQ(in.GetAxis("Horizontal"), 1);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 2u);
}

// ---- mouse ----------------------------------------------------------------------------------

TEST_F(InputTest, MouseButtonsFollowTheKeyRulesEachOnItsOwn) {
    in.setMouseButton(0, true);
    in.setMouseButton(2, true);
    // Pressed and released in one gap, so the release shows a frame later, as it does for keys.
    in.setMouseButton(2, false);
    in.setMouseButton(3, true);
    in.setMouseButton(-1, true);
    frame();
    auto mouse = [&](int b) {
        return state(in.GetMouseButton(b), in.GetMouseButtonDown(b), in.GetMouseButtonUp(b));
    };
    EXPECT_EQ(mouse(0), "HD");
    EXPECT_EQ(mouse(1), "-");
    EXPECT_EQ(mouse(2), "HD");
    EXPECT_EQ(mouse(3), "-");
    EXPECT_EQ(mouse(-1), "-");
    in.setMouseButton(1, true);
    frame();
    EXPECT_EQ(mouse(0), "H");
    EXPECT_EQ(mouse(1), "HD");
    EXPECT_EQ(mouse(2), "U");
    in.setMouseButton(0, false);
    frame();
    EXPECT_EQ(mouse(0), "U");
    EXPECT_EQ(mouse(1), "H");
    EXPECT_EQ(mouse(2), "-");
}

TEST_F(InputTest, MousePositionIsTheLastFedAndTheWheelCountsPerFrame) {
    in.setMousePosition(10, 20);
    in.setMousePosition(300, 140);
    in.addWheel(0, 1);
    // Wheel steps fed in one gap add up, here to 0.5 and 3, and are gone a frame later. The
    // pointer keeps the last position fed.
    in.addWheel(0.5f, 2);
    EXPECT_EQ(in.mouseScrollDelta(), (engine::ScreenPoint{0, 0}));
    frame();
    EXPECT_EQ(in.mousePosition(), (engine::ScreenPoint{300, 140}));
    EXPECT_EQ(in.mouseScrollDelta(), (engine::ScreenPoint{0.5f, 3}));
    frame();
    EXPECT_EQ(in.mouseScrollDelta(), (engine::ScreenPoint{0, 0}));
    EXPECT_EQ(in.mousePosition(), (engine::ScreenPoint{300, 140}));
}

// ---- touches --------------------------------------------------------------------------------

std::string touches(const Input& in) {
    // Indexed by the enum value of the phase, so the order has to follow TouchPhase.
    static const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string s;
    for (const engine::Touch& t : in.touches()) {
        if (!s.empty()) s += ' ';
        s += std::to_string(t.id) + ':' + names[static_cast<int>(t.phase)] + '@' +
             std::to_string(static_cast<int>(t.position.x)) + ',' +
             std::to_string(static_cast<int>(t.position.y));
    }
    return s.empty() ? "-" : s;
}

TEST_F(InputTest, TouchPhasesAcrossFrames) {
    in.beginTouch(7, 10, 10);
    frame();
    EXPECT_EQ(touches(in), "7:Began@10,10");
    frame();
    EXPECT_EQ(touches(in), "7:Stationary@10,10");
    in.beginTouch(9, 50, 60);
    in.moveTouch(7, 15, 12);
    // Two moves in one gap become one Moved, with the delta taken from the place in the last
    // frame: 10,10 to 20,14 is 10,4.
    in.moveTouch(7, 20, 14);
    frame();
    EXPECT_EQ(touches(in), "7:Moved@20,14 9:Began@50,60");
    ASSERT_EQ(in.touchCount(), 2u);
    EXPECT_EQ(in.touches()[0].delta, (engine::ScreenPoint{10, 4}));
    EXPECT_EQ(in.touches()[1].delta, (engine::ScreenPoint{0, 0}));
    in.moveTouch(7, 20, 14);  // not a move
    // The end brings its own position, so an Ended touch can still have a delta. It is listed for
    // one frame and then dropped.
    in.endTouch(9, 52, 61);
    frame();
    EXPECT_EQ(touches(in), "7:Stationary@20,14 9:Ended@52,61");
    ASSERT_EQ(in.touchCount(), 2u);
    EXPECT_EQ(in.touches()[1].delta, (engine::ScreenPoint{2, 1}));
    in.endTouch(7, 20, 14, true);
    frame();
    EXPECT_EQ(touches(in), "7:Canceled@20,14");
    EXPECT_EQ(in.touchCount(), 1u);
    frame();
    EXPECT_EQ(touches(in), "-");
    EXPECT_EQ(in.touchCount(), 0u);
}

TEST_F(InputTest, ATouchBeganAndEndedBetweenFramesStillShowsBothPhases) {
    in.beginTouch(3, 5, 5);
    in.moveTouch(3, 8, 5);
    // Began shows at the last position fed, with no delta because no earlier frame had this touch.
    // Ended has to wait for the next frame, or a quick tap would lose one of its phases.
    in.endTouch(3, 9, 6);
    frame();
    EXPECT_EQ(touches(in), "3:Began@9,6");
    ASSERT_EQ(in.touchCount(), 1u);
    EXPECT_EQ(in.touches()[0].delta, (engine::ScreenPoint{0, 0}));
    frame();
    EXPECT_EQ(touches(in), "3:Ended@9,6");
    frame();
    EXPECT_EQ(touches(in), "-");
}

TEST_F(InputTest, AFingerIdCanComeBackWhileItsLastTouchIsEnding) {
    in.beginTouch(1, 0, 0);
    frame();
    in.endTouch(1, 0, 0);
    // The id can be used again once its end is fed, so for one frame the list holds two touches
    // with id 1, the ending one first.
    in.beginTouch(1, 30, 30);
    in.moveTouch(1, 40, 40);  // the new touch's
    frame();
    EXPECT_EQ(touches(in), "1:Ended@0,0 1:Began@40,40");
    frame();
    EXPECT_EQ(touches(in), "1:Stationary@40,40");
}

TEST_F(InputTest, TouchesBeyondTheLimitAreIgnoredUntilOneEnds) {
    for (int64_t id = 0; id < static_cast<int64_t>(Input::kMaxTouches) + 2; ++id)
        in.beginTouch(id, 1, 1);
    frame();
    EXPECT_EQ(in.touchCount(), Input::kMaxTouches);
    in.moveTouch(Input::kMaxTouches, 5, 5);  // never tracked
    in.endTouch(0, 1, 1);
    // The first frame still lists touch 0 as Ended and the second drops it, which frees the place
    // for id 100.
    frame();
    frame();
    in.beginTouch(100, 2, 2);
    frame();
    ASSERT_EQ(in.touchCount(), Input::kMaxTouches);
    EXPECT_EQ(in.touches().back().id, 100);
    EXPECT_EQ(in.touches().back().phase, TouchPhase::Began);
}

// ---- gamepad and the rest -------------------------------------------------------------------

struct PadAxisCase {
    GamepadAxis axis;
    float fed;
    float read;
};

class PadAxes : public InputTest, public ::testing::WithParamInterface<PadAxisCase> {};

TEST_P(PadAxes, DeadZoneRangeAndClamp) {
    const PadAxisCase& c = GetParam();
    in.setGamepadAxis(c.axis, c.fed);
    frame();
    EXPECT_NEAR(in.GetGamepadAxis(c.axis), c.read, 1e-5);
}

// The edge of the dead zone still reads 0, and 0.575 becomes 0.425 / 0.85 = 0.5. Sticks keep their
// sign, but a trigger has no negative side, so -0.8 reads 0. NaN and the out-of-range Count read 0
// as well.
INSTANTIATE_TEST_SUITE_P(Pad, PadAxes,
                         ::testing::Values(PadAxisCase{GamepadAxis::LeftX, 0.1f, 0},
                                           PadAxisCase{GamepadAxis::LeftX, -0.15f, 0},
                                           PadAxisCase{GamepadAxis::LeftX, 0.575f, 0.5f},
                                           PadAxisCase{GamepadAxis::RightY, -1, -1},
                                           PadAxisCase{GamepadAxis::RightX, 1.5f, 1},
                                           PadAxisCase{GamepadAxis::LeftY, -2, -1},
                                           PadAxisCase{GamepadAxis::TriggerLeft, 1, 1},
                                           PadAxisCase{GamepadAxis::TriggerRight, 0.575f, 0.5f},
                                           PadAxisCase{GamepadAxis::TriggerRight, -0.8f, 0},
                                           PadAxisCase{GamepadAxis::TriggerLeft, std::nanf(""), 0},
                                           PadAxisCase{GamepadAxis::Count, 1, 0}));

TEST_F(InputTest, PadButtonsFollowTheKeyRules) {
    auto pad = [&](GamepadButton b) {
        return state(in.GetGamepadButton(b), in.GetGamepadButtonDown(b), in.GetGamepadButtonUp(b));
    };
    in.setGamepadButton(GamepadButton::A, true);
    in.setGamepadButton(GamepadButton::Start, true);
    in.setGamepadButton(GamepadButton::Start, false);
    frame();
    EXPECT_EQ(pad(GamepadButton::A), "HD");
    EXPECT_EQ(pad(GamepadButton::Start), "HD");
    EXPECT_EQ(pad(GamepadButton::B), "-");
    frame();
    EXPECT_EQ(pad(GamepadButton::A), "H");
    EXPECT_EQ(pad(GamepadButton::Start), "U");
}

TEST_F(InputTest, UnpluggingThePadReleasesItsButtonsAndCentresItsAxes) {
    in.setGamepadConnected(true);
    in.setGamepadButton(GamepadButton::LeftShoulder, true);
    in.setGamepadAxis(GamepadAxis::LeftX, -1);
    in.setGamepadAxis(GamepadAxis::TriggerRight, 1);
    frame();
    EXPECT_TRUE(in.gamepadConnected());
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), -1);
    // Button and axes are not let go by hand: the disconnect itself has to give the release and
    // clear the axes, or the game would go on steering left.
    in.setGamepadConnected(false);
    frame();
    EXPECT_FALSE(in.gamepadConnected());
    EXPECT_TRUE(in.GetGamepadButtonUp(GamepadButton::LeftShoulder));
    EXPECT_FALSE(in.GetGamepadButton(GamepadButton::LeftShoulder));
    EXPECT_EQ(in.GetGamepadAxis(GamepadAxis::LeftX), 0);
    EXPECT_EQ(in.GetGamepadAxis(GamepadAxis::TriggerRight), 0);
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0);
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverythingHeld) {
    in.setKey(Key::LeftShift, true);
    in.setMouseButton(1, true);
    in.setGamepadButton(GamepadButton::Y, true);
    in.beginTouch(4, 1, 1);
    frame();
    // Keys and buttons give an ordinary release, while touches end as Canceled, so game code can
    // tell this from a lifted finger.
    in.releaseAll();
    frame();
    EXPECT_EQ(key(Key::LeftShift), "U");
    EXPECT_TRUE(in.GetMouseButtonUp(1));
    EXPECT_TRUE(in.GetGamepadButtonUp(GamepadButton::Y));
    EXPECT_EQ(touches(in), "4:Canceled@1,1");
    frame();
    EXPECT_EQ(key(Key::LeftShift), "-");
    EXPECT_EQ(touches(in), "-");
}

TEST_F(InputTest, AccelerationIsWhatTheSensorLastReported) {
    EXPECT_EQ(in.acceleration().sqrMagnitude(), 0);
    in.setAcceleration({0.25f, -1, 0.5f});
    frame();
    EXPECT_EQ(in.acceleration().x, 0.25f);
    EXPECT_EQ(in.acceleration().y, -1);
    EXPECT_EQ(in.acceleration().z, 0.5f);
}

// ---- in the engine --------------------------------------------------------------------------

class EngineInputTest : public testing_support::EngineTest {};

// Notes the frame number whenever update sees the key change, which shows when input reaches a
// component.
class KeyWatcher : public engine::Component {
  public:
    void update() override {
        engine::Input& in = engine().input();
        if (in.GetKeyDown(Key::Enter)) downs.push_back(engine().time().frameCount());
        if (in.GetKeyUp(Key::Enter)) ups.push_back(engine().time().frameCount());
    }
    std::vector<uint64_t> downs;
    std::vector<uint64_t> ups;
};

TEST_F(EngineInputTest, EveryFrameStartsWithTheInputOfItsOwnGap) {
    auto& w = make("w").addComponent<KeyWatcher>();
    frame();
    const uint64_t first = eng().time().frameCount();
    eng().input().setKey(Key::Enter, true);
    eng().input().setKey(Key::Enter, false);
    // Press and release fell in one gap, so the first of these frames must show the press, the
    // second the deferred release, and the third neither again.
    frame(3);
    EXPECT_EQ(w.downs, (std::vector<uint64_t>{first + 1}));
    EXPECT_EQ(w.ups, (std::vector<uint64_t>{first + 2}));
}

TEST_F(EngineInputTest, TheKeyboardAxisRampsOnTheEngineClock) {
    eng().input().setKey(Key::Left, true);
    frame(6);  // 0.1 s
    // At 3 units a second, 0.1 s is worth 0.3, negative because Left is held.
    EXPECT_NEAR(eng().input().GetAxis("Horizontal"), -0.3f, 1e-4);
}

}  // namespace
