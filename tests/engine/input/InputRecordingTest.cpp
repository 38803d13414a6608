/*
 * Checks that an input recording survives being written as text and read back, and that a faulty
 * text is refused with the right line and reason. The round trips build a recording in memory,
 * write it, read it and compare both the content and the exact numbers. The refusal test runs a
 * table of short texts through the same reader and also expects the caller's recording to stay as
 * it was. The text is line based: format and version, header lines, inputs in frame order, then an
 * end line with the frame count.
 */
#include "engine/input/InputRecording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"

using engine::InputEvent;
using engine::InputRecording;
using Kind = InputEvent::Kind;

namespace {

// One of every kind of change, with values that need all their digits to read back.
InputRecording everyKind() {
    // Kind::Clock is left out, because this recording has a fixed step and the reader refuses a
    // time line on a fixed clock.
    InputRecording r;
    // Each option is a name, an optional value and a line number. The zeros will differ from the
    // lines the reader fills in, so sameContent has to overlook them.
    r.options = {{"--seed", "7", 0}, {"--race", std::nullopt, 0}, {"--config", "my dir\\a b", 0}};
    // An entry takes one line of text, so the line ends and backslashes in here only survive if
    // they are escaped.
    r.prefs = "{\n  \"ints\": {\"coins\": 5},\n\t\"strings\": {\"name\": \"a\\\\b\"}\r\n}\n";
    r.scripted = true;
    r.clockStep = 1.0 / 60.0;
    // The touch id -9000000000 does not fit in 32 bits. Screen carries its two sizes in code and
    // id.
    const std::vector<InputEvent> events = {
        {.kind = Kind::Key, .code = static_cast<int>(engine::Key::Right), .on = true},
        {.kind = Kind::Key, .code = static_cast<int>(engine::Key::F12), .on = false},
        {.kind = Kind::MouseButton, .code = 2, .on = true},
        {.kind = Kind::MousePosition, .x = 0.1f, .y = 719.333f},
        {.kind = Kind::Wheel, .x = -1e-7f, .y = 3},
        {.kind = Kind::TouchBegin, .id = -9000000000LL, .x = 1, .y = 2},
        {.kind = Kind::TouchMove, .id = 4, .x = 1.5f, .y = 2.25f},
        {.kind = Kind::TouchEnd, .id = 4, .x = 3, .y = 4},
        {.kind = Kind::TouchCancel, .id = 5, .x = 0, .y = 0},
        {.kind = Kind::Acceleration, .x = 0.3f, .y = -0.98f, .z = 1.0f / 3.0f},
        {.kind = Kind::GamepadConnected, .on = true},
        {.kind = Kind::GamepadButton,
         .code = static_cast<int>(engine::GamepadButton::DPadLeft),
         .on = true},
        {.kind = Kind::GamepadAxis,
         .code = static_cast<int>(engine::GamepadAxis::TriggerRight),
         .x = 0.7f},
        {.kind = Kind::ReleaseAll},
        {.kind = Kind::Pause, .on = true},
        {.kind = Kind::Focus, .on = false},
        {.kind = Kind::Screen, .code = 1280, .id = 720},
    };
    // Puts the events on frames 1, 2, 2, 3, 3 and so on, so the order never goes back and a frame
    // can hold two. The 17 events end on frame 9 and the total becomes 28, which leaves idle
    // frames after the last input.
    uint64_t frame = 1;
    for (const InputEvent& e : events)
        r.entries.push_back({frame++ / 2 + 1, e});
    r.frames = frame + 10;
    return r;
}

bool read(const std::string& text, InputRecording& out, std::string& error) {
    return engine::readInputRecording(text, "run.rec", out, error);
}

TEST(InputRecording, EveryKindOfChangeReadsBackAsWritten) {
    const InputRecording r = everyKind();
    const std::string text = engine::writeInputRecording(r);
    InputRecording back;
    std::string error;
    ASSERT_TRUE(read(text, back, error)) << error << "\n" << text;
    EXPECT_TRUE(back.sameContent(r)) << text;
    // Writing the copy again catches a difference that sameContent might overlook.
    EXPECT_EQ(engine::writeInputRecording(back), text);
    EXPECT_EQ(text.substr(0, text.find('\n')), "rushline-inputs 1");
    // Read back to the bit, not just close.
    EXPECT_EQ(back.entries[3].event.y, 719.333f);
    EXPECT_EQ(back.clockStep, 1.0 / 60.0);
}

TEST(InputRecording, ARealClockKeepsEachFramesReading) {
    InputRecording r;
    // A step of 0 stands for the real clock, and the times then come from Clock entries.
    r.clockStep = 0;
    r.entries = {{1, {.kind = Kind::Clock, .time = 0.0166}},
                 {2, {.kind = Kind::Clock, .time = 0.1 + 0.2}},
                 {2, {.kind = Kind::Key, .code = 1, .on = true}}};
    r.frames = 2;
    const std::string text = engine::writeInputRecording(r);
    EXPECT_NE(text.find("clock real\n"), std::string::npos) << text;
    InputRecording back;
    std::string error;
    ASSERT_TRUE(read(text, back, error)) << error;
    EXPECT_TRUE(back.sameContent(r)) << text;
    // As a double, 0.1 + 0.2 is 0.30000000000000004, so a text rounded to 16 digits would fail
    // here.
    EXPECT_EQ(back.entries[1].event.time, 0.1 + 0.2);
}

TEST(InputRecording, NamesFollowTheInputsEnums) {
    EXPECT_EQ(engine::keyName(static_cast<int>(engine::Key::A)), "A");
    EXPECT_EQ(engine::keyName(static_cast<int>(engine::Key::LeftShift)), "LeftShift");
    EXPECT_EQ(engine::keyName(static_cast<int>(engine::Key::Digit9)), "Digit9");
    // Values without a name give an empty string, among them the count, which is one past the last
    // key.
    EXPECT_EQ(engine::keyName(0), "");
    EXPECT_EQ(engine::keyName(static_cast<int>(engine::kKeyCount)), "");
    EXPECT_EQ(engine::gamepadButtonName(static_cast<int>(engine::GamepadButton::Start)), "Start");
    EXPECT_EQ(engine::gamepadAxisName(static_cast<int>(engine::GamepadAxis::RightY)), "RightY");
    EXPECT_EQ(engine::gamepadAxisName(-1), "");
}

const char* kHead = "rushline-inputs 1\noption --seed 7\nprefs {}\ndriver harness\nclock 0.02\n";

struct Refusal {
    const char* name;
    std::string text;
    int line;
    const char* says;
};

TEST(InputRecording, DamagedOrForeignFilesAreRefusedWithTheirLine) {
    const std::string head = kHead;  // five lines
    // Cutting 18 characters from head removes its first line with the line end, so a case can put
    // another version there. The long frame number is beyond 64 bits. Of the two carriage returns
    // after --qn, one belongs to the line end and the other stays in the name.
    const std::vector<Refusal> cases = {
        {"empty", "", 1, "not a rushline input recording"},
        {"other file", "{\"ints\": {}}\n", 1, "first line should be \"rushline-inputs 1\""},
        {"newer version", "rushline-inputs 2\n" + head.substr(18) + "end 1\n", 1,
         "version 2 of the input format"},
        {"older version", "rushline-inputs 0\nend 0\n", 1, "version 0"},
        {"no end", head + "3 key A 1\n", 6, "without its end line"},
        {"cut mid-line", head + "3 key A", 6, "damaged \"key\" line"},
        {"unknown header line", head + "colour blue\nend 1\n", 6, "unknown line"},
        {"no clock", "rushline-inputs 1\n1 key A 1\nend 1\n", 2, "no clock line"},
        {"two clocks", head + "clock real\nend 1\n", 6, "a second clock"},
        {"zero clock step", "rushline-inputs 1\nclock 0\nend 1\n", 2, "the clock is"},
        {"unknown key", head + "3 key Sideways 1\nend 3\n", 6, "damaged \"key\" line"},
        {"key None", head + "3 key None 1\nend 3\n", 6, "damaged \"key\" line"},
        {"key state not 0/1", head + "3 key A 2\nend 3\n", 6, "damaged \"key\" line"},
        {"mouse button 3", head + "3 mouse 3 1\nend 3\n", 6, "damaged \"mouse\" line"},
        {"not a number", head + "3 pointer 1 x\nend 3\n", 6, "damaged \"pointer\" line"},
        {"nan", head + "3 pointer nan 1\nend 3\n", 6, "damaged \"pointer\" line"},
        {"infinite", head + "3 accel 1 inf 0\nend 3\n", 6, "damaged \"accel\" line"},
        {"extra word", head + "3 pause 1 1\nend 3\n", 6, "damaged \"pause\" line"},
        {"double space", head + "3 wheel 1  1\nend 3\n", 6, "damaged \"wheel\" line"},
        {"unknown input", head + "3 jump 1\nend 3\n", 6, "unknown input \"jump\""},
        {"frame 0", head + "0 key A 1\nend 3\n", 6, "frame number"},
        {"frame too big", head + "99999999999999999999 key A 1\nend 3\n", 6, "frame number"},
        {"frames out of order", head + "5 key A 1\n4 key A 0\nend 5\n", 7, "comes after frame 5"},
        {"end before the last input", head + "5 key A 1\nend 4\n", 7, "end comes before"},
        {"lines after the end", head + "end 4\n5 key A 1\n", 7, "after the end"},
        {"no frames", head + "end 0\n", 6, "one frame or more"},
        {"empty line", head + "\nend 4\n", 6, "an empty line"},
        {"header among inputs", head + "1 key A 1\noption --race\nend 4\n", 7, "header line"},
        {"time on a fixed clock", head + "1 time 0.5\nend 4\n", 6, "fixed clock"},
        {"clock going back", "rushline-inputs 1\nclock real\n1 time 0.5\n2 time 0.4\nend 2\n", 4,
         "goes back"},
        {"screen of size 0", head + "1 screen 0 720\nend 1\n", 6, "damaged \"screen\" line"},
        {"bad escape", "rushline-inputs 1\nprefs {\\q}\nclock real\nend 0\n", 2, "escape"},
        {"option name with a line end in it",
         "rushline-inputs 1\noption --qn\r\r\nclock real\nend 1\n", 2, "option name"},
        {"option name in capitals", "rushline-inputs 1\noption --Seed 7\nclock real\nend 1\n", 2,
         "option name"},
        {"option without dashes", "rushline-inputs 1\noption seed 7\nclock real\nend 0\n", 2,
         "option name"},
        {"unknown driver", "rushline-inputs 1\ndriver robot\nclock real\nend 0\n", 2, "driver"},
    };
    for (const Refusal& c : cases) {
        InputRecording out;
        // A marker that must survive: the reader may change out only once the whole text has
        // passed.
        out.frames = 42;
        std::string error;
        EXPECT_FALSE(read(c.text, out, error)) << c.name;
        EXPECT_NE(error.find("run.rec:" + std::to_string(c.line) + ": "), std::string::npos)
            << c.name << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(out.frames, 42u) << c.name << ": a refused file leaves the recording alone";
    }
}

TEST(InputRecording, WindowsLineEndingsAndEmptyValuesRead) {
    InputRecording out;
    std::string error;
    // The carriage returns have to go with the line ends, or the option's value would be 7 plus a
    // return.
    ASSERT_TRUE(read("rushline-inputs 1\r\noption --seed 7\r\nclock real\r\n2 key A 1\r\nend 2\r\n",
                     out, error))
        << error;
    ASSERT_EQ(out.options.size(), 1u);
    EXPECT_EQ(out.options[0].value, "7");
    // Lines count from 1, and the format line is the first.
    EXPECT_EQ(out.options[0].line, 2);
    ASSERT_EQ(out.entries.size(), 1u);
    EXPECT_EQ(out.entries[0].frame, 2u);
    EXPECT_FALSE(out.scripted) << "a recording without a driver line was played";
}

}  // namespace
