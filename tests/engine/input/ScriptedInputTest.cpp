/*
 * Plays scripted timelines of key, button and axis changes through a ScriptedInputPlayer and
 * checks the frame in which each change becomes visible. The player feeds the engine's Input, a
 * Watcher on a second object polls that Input on its updates and journals what it sees, and the
 * tests compare those lines with stamps made by at(). Script times count in seconds of the engine
 * clock, which the tests advance frame by frame through runUntil(). An action goes out in the
 * first frame at or after its time and is seen one frame later, so 0.105 s goes out in frame 7 and
 * shows in frame 8.
 */
#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Key;
using engine::ScriptedInput;
using engine::ScriptedInputPlayer;

namespace {

// Has to equal the step by which frame() advances the clock, because at() and runUntil() both
// convert between frames and seconds with it.
constexpr double kScriptFrame = 1.0 / 60.0;

// Writes "<clock seconds, ms> <what>" for every press and release it sees of the watched keys
// and buttons.
class Watcher : public engine::Component {
  public:
    testing_support::Journal* j = nullptr;
    void update() override {
        engine::Input& in = engine().input();
        // Rounding to whole milliseconds lets stamps be compared as text; frame 32 at 0.5333 s
        // becomes 533.
        const long ms = std::lround(engine().time().realtimeSinceStartup() * 1000);
        for (Key k : {Key::Space, Key::Up, Key::Left, Key::Right}) {
            const std::string name = std::to_string(static_cast<int>(k));
            if (in.GetKeyDown(k)) j->add(std::to_string(ms) + " down" + name);
            if (in.GetKeyUp(k)) j->add(std::to_string(ms) + " up" + name);
        }
        if (in.GetGamepadButtonDown(GamepadButton::A)) j->add(std::to_string(ms) + " downA");
        if (in.GetGamepadButtonUp(GamepadButton::A)) j->add(std::to_string(ms) + " upA");
    }
};

// Must round exactly as Watcher::update() does, or no line would match: at(32, "downA") gives "533
// downA".
std::string at(int frame, const char* what) {
    return std::to_string(std::lround(frame * kScriptFrame * 1000)) + ' ' + what;
}

class ScriptedInputTest : public testing_support::EngineTest {
  protected:
    ScriptedInputTest() {
        engine::GameObject& o = make("script");
        player = &o.addComponent<ScriptedInputPlayer>();
        // The watcher writes through j without a null check, so the journal is attached before any
        // frame runs.
        make("watcher").addComponent<Watcher>().j = &j;
    }
    // Frames until the clock has reached the time.
    void runUntil(double seconds) {
        // The half frame absorbs rounding in the summed clock. For runUntil(1) the loop ends at
        // frame 60 even if the clock reads slightly under 1; without it a 61st frame could run.
        while (eng().time().realtimeSinceStartup() + kScriptFrame * 0.5 < seconds)
            frame();
    }
    ScriptedInputPlayer* player = nullptr;
};

const std::string kSpace = std::to_string(static_cast<int>(Key::Space));

TEST_F(ScriptedInputTest, ActionsShowFromTheFrameAfterTheyComeDue) {
    // Frame n runs at n/60 s: the press is due in frame 31 (0.517 s) and seen in frame 32.
    player->play(ScriptedInput().tap(0.505, Key::Space, 0.1));
    runUntil(1);
    // The release is due at 0.505 + 0.1 = 0.605 s, so it goes out in frame 37 (0.617 s) and shows
    // in frame 38.
    EXPECT_EQ(j.lines, (std::vector<std::string>{at(32, ("down" + kSpace).c_str()),
                                                 at(38, ("up" + kSpace).c_str())}));
}

TEST_F(ScriptedInputTest, APressAndReleaseDueInOneFrameGoOutInTimeOrder) {
    // Added release first: the timeline orders by time, and within the frame the press must
    // still reach the Input first or the key would stay down.
    player->play(ScriptedInput().release(0.506, Key::Up).press(0.505, Key::Up));
    runUntil(1);
    const std::string up = std::to_string(static_cast<int>(Key::Up));
    // Both actions go out in frame 31, yet the down shows in frame 32 and the up in 33: a press
    // and release arriving together are spread over two frames, so the short press is still seen.
    EXPECT_EQ(j.lines, (std::vector<std::string>{at(32, ("down" + up).c_str()),
                                                 at(33, ("up" + up).c_str())}));
    EXPECT_FALSE(eng().input().GetKey(Key::Up));
}

TEST_F(ScriptedInputTest, RepeatsAndLaterActionsDueInOneFrameGoOutInTimeOrder) {
    // Frame 61 (1.017 s) has the press at 1.001 and the release's second round at 1.005 due;
    // the release comes first in the timeline but must reach the Input second.
    player->play(ScriptedInput().release(0.505, Key::Up, 0.5).press(1.001, Key::Up));
    // Stops before the release's third round at 1.505. Its first round at 0.505 finds the key
    // already up and must leave no line.
    runUntil(1.2);
    const std::string up = std::to_string(static_cast<int>(Key::Up));
    EXPECT_EQ(j.lines, (std::vector<std::string>{at(62, ("down" + up).c_str()),
                                                 at(63, ("up" + up).c_str())}));
    EXPECT_FALSE(eng().input().GetKey(Key::Up));
}

TEST_F(ScriptedInputTest, TheTimelineIsKeptInTimeOrderWithTiesAsAdded) {
    ScriptedInput s;
    // The tap adds two entries, a press at 0.5 and a release at 0.5 + 2 = 2.5. A and C share time
    // 2 and must stay in the order they were added.
    s.press(2, Key::A).press(1, Key::B).release(2, Key::C).tap(0.5, Key::D, 2);
    std::vector<std::pair<double, Key>> order;
    for (const engine::ScriptedAction& a : s.actions())
        order.emplace_back(a.time, a.key);
    const std::vector<std::pair<double, Key>> expected = {
        {0.5, Key::D}, {1, Key::B}, {2, Key::A}, {2, Key::C}, {2.5, Key::D}};
    EXPECT_EQ(order, expected);
}

TEST_F(ScriptedInputTest, ALoopingTimelineStartsOverEveryPeriod) {
    player->play(ScriptedInput().tap(0.105, Key::Space, 0.05).loop(1));
    // Ends before the fourth round's press at 3.105. One period is 60 frames, so the press seen in
    // frame 8 returns in frames 68 and 128.
    runUntil(3.05);
    EXPECT_EQ(j.count(at(8, ("down" + kSpace).c_str())), 1u);
    EXPECT_EQ(j.count(at(68, ("down" + kSpace).c_str())), 1u);
    EXPECT_EQ(j.count(at(128, ("down" + kSpace).c_str())), 1u);
    EXPECT_EQ(j.lines.size(), 6u);  // three taps, each down and up
    EXPECT_EQ(player->appliedCount(), 6u);
}

TEST_F(ScriptedInputTest, AnActionsOwnRepeatGoesAlongsideOneOffActions) {
    ScriptedInput s;
    s.press(0.2, Key::Up);
    // Rounds start at 0.305, 0.805, 1.305 and 1.805; the next, at 2.305, lies beyond the run.
    s.tap(0.305, Key::Space, 0.05, 0.5);
    player->play(s);
    runUntil(2.2);
    size_t taps = 0;
    size_t throttle = 0;
    for (const std::string& l : j.lines) {
        // Matching the end of the line ignores the time stamp.
        taps += l.ends_with("down" + kSpace) ? 1 : 0;
        throttle += l.ends_with("down" + std::to_string(static_cast<int>(Key::Up))) ? 1 : 0;
    }
    EXPECT_EQ(taps, 4u);  // 0.3, 0.8, 1.3, 1.8
    EXPECT_EQ(throttle, 1u);
    // The press has no release in the timeline, so the key stays down through all the taps.
    EXPECT_TRUE(eng().input().GetKey(Key::Up));
}

TEST_F(ScriptedInputTest, TheOriginShiftsTheWholeTimeline) {
    // Thirty frames put the origin at 0.5 s, so the press is due at 0.605 s and shows in frame 38
    // instead of 8.
    frame(30);
    player->play(ScriptedInput().tap(0.105, Key::Space, 0.05), eng().time().realtimeSinceStartup());
    runUntil(1);
    ASSERT_FALSE(j.lines.empty());
    EXPECT_EQ(j.lines.front(), at(38, ("down" + kSpace).c_str()));
}

TEST_F(ScriptedInputTest, GamepadButtonsAndAxesPlayToo) {
    player->play(ScriptedInput()
                     .tapButton(0.105, GamepadButton::A, 0.05)
                     .setAxis(0.205, GamepadAxis::TriggerRight, 1)
                     .setAxis(0.405, GamepadAxis::TriggerRight, 0.2f));
    runUntil(0.3);
    EXPECT_EQ(j.lines, (std::vector<std::string>{at(8, "downA"), at(11, "upA")}));
    EXPECT_EQ(eng().input().GetGamepadAxis(GamepadAxis::TriggerRight), 1);
    runUntil(0.5);
    // Values beyond the dead zone are rescaled so that its edge reads 0 and full deflection still
    // reads 1; the raw 0.2 therefore does not come back as 0.2.
    EXPECT_NEAR(eng().input().GetGamepadAxis(GamepadAxis::TriggerRight),
                (0.2f - engine::Input::kDeadZone) / (1 - engine::Input::kDeadZone), 1e-5);
}

TEST_F(ScriptedInputTest, StoppingOrDisablingLetsGoOfWhatTheTimelineHolds) {
    for (bool disable : {false, true}) {
        SCOPED_TRACE(disable ? "disable" : "stop");
        // Both passes share one running clock and play() gets no origin here, so the script times
        // must be offset by the clock at the start of the pass.
        const double t = eng().time().realtimeSinceStartup();
        player->play(ScriptedInput()
                         .press(t + 0.055, Key::Left)
                         .setAxis(t + 0.055, GamepadAxis::LeftX, 1)
                         .pressButton(t + 0.055, GamepadButton::B)
                         .release(t + 1, Key::Left));
        // Late enough for the presses at t + 0.055, but well before the scripted release at t + 1,
        // so only stopping can let go of the key.
        runUntil(t + 0.2);
        engine::Input& in = eng().input();
        ASSERT_TRUE(in.GetKey(Key::Left));
        ASSERT_TRUE(in.GetGamepadButton(GamepadButton::B));
        if (disable) {
            player->setEnabled(false);
        } else {
            player->stop();
        }
        // The releases become visible one frame later, and GetKeyUp has to be read in that very
        // frame.
        frame();
        EXPECT_TRUE(in.GetKeyUp(Key::Left));
        EXPECT_FALSE(in.GetGamepadButton(GamepadButton::B));
        EXPECT_EQ(in.GetGamepadAxis(GamepadAxis::LeftX), 0);
        EXPECT_FALSE(player->playing());
        // Nothing more comes from the stopped timeline.
        runUntil(t + 1.5);
        EXPECT_FALSE(in.GetKey(Key::Left));
        EXPECT_FALSE(in.GetKeyDown(Key::Left));
        player->setEnabled(true);
    }
}

TEST_F(ScriptedInputTest, AKeyTheTimelineNoLongerHoldsIsNotTouchedOnStop) {
    const double t = eng().time().realtimeSinceStartup();
    player->play(ScriptedInput().tap(t + 0.055, Key::Right, 0.05));
    runUntil(t + 0.3);
    // The tap ended at t + 0.105, so the timeline holds nothing when this press arrives from
    // outside it.
    eng().input().setKey(Key::Right, true);  // the player's own finger
    frame();
    player->stop();
    frame();
    // A second stop must not release the key either.
    player->stop();
    frame();
    EXPECT_TRUE(eng().input().GetKey(Key::Right));
}

}  // namespace
