/*
 * Turns an input recording into line-based text and back. The writer emits a magic-and-version
 * line, header lines (options, preferences, driver, clock), one line per input with its frame
 * number, and a closing end line. The reader walks the same layout strictly: it splits the text
 * into lines, sorts each into header, entry or end, and stops at the first one that does not fit
 * with a message naming file and line. Both directions share the name tables and the argument
 * order of each kind, so a change to one side must be made in the other.
 */
#include "engine/input/InputRecording.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "engine/input/Input.h"

namespace engine {

namespace {

// clang-format off
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8",
    "Digit9",
    "Left", "Right", "Up", "Down",
    "Space", "Enter", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp",
    "PageDown",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "Grave", "Minus", "Equals",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// Indexed by GamepadButton, so the order must follow the enum. These words are also what a
// recording holds: renaming one makes recordings that use it unreadable.
constexpr std::array<std::string_view, kGamepadButtonCount> kButtonNames = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder",
    "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight",
};
constexpr std::array<std::string_view, kGamepadAxisCount> kAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight",
};
// clang-format on
static_assert(kKeyNames[static_cast<size_t>(Key::F12)] == "F12");
// A name left out of the table shifts the later ones and leaves the last slot empty, which fails
// here. Two names swapped in the middle would still pass.
static_assert(kButtonNames[static_cast<size_t>(GamepadButton::DPadRight)] == "DPadRight");

using Kind = InputEvent::Kind;

// Indexed by InputEvent::Kind and used both ways: appendEvent writes the word, and Reader::entry
// casts the index it finds back to a Kind.
constexpr std::array<std::string_view, static_cast<size_t>(Kind::Count)> kKindNames = {
    "key",         "mouse",        "pointer", "wheel",         "touch-begin", "touch-move",
    "touch-end",   "touch-cancel", "accel",   "pad-connected", "pad-button",  "pad-axis",
    "release-all", "pause",        "focus",   "screen",        "time",
};

// A screen larger than this is a damaged line, not a display.
constexpr int64_t kMaxScreen = 1 << 16;

// Exact, case-sensitive match; -1 when the name is not in the table.
template <size_t N>
int indexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// An index outside the table gives an empty view instead of reading past the array.
template <size_t N>
std::string_view nameOf(const std::array<std::string_view, N>& names, int i) {
    return i >= 0 && static_cast<size_t>(i) < N ? names[static_cast<size_t>(i)] : "";
}

// ---- writing -------------------------------------------------------------------------------

void appendNumber(std::string& out, double v, int digits) {
    // The longest result at 17 digits, such as -1.7976931348623157e+308, takes 24 characters, so
    // 40 leave room to spare.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    out += buf;
}
// Enough digits that a float or a double reads back to the same bits.
void appendFloat(std::string& out, float v) {
    out += ' ';
    appendNumber(out, v, std::numeric_limits<float>::max_digits10);
}
// Clock readings and the fixed step need the 17 digits of a double; the 9 of a float would shift
// the replayed times.
void appendDouble(std::string& out, double v) {
    out += ' ';
    appendNumber(out, v, std::numeric_limits<double>::max_digits10);
}

