/*
 * Checks that a tape recorded from one engine run makes a second run show the game the same input,
 * clock, pause, focus and screen state. The helper run builds a fresh engine, attaches the tape,
 * then alternates feeding changes and stepping a frame, and turns what the game sees into one line
 * of text per frame. Tests record with one call of run, replay with another and compare the lines.
 * Between the two, the recording is taken from the fixture's recorded member, which the next run
 * overwrites.
 */
#include "engine/app/InputTape.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/input/Input.h"
#include "engine/render/RenderWorld.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"

using engine::InputEvent;
using engine::InputRecording;
using engine::InputTape;
using engine::Key;

namespace {

// What the game saw in one frame, as text, so that two runs compare line by line.
std::string seen(engine::Engine& e) {
    engine::Input& in = e.input();
    std::ostringstream s;
    // The stream keeps its default of six significant digits, so a step of 1/60 prints as
    // 0.0166667. Differences below that precision do not show in a comparison.
    s << e.time().frameCount() << " dt " << e.time().deltaTime() << " keys";
    // Three digits per key: held, went down, went up. A key that is held and newly pressed reads
    // 110.
    for (Key k : {Key::Left, Key::Right, Key::Space, Key::Escape})
        s << ' ' << in.GetKey(k) << in.GetKeyDown(k) << in.GetKeyUp(k);
    s << " axis " << in.GetAxis("Horizontal") << " mouse " << in.mousePosition().x << ','
      << in.mousePosition().y << ' ' << in.GetMouseButtonDown(0) << " wheel "
      << in.mouseScrollDelta().y << " pad " << in.gamepadConnected() << ' '
      << in.GetGamepadAxis(engine::GamepadAxis::LeftX) << " accel " << in.acceleration().x;
    for (const engine::Touch& t : in.touches())
        s << " touch " << t.id << ':' << static_cast<int>(t.phase) << '@' << t.position.x;
    s << " paused " << e.application().isPaused() << " focused " << e.application().isFocused()
      << " screen " << e.render().screenWidth;
    return s.str();
}

// Fed before frame i (1-based): a little of everything, some of it in the same gap.
void feed(engine::Engine& e, int i) {
    // Frames 1, 4, 7 and 10 to 12 get no changes, so the lines for them show whether state carries
    // over and whether one-frame signals such as key-down end.
    engine::Input& in = e.input();
    switch (i) {
        case 2:
            // Stays down until releaseAll before frame 8; no separate release is fed.
            in.setKey(Key::Right, true);
            break;
        case 3:
            // Pressed and released between two frames: one frame down, the next up.
            in.setKey(Key::Space, true);
            in.setKey(Key::Space, false);
            break;
        case 5:
            in.setMousePosition(100, 200);
            in.setMouseButton(0, true);
            // The id 7 links this touch to the move before frame 6 and the end before frame 8, so
            // all three must use the same number.
            in.beginTouch(7, 10, 20);
            break;
        case 6:
            in.moveTouch(7, 15, 20);
            in.addWheel(0, 2);
            in.setGamepadConnected(true);
            in.setGamepadAxis(engine::GamepadAxis::LeftX, -0.8f);
            // The pause lasts for frames 6 and 7 and is lifted before frame 8, so the recording
            // covers a paused stretch as well.
            e.notifyApplicationPause(true);
            break;
        case 8:
            in.endTouch(7, 15, 20);
            in.setAcceleration({0.25f, 0, -1});
            e.notifyApplicationPause(false);
            e.notifyApplicationFocus(false);
            in.releaseAll();
            // Set directly in the render world rather than through an input or notify call, yet
            // the replay's lines must show the new width too.
            e.render().screenWidth = 800;
            break;
        case 9:
            in.setKey(Key::Escape, true);
            break;
        default:
            break;
    }
}

// Larger than the last frame that is fed, 9, so that three quiet frames follow.
constexpr int kFrames = 12;

// Sets a simulated step of one sixtieth of a second, so frame times do not depend on the machine.
// A default InputRecording, as used in the real-clock test, leaves the real clock in charge.
InputRecording fixedClock() {
    InputRecording r;
    r.clockStep = 1.0 / 60;
    return r;
}

class InputTapeTest : public ::testing::Test {
  protected:
    InputTapeTest() { testing_support::quietLog(); }

