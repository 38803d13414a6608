/*
 * Makes a run repeatable: the options that shape it go into a recording, and a replay builds its
 * own options from them. When recording, the path is tried before the run, recordedOptions fixes
 * the seed and date in both the list and the run's options, and writeRecordingFile fills the file
 * afterwards. When replaying, readRecordingFile loads the file and replayOptions has
 * replayCommandLine merge the two sets of options into words for the ordinary parser. Both sides
 * rely on isRunOption to tell what belongs in a recording. Nothing is printed here: failures go
 * back to the caller as text.
 */
#include "main/RunRecording.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/base/Random.h"
#include "engine/time/Calendar.h"

namespace rushline {

namespace {

using Recorded = engine::InputRecording::Option;

// A recording far larger than this is no recording of ours.
constexpr std::streamoff kMaxRecordingBytes = std::streamoff{1} << 30;

// The pointer leads into the recording's own list, so it holds only while that list is unchanged.
// When a name was recorded twice, the first entry is the one found.
const Recorded* findRecorded(const engine::InputRecording& r, const std::string& name) {
    auto it = std::find_if(r.options.begin(), r.options.end(),
                           [&](const Recorded& o) { return o.name == name; });
    return it == r.options.end() ? nullptr : &*it;
}

std::string shown(const std::string& name, const std::optional<std::string>& value) {
    return value ? name + " " + *value : name;
}

// A line of 0 means the option has no known line, and the message then names the file alone.
std::string at(const std::string& file, int line) {
    return line > 0 ? file + ":" + std::to_string(line) : file;
}

}  // namespace

std::string formatDate(int64_t ticks) {
    using namespace std::chrono;
    // Calendar ticks are moved to the Unix epoch before being counted in days, as chrono expects:
    // one day past the epoch gives 1, which prints as 1970-01-02.
    const int64_t unixDays =
        (ticks - engine::Calendar::kUnixEpochTicks) / engine::Calendar::kTicksPerDay;
    const year_month_day d{sys_days{days{unixDays}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return text;
}

int64_t todayTicks() {
    using namespace std::chrono;
    // The system clock counts in UTC, so flooring to days drops the time of day there, not in the
    // player's time zone.
    const year_month_day d{floor<days>(system_clock::now())};
    return engine::Calendar::ticksOf(static_cast<int>(d.year()),
                                     static_cast<int>(unsigned(d.month())),
                                     static_cast<int>(unsigned(d.day())));
}

std::vector<Recorded> recordedOptions(const std::vector<std::string>& args, Options& options) {
    std::vector<Recorded> kept;
    for (GivenOption& g : givenOptions(args)) {
        if (isRunOption(g.name)) kept.push_back({std::move(g.name), std::move(g.value), 0});
    }
    // The picked seed goes into the options as well as the list; otherwise this run and its replay
    // would start from different seeds.
    if (!options.seedGiven) {
        options.seed = engine::Random::clockSeed();
        // A drawn 0 becomes 1, so a seed picked here is never 0.
        if (options.seed == 0) options.seed = 1;
        options.seedGiven = true;
        kept.push_back({"--seed", std::to_string(options.seed), 0});
    }
    // Zero ticks stand for a date that was not given. The date is stored as text, in the form a
    // command line would carry.
    if (options.dateTicks == 0) {
        options.dateTicks = todayTicks();
        kept.push_back({"--date", formatDate(options.dateTicks), 0});
    }
    return kept;
}

bool readRecordingFile(const std::string& file, engine::InputRecording& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot read the recording: " + std::strerror(errno);
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    // Some platforms let a folder be opened as a stream, so a successful open does not prove this
    // is a file.
    if (!std::filesystem::is_regular_file(file)) {
        error = file + ": not a recording (not a file)";
        return false;
    }
    // Checked before the buffer is allocated, so a huge file costs no memory. A negative size
    // means the position could not be read.
    if (size < 0 || size > kMaxRecordingBytes) {
        error = file + ": not a recording (too large, or not a file)";
        return false;
    }
    std::string text(static_cast<size_t>(size), '\0');
    if (!in.read(text.data(), size)) {
        error = file + ": cannot read the recording";
        return false;
    }
    return engine::readInputRecording(text, file, out, error);
}

std::optional<std::string> recordingFileProblem(const std::string& file) {
    // Cleared so that the message cannot show an error left over from an earlier call.
    errno = 0;
    std::ofstream out(file, std::ios::trunc);
    if (!out) return "cannot write the recording to " + file + ": " + std::strerror(errno);
    return std::nullopt;
}

bool writeRecordingFile(const std::string& file, const engine::InputRecording& recording,
                        std::string& error) {
    errno = 0;
    std::ofstream out(file, std::ios::trunc | std::ios::binary);
    out << engine::writeInputRecording(recording);
    out.close();
    // One check covers opening, writing and flushing, because a stream that has failed stays
    // failed. It has to follow close, which is when buffered data may first reach the disk.
    if (out.fail()) {
        error = "cannot write the recording to " + file + ": " +
                (errno != 0 ? std::strerror(errno) : "the write failed");
        return false;
    }
    return true;
}

// Recorded options come first, then those of the replay's command line that are not run options.
// With "--seed 7" recorded, repeating "--seed 7" adds nothing, while "--seed 8" is refused.
std::optional<std::vector<std::string>> replayCommandLine(const std::vector<std::string>& args,
                                                          const engine::InputRecording& recording,
                                                          const std::string& file,
                                                          std::string& error) {
    std::vector<std::string> merged;
    for (const Recorded& o : recording.options) {
        if (!isRunOption(o.name)) {
            error = at(file, o.line) + ": " + o.name +
                    " is not an option a recording keeps (it says where the run shows or what "
                    "it writes)";
            return std::nullopt;
        }
        merged.push_back(o.name);
        if (o.value) merged.push_back(*o.value);
    }
    for (GivenOption& g : givenOptions(args)) {
        if (isRunOption(g.name)) {
            // Saying again what the recording says is harmless; asking for another run is not.
            const Recorded* r = findRecorded(recording, g.name);
            // Values are compared as text, so "07" does not match a recorded "7".
            if (r && r->value == g.value) continue;
            error = r ? at(file, r->line) + ": the recording was made with " +
                            shown(r->name, r->value) + "; the command line asks for " +
                            shown(g.name, g.value)
                      : file + ": the recording was made without " + g.name +
                            "; a replay takes the run's options from the recording";
            return std::nullopt;
        }
        merged.push_back(std::move(g.name));
        if (g.value) merged.push_back(std::move(*g.value));
    }
    return merged;
}

std::optional<Options> replayOptions(const std::vector<std::string>& args,
                                     const engine::InputRecording& recording,
                                     const std::string& file, std::string& error) {
    const auto merged = replayCommandLine(args, recording, file, error);
    if (!merged) return std::nullopt;
    ParseResult parsed = parseCommandLine(*merged);
    if (!parsed.error) return parsed.options;
    // The line to blame: the first recorded option from which on the options fail this way.
    int line = 0;
    engine::InputRecording prefix = recording;
    // Recorded options are added one at a time until the full set's error appears. If the second
    // of three causes it, n = 2 is the first match and its line is reported.
    for (size_t n = 1; n <= recording.options.size() && line == 0; ++n) {
        prefix.options.assign(recording.options.begin(), recording.options.begin() + n);
        std::string unused;
        const auto words = replayCommandLine(args, prefix, file, unused);
        // A short prefix may itself be refused, when the command line repeats an option that the
        // prefix has not reached yet; such a prefix is passed over. If no prefix matches, the line
        // stays 0 and the message names just the file.
        if (words && parseCommandLine(*words).error == parsed.error)
            line = recording.options[n - 1].line;
    }
    error = at(file, line) + ": the recorded options are refused: " + *parsed.error;
    return std::nullopt;
}

}  // namespace rushline