// Keeps free text on one line, since the reader splits at line ends: a tab becomes a backslash and
// a t. The backslash is doubled so that unescape can tell a real one from an escape. Spaces stay
// as they are, because an escaped text runs to the end of its line.
std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Writes the kind word, then its arguments, each led by one space. The order must match
// readArguments, which knows the values by position alone. The kind must be below Count, as it
// indexes the table unchecked.
void appendEvent(std::string& out, const InputEvent& e) {
    out += kKindNames[static_cast<size_t>(e.kind)];
    switch (e.kind) {
        case Kind::Key:
        case Kind::GamepadButton:
            out += ' ';
            // A code without a name adds nothing here, which leaves two spaces in a row, and the
            // reader refuses such a line as damaged.
            out += e.kind == Kind::Key ? keyName(e.code) : gamepadButtonName(e.code);
            out += e.on ? " 1" : " 0";
            break;
        case Kind::MouseButton:
            out += ' ' + std::to_string(e.code) + (e.on ? " 1" : " 0");
            break;
        case Kind::MousePosition:
        case Kind::Wheel:
            appendFloat(out, e.x);
            appendFloat(out, e.y);
            break;
        case Kind::TouchBegin:
        case Kind::TouchMove:
        case Kind::TouchEnd:
        case Kind::TouchCancel:
            out += ' ' + std::to_string(e.id);
            appendFloat(out, e.x);
            appendFloat(out, e.y);
            break;
        case Kind::Acceleration:
            appendFloat(out, e.x);
            appendFloat(out, e.y);
            appendFloat(out, e.z);
            break;
        case Kind::GamepadConnected:
        case Kind::Pause:
        case Kind::Focus:
            out += e.on ? " 1" : " 0";
            break;
        case Kind::GamepadAxis:
            out += ' ';
            out += gamepadAxisName(e.code);
            appendFloat(out, e.x);
            break;
        case Kind::Screen:
            // Height first, then width: a 1920 by 1080 screen is written as "screen 1080 1920",
            // and readArguments takes them in that order.
            out += ' ' + std::to_string(e.code) + ' ' + std::to_string(e.id);
            break;
        case Kind::Clock:
            appendDouble(out, e.time);
            break;
        case Kind::ReleaseAll:
        case Kind::Count:
            break;
    }
}

// ---- reading -------------------------------------------------------------------------------

// The words of a line, read one at a time.
class Words {
  public:
    explicit Words(std::string_view line) : rest_(line) {}
    // Returns nothing both at the end of the line and for an empty word, so callers treat a
    // missing argument and a doubled space alike. The views point into the line and live no longer
    // than its text.
    std::optional<std::string_view> next() {
        if (rest_.empty()) return std::nullopt;
        const size_t space = rest_.find(' ');
        const std::string_view word = rest_.substr(0, space);
        rest_ = space == std::string_view::npos ? std::string_view{} : rest_.substr(space + 1);
        // Two spaces in a row leave an empty word: no line of ours has one.
        if (word.empty()) return std::nullopt;
        return word;
    }
    // Checked after the last expected word, so that surplus words make a line fail instead of
    // being ignored.
    bool done() const { return rest_.empty(); }
    // The unread text untouched, for values that may themselves hold spaces.
    std::string_view rest() const { return rest_; }

  private:
    std::string_view rest_;
};

// The whole word must be the number: "12x" stops at the x and fails, as does a value too large for
// T. A missing word fails too, which lets callers pass next() straight in.
template <class T>
bool number(std::optional<std::string_view> word, T& out) {
    if (!word) return false;
    const char* end = word->data() + word->size();
    auto [p, ec] = std::from_chars(word->data(), end, out);
    if (ec != std::errc() || p != end) return false;
    // from_chars accepts "inf" and "nan" for floating-point types; they are refused here so that
    // later range checks compare real numbers.
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

// "--" and lower-case words joined by dashes, as every option is: nothing a line end or an
// escape could change on the way back.
bool optionName(std::string_view name) {
    // Three characters is the shortest name, the two dashes and one more: "--seed" passes, "--"
    // and "--Seed" do not.
    if (name.size() < 3 || name.substr(0, 2) != "--") return false;
    return std::all_of(name.begin() + 2, name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

bool flag(std::optional<std::string_view> word, bool& out) {
    // An empty optional differs from both strings, so a missing word is refused here as well.
    if (word != "0" && word != "1") return false;
    out = word == "1";
    return true;
}

// Undoes escaped. On failure out holds the part decoded so far, so callers must not use it.
bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the text has nothing
        // to escape.
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            default:
                return false;
        }
    }
    return true;
}