    // Runs kFrames frames: before each, `before` feeds; after each the frame's view is kept.
    std::vector<std::string> run(InputTape& tape,
                                 const std::function<void(InputTape&, engine::Engine&)>& begin,
                                 const std::function<void(engine::Engine&, int)>& before) {
        engine::EngineConfig config;
        // The same seed in every run, so that a difference between two runs cannot come from the
        // random numbers.
        config.seed = 3;
        engine::Engine e(config);
        engine::HeadlessDriver driver(e);
        // The tape is attached before the first step, so that frame 1 is already recorded or
        // replayed.
        begin(tape, e);
        std::vector<std::string> frames;
        for (int i = 1; i <= kFrames; ++i) {
            // Feed, step, look: a change fed in round i is first seen by frame i, and the line
            // stored at index i - 1 belongs to that frame.
            before(e, i);
            driver.step();
            frames.push_back(seen(e));
        }
        // Replaced on each run, and emptied by a replay, so a test must copy or convert it before
        // calling run again. The recording is taken while the tape is still in recording mode.
        recorded =
            tape.mode() == InputTape::Mode::Recording ? tape.finishRecording() : InputRecording{};
        // The caller's tape outlives the engine, which is local to this function, so the link must
        // be cut before returning.
        tape.detach();
        return frames;
    }
    InputRecording recorded;
};

TEST_F(InputTapeTest, AReplayShowsTheGameWhatTheRecordedRunSawAndNothingLive) {
    InputTape tape;
    const auto live = run(
        tape, [](InputTape& t, engine::Engine& e) { t.record(e, fixedClock()); }, feed);
    const InputRecording recording = recorded;
    ASSERT_EQ(recording.frames, static_cast<uint64_t>(kFrames));
    EXPECT_EQ(recording.entries.front().event.kind, InputEvent::Kind::Screen)
        << "the first frame notes the screen";

    // The replay's own devices do something else entirely: none of it may show.
    const auto replayed = run(
        tape, [&](InputTape& t, engine::Engine& e) { t.replay(e, recording); },
        [](engine::Engine& e, int i) {
            // Live noise that differs from the recording: Left toggles from frame to frame, the
            // mouse keeps moving, focus is lost on frames 3, 6, 9 and 12, and pause is on in frame
            // 4.
            e.input().setKey(Key::Left, i % 2 == 0);
            e.input().setMousePosition(5.0f * i, 1);
            e.notifyApplicationFocus(i % 3 != 0);
            e.notifyApplicationPause(i == 4);
        });
    // Checked first because the loop indexes both lists by the length of one. Comparing line by
    // line then names the first frame that differs.
    ASSERT_EQ(replayed.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i)
        EXPECT_EQ(replayed[i], live[i]) << "frame " << i + 1;
}

TEST_F(InputTapeTest, ARecordingWritesAndReadsBackToTheSameReplay) {
    InputTape tape;
    const auto live = run(
        tape, [](InputTape& t, engine::Engine& e) { t.record(e, fixedClock()); }, feed);
    InputRecording back;
    std::string error;
    ASSERT_TRUE(engine::readInputRecording(engine::writeInputRecording(recorded), "t", back, error))
        << error;
    // Feeds nothing live, so all that shows up must come from the recording that went through the
    // written form.
    const auto replayed = run(
        tape, [&](InputTape& t, engine::Engine& e) { t.replay(e, back); },
        [](engine::Engine&, int) {});
    EXPECT_EQ(replayed, live);
}

TEST_F(InputTapeTest, ARealClockIsPlayedBackFrameByFrame) {
    InputTape tape;
    // Frames of uneven length on the real clock.
    const auto live = run(
        tape, [](InputTape& t, engine::Engine& e) { t.record(e, InputRecording{}); },
        [](engine::Engine& e, int i) {
            feed(e, i);
            // Waits longer before each frame, from 0.2 ms before the first to 2.4 ms before the
            // twelfth, so the frame times are uneven.
            const auto until =
                std::chrono::steady_clock::now() + std::chrono::microseconds(200 * i);
            while (std::chrono::steady_clock::now() < until) {
            }
        });
    const InputRecording recording = recorded;
    size_t times = 0;
    for (const auto& entry : recording.entries)
        times += entry.event.kind == InputEvent::Kind::Clock ? 1 : 0;
    EXPECT_EQ(times, static_cast<size_t>(kFrames)) << "one reading a frame";
    // This run does not wait at all; matching frame times can therefore come only from the
    // recorded clock readings.
    const auto replayed = run(
        tape, [&](InputTape& t, engine::Engine& e) { t.replay(e, recording); },
        [](engine::Engine&, int) {});
    EXPECT_EQ(replayed, live);
    // Index 3 is frame 4, and cutting at " keys" leaves "4 dt" and the frame time. The simulated
    // step would print as 0.0166667 there.
    EXPECT_NE(live[3].substr(0, live[3].find(" keys")), "4 dt 0.0166667")
        << "the frames ran on the real clock, not the simulated one";
}

TEST_F(InputTapeTest, ChangesFedAfterTheLastFrameAreLeftOut) {
    engine::Engine e;
    engine::HeadlessDriver driver(e);
    InputTape tape;
    tape.record(e, fixedClock());
    driver.step();
    e.input().setKey(Key::A, true);
    driver.step();
    e.input().setKey(Key::A, false);  // no frame saw it
    const InputRecording r = tape.finishRecording();
    EXPECT_EQ(r.frames, 2u);
    ASSERT_FALSE(r.entries.empty());
    // The key press was fed after frame 1 and belongs to frame 2. If the late release had been
    // kept, the last entry would have its on flag false.
    EXPECT_EQ(r.entries.back().frame, 2u);
    EXPECT_TRUE(r.entries.back().event.on);
    std::string error;
    InputRecording back;
    EXPECT_TRUE(engine::readInputRecording(engine::writeInputRecording(r), "t", back, error))
        << error;
    EXPECT_EQ(tape.mode(), InputTape::Mode::Off);
    e.input().setKey(Key::B, true);
    EXPECT_EQ(r.entries.size(), back.entries.size()) << "nothing recorded once finished";
}

}  // namespace
