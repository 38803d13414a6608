// --record and --replay around a run: the options a recording keeps (with the seed and the
// date made definite), reading and writing the file, and the command line of a replay, made
// from the recorded options and the replay's own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputRecording.h"
#include "main/CommandLine.h"

namespace rushline {

// The run options of a command line that parsed, in the order given. A recording needs the
// seed and the date: when the command line leaves them to the clock they are picked now, and
// `options` (the run's) take them too.
std::vector<engine::InputRecording::Option> recordedOptions(const std::vector<std::string>& args,
                                                            Options& options);

// "YYYY-MM-DD" of a calendar day's ticks (engine::Calendar's), and today's midnight in UTC.
std::string formatDate(int64_t ticks);
int64_t todayTicks();

// False with why ("FILE:LINE: ...", or "FILE: ..." when it cannot be read).
bool readRecordingFile(const std::string& file, engine::InputRecording& out, std::string& error);
// Creates (or empties) the file, so that a run is not wasted on a path that cannot take it.
std::optional<std::string> recordingFileProblem(const std::string& file);
bool writeRecordingFile(const std::string& file, const engine::InputRecording& recording,
                        std::string& error);

// A replay's command line: the recording's options, then those of `args` that a recording
// does not keep. Nothing, with why (naming the file and the line) in `error`, when `args`
// asks for a run option that the recording made otherwise or not at all, or the recording
// holds an option it should not.
std::optional<std::vector<std::string>> replayCommandLine(const std::vector<std::string>& args,
                                                          const engine::InputRecording& recording,
                                                          const std::string& file,
                                                          std::string& error);

// The options of the run that `recording` replays, with those of `args` (the replay's command
// line) merged in as replayCommandLine does; nothing, with why in `error` (the file and the line
// to blame), when they are refused.
std::optional<Options> replayOptions(const std::vector<std::string>& args,
                                     const engine::InputRecording& recording,
                                     const std::string& file, std::string& error);

}  // namespace rushline