// The arguments of an event after its kind; false when they do not fit it.
bool readArguments(Words& w, InputEvent& e) {
    switch (e.kind) {
        case Kind::Key:
        case Kind::GamepadButton: {
            const auto name = w.next();
            // A missing word and an unknown name both become -1, so the one test below refuses
            // either.
            e.code = !name                 ? -1
                     : e.kind == Kind::Key ? indexOf(kKeyNames, *name)
                                           : indexOf(kButtonNames, *name);
            // None is no key anyone can press.
            if (e.code < 0 || (e.kind == Kind::Key && e.code == 0)) return false;
            return flag(w.next(), e.on);
        }
        case Kind::MouseButton:
            // The && chain reads the words from left to right and checks the button before the
            // flag, so its order is part of the format.
            return number(w.next(), e.code) && e.code >= 0 && e.code < Input::kMouseButtonCount &&
                   flag(w.next(), e.on);
        case Kind::MousePosition:
        case Kind::Wheel:
            return number(w.next(), e.x) && number(w.next(), e.y);
        case Kind::TouchBegin:
        case Kind::TouchMove:
        case Kind::TouchEnd:
        case Kind::TouchCancel:
            return number(w.next(), e.id) && number(w.next(), e.x) && number(w.next(), e.y);
        case Kind::Acceleration:
            return number(w.next(), e.x) && number(w.next(), e.y) && number(w.next(), e.z);
        case Kind::GamepadConnected:
        case Kind::Pause:
        case Kind::Focus:
            return flag(w.next(), e.on);
        case Kind::GamepadAxis: {
            const auto name = w.next();
            e.code = name ? indexOf(kAxisNames, *name) : -1;
            return e.code >= 0 && number(w.next(), e.x);
        }
        case Kind::Screen:
            // Both numbers are read before either is checked. Each side must lie in 1 to 65536, so
            // a zero or negative size is refused too.
            return number(w.next(), e.code) && number(w.next(), e.id) && e.code > 0 &&
                   e.code <= kMaxScreen && e.id > 0 && e.id <= kMaxScreen;
        case Kind::Clock:
            return number(w.next(), e.time) && e.time >= 0;
        case Kind::ReleaseAll:
            return true;
        case Kind::Count:
            break;
    }
    // Reached for Count, which is no event.
    return false;
}

// Reads the lines one after the other, keeping where it is for the messages.
class Reader {
  public:
    // Keeps a view of the text and a reference to the file name, so both must outlive the Reader.
    Reader(std::string_view text, const std::string& file) : text_(text), file_(file) {}

    bool read(InputRecording& r, std::string& error);

  private:
    bool nextLine(std::string_view& line);
    // Returns false so that a caller can report and give up in one statement. The message starts
    // as "name:12: ", with the number of the line last read.
    bool fail(std::string_view why, std::string& error) const {
        error = file_ + ":" + std::to_string(line_) + ": " + std::string(why);
        return false;
    }
    bool header(std::string& error);
    bool headerLine(std::string_view line, InputRecording& r, bool& clockSeen, std::string& error);
    bool entry(std::string_view line, InputRecording& r, std::string& error);

    std::string_view text_;
    const std::string& file_;
    size_t at_ = 0;
    // Lines handed out so far, which makes it the 1-based number of the current line.
    int line_ = 0;
    bool prefsSeen_ = false;
    struct LastClock {
        uint64_t frame;
        double time;
    };
    // The latest time line, empty until the first one; entry checks the next against it.
    std::optional<LastClock> lastClock_;
};

// Cuts at the newline and steps past it. Text ending in a newline yields no extra empty line:
// "a\nb\n" gives two lines, and then at_ equals the size.
bool Reader::nextLine(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    const size_t end = text_.find('\n', at_);
    line = text_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
    ++line_;
    return true;
}

bool Reader::header(std::string& error) {
    std::string_view line;
    const std::string expected =
        std::string(InputRecording::kMagic) + " " + std::to_string(InputRecording::kVersion);
    const bool any = nextLine(line);
    if (any && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!any) {
        line_ = 1;
        return fail("empty: not a rushline input recording", error);
    }
    if (line == expected) return true;
    // The line is not the expected one. If it still has the form of a magic word and a number, the
    // user is told about the version rather than that the file is something else.
    Words w(line);
    int version = 0;
    if (w.next() == InputRecording::kMagic && number(w.next(), version) && w.done()) {
        return fail("recorded in version " + std::to_string(version) +
                        " of the input format; this game replays version " +
                        std::to_string(InputRecording::kVersion) + " only",
                    error);
    }
    return fail("not a rushline input recording (the first line should be \"" + expected + "\")",
                error);
}

