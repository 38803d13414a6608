// A run's inputs as text, so that the run can be played again: the header line, the options
// that made the run, the preferences it started from and its clock, then one line per change
// fed in, numbered by the frame that first saw it, and the number of frames run:
//
//   rushline-inputs 1
//   option --seed 7
//   option --race
//   prefs {"ints":{},"strings":{}}
//   driver harness                     (or "driver player")
//   clock 0.016666666666666666        (or "clock real": each frame has a "time" line)
//   12 key Right 1
//   15 key Right 0
//   end 5400
//
// Reading refuses another version, an unknown or damaged line and lines out of order, naming
// the file and the line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

struct InputRecording {
    static constexpr int kVersion = 1;
    static constexpr const char* kMagic = "rushline-inputs";

    struct Option {
        std::string name;  // "--seed"
        std::optional<std::string> value;
        int line = 0;  // where it was read, for messages; 0 when made in memory
        friend bool operator==(const Option& a, const Option& b) {
            return a.name == b.name && a.value == b.value;
        }
    };
    struct Entry {
        uint64_t frame = 0;  // 1 is the first frame of the run
        InputEvent event;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    std::vector<Option> options;
    // The preference store's text when the run began.
    std::string prefs;
    // The harness drove the run (a script, a bot) rather than a player.
    bool scripted = false;
    // Seconds every frame advanced the clock; 0: the real clock, each frame's reading recorded.
    double clockStep = 0;
    std::vector<Entry> entries;  // in frame order
    uint64_t frames = 0;         // frames the run lasted

    bool sameContent(const InputRecording& o) const {
        return options == o.options && prefs == o.prefs && scripted == o.scripted &&
               clockStep == o.clockStep && entries == o.entries && frames == o.frames;
    }
};

std::string writeInputRecording(const InputRecording& recording);

// False with "FILE:LINE: what is wrong" in `error`; `out` is left as it was.
bool readInputRecording(std::string_view text, const std::string& fileName, InputRecording& out,
                        std::string& error);

// The names used in recordings, "Right", "LeftShift", "DPadUp", "TriggerLeft"...; empty for
// a value out of range.
std::string_view keyName(int key);
std::string_view gamepadButtonName(int button);
std::string_view gamepadAxisName(int axis);

}  // namespace engine