// Handles one line before the inputs. clockSeen belongs to read, which needs it to refuse inputs
// or an end line that come before the clock.
bool Reader::headerLine(std::string_view line, InputRecording& r, bool& clockSeen,
                        std::string& error) {
    Words w(line);
    const auto key = w.next();
    if (key == "option") {
        InputRecording::Option o;
        const auto name = w.next();
        if (!name || !optionName(*name))
            return fail("an option line needs an option name such as --seed", error);
        o.name = std::string(*name);
        // A space after the name starts the value, which may be empty or hold spaces.
        const size_t after = std::string_view("option ").size() + name->size();
        // For "option --seed 7" after is 7 + 6 = 13, the index of the space, so the value starts
        // at 14. "option --seed" is just 13 long and leaves the value unset, while a trailing
        // space makes it 14 and gives an empty value.
        if (line.size() > after) {
            std::string value;
            if (!unescape(line.substr(after + 1), value))
                return fail("damaged option value (a bad \\ escape)", error);
            o.value = std::move(value);
        }
        // Lets a later complaint about the option point at its line in the recording.
        o.line = line_;
        r.options.push_back(std::move(o));
        return true;
    }
    if (key == "prefs") {
        if (prefsSeen_) return fail("a second prefs line", error);
        prefsSeen_ = true;
        // Takes the rest of the line whole, since preferences may hold spaces; splitting them into
        // words would lose text.
        if (!unescape(w.rest(), r.prefs))
            return fail("damaged preferences (a bad \\ escape)", error);
        return true;
    }
    if (key == "driver") {
        const auto who = w.next();
        if ((who != "harness" && who != "player") || !w.done())
            return fail("the driver is \"harness\" or \"player\"", error);
        r.scripted = who == "harness";
        return true;
    }
    if (key == "clock") {
        if (clockSeen) return fail("a second clock line", error);
        clockSeen = true;
        const auto word = w.next();
        if (word == "real" && w.done()) {
            // Zero stands for the real clock, whose readings then come as time entries; a positive
            // step means a fixed clock.
            r.clockStep = 0;
            return true;
        }
        double step = 0;
        if (!number(word, step) || step <= 0 || step > 1 || !w.done())
            return fail("the clock is \"real\" or the seconds of a frame (0 < S <= 1)", error);
        r.clockStep = step;
        return true;
    }
    // Quotes at most 40 characters, so a long damaged line does not flood the message.
    return fail("unknown line \"" + std::string(line.substr(0, 40)) + "\"", error);
}

bool Reader::entry(std::string_view line, InputRecording& r, std::string& error) {
    Words w(line);
    InputRecording::Entry e;
    // Frames count from 1, so 0 can only come from damage.
    if (!number(w.next(), e.frame) || e.frame == 0)
        return fail("damaged line: it should start with the frame number (1 or more)", error);
    // Equal frames are fine, as several inputs can fall in one frame; they keep their order in the
    // file. Going back is not, and read relies on that when it checks the end line.
    if (!r.entries.empty() && e.frame < r.entries.back().frame)
        return fail("frame " + std::to_string(e.frame) + " comes after frame " +
                        std::to_string(r.entries.back().frame),
                    error);
    const auto kind = w.next();
    const int k = kind ? indexOf(kKindNames, *kind) : -1;
    if (k < 0) return fail("unknown input \"" + std::string(kind.value_or("")) + "\"", error);
    e.event.kind = static_cast<Kind>(k);
    if (!readArguments(w, e.event) || !w.done())
        return fail("damaged \"" + std::string(*kind) + "\" line", error);
    if (e.event.kind == Kind::Clock) {
        // The step is settled by now, because read lets no entry through before the clock line and
        // no header line after the first entry.
        if (r.clockStep > 0) return fail("a time line in a recording on a fixed clock", error);
        // Frames do not decrease, so comparing with the latest time line is enough to find a
        // second one in the same frame. The same time in a later frame is allowed.
        if (lastClock_ && (lastClock_->frame == e.frame || lastClock_->time > e.event.time))
            return fail("the clock goes back or twice in one frame", error);
    }
    if (e.event.kind == Kind::Clock) lastClock_ = LastClock{e.frame, e.event.time};
    r.entries.push_back(e);
    return true;
}

bool Reader::read(InputRecording& r, std::string& error) {
    if (!header(error)) return false;
    bool clockSeen = false;
    bool ended = false;
    std::string_view line;
    while (nextLine(line)) {
        // Tested before anything else, so even an empty line after the end is refused.
        if (ended) return fail("lines after the end line", error);
        // Accepts files whose line ends became CR LF. No content is lost, since escaped writes a
        // carriage return in a value as a backslash and an r.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) return fail("an empty line", error);
        if (line.substr(0, 4) == "end ") {
            if (!clockSeen) return fail("no clock line before the inputs", error);
            Words w(line.substr(4));
            if (!number(w.next(), r.frames) || r.frames == 0 || !w.done())
                return fail("the end line should be \"end FRAMES\", one frame or more", error);
            // Entries are in frame order, so the last one has the highest frame and is the only
            // one to check.
            if (!r.entries.empty() && r.entries.back().frame > r.frames)
                return fail("the end comes before the last input's frame", error);
            ended = true;
            continue;
        }
        // Input lines start with their frame number and header lines with a word, so the first
        // character tells them apart.
        if (line[0] >= '0' && line[0] <= '9') {
            if (!clockSeen) return fail("no clock line before the inputs", error);
            if (!entry(line, r, error)) return false;
            continue;
        }
        if (!r.entries.empty()) return fail("a header line among the inputs", error);
        if (!headerLine(line, r, clockSeen, error)) return false;
    }
    // The end line is written last, so a file that was cut short lacks it and is refused rather
    // than replayed in part.
    if (!ended) return fail("the recording stops without its end line (cut short?)", error);
    return true;
}

}  // namespace

// Key 0 gives an empty name although the table has "None" for it, so it looks the same as a key
// out of range.
std::string_view keyName(int key) {
    return key == 0 ? "" : nameOf(kKeyNames, key);
}
std::string_view gamepadButtonName(int button) {
    return nameOf(kButtonNames, button);
}
std::string_view gamepadAxisName(int axis) {
    return nameOf(kAxisNames, axis);
}

// Writes the entries as they stand, without sorting or checking. To read back, they must be in
// frame order from 1 up, and frames must be at least 1 and no less than the last entry's frame.
std::string writeInputRecording(const InputRecording& r) {
    std::string out =
        std::string(InputRecording::kMagic) + " " + std::to_string(InputRecording::kVersion) + "\n";
    for (const InputRecording::Option& o : r.options) {
        out += "option " + o.name;
        // An option without a value gets no space, while an empty value gets one; the reader tells
        // the two apart by that space.
        if (o.value) out += " " + escaped(*o.value);
        out += '\n';
    }
    out += "prefs " + escaped(r.prefs) + "\n";
    out += r.scripted ? "driver harness\n" : "driver player\n";
    out += "clock";
    // Must come before the entries, as the reader refuses any input until it has seen the clock.
    if (r.clockStep > 0) {
        appendDouble(out, r.clockStep);
    } else {
        out += " real";
    }
    out += '\n';
    for (const InputRecording::Entry& e : r.entries) {
        out += std::to_string(e.frame) + ' ';
        appendEvent(out, e.event);
        out += '\n';
    }
    out += "end " + std::to_string(r.frames) + "\n";
    return out;
}

bool readInputRecording(std::string_view text, const std::string& fileName, InputRecording& out,
                        std::string& error) {
    // Parsed into a local and moved out on success, so after a failure the caller's recording is
    // unchanged and error says why.
    InputRecording r;
    Reader reader(text, fileName);
    if (!reader.read(r, error)) return false;
    out = std::move(r);
    return true;
}

}  // namespace engine
