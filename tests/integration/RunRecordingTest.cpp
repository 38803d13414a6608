// The command line of --record and --replay: which options a recording keeps, the seed and the
// date it fixes, and how a replay's own options merge with the recorded ones.
#include "main/RunRecording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/Calendar.h"
#include "support/CommandLineCase.h"

using engine::InputRecording;

namespace {

// Flattens options to "name=value", or the bare name when there is no value, so that one
// comparison covers content and order. The line an option came from is dropped.
std::vector<std::string> names(const std::vector<InputRecording::Option>& options) {
    std::vector<std::string> out;
    for (const auto& o : options)
        out.push_back(o.value ? o.name + "=" + *o.value : o.name);
    return out;
}

// The options --headless, --report, --record and --data-dir fall away together with their values,
// and the rest keep the order of the command line.
TEST(RunRecording, ARecordingKeepsTheRunsOptionsAndNotWhereItShows) {
    const std::vector<std::string> args = {
        "--headless", "--seed",     "4",        "--race", "--world",    "1", "--report",  "r.json",
        "--date",     "2026-03-01", "--record", "x.rec",  "--data-dir", "d", "--seconds", "30"};
    // Not const, because recordedOptions may write a seed and a date into it; the seed given here
    // must come through unchanged.
    rushline::Options options = rushline::parseCommandLine(args).options;
    const auto kept = rushline::recordedOptions(args, options);
    EXPECT_EQ(names(kept), (std::vector<std::string>{"--seed=4", "--race", "--world=1",
                                                     "--date=2026-03-01", "--seconds=30"}));
    EXPECT_EQ(options.seed, 4u);
}

// Neither value is on the command line, so recordedOptions picks both, appends them after the
// given options and stores them in the options the run uses. Here --headless is dropped, which
// leaves --autoplay at index 0, the seed at 1 and the date at 2.
TEST(RunRecording, ASeedAndADateLeftToTheClockArePickedAndKept) {
    const std::vector<std::string> args = {"--headless", "--autoplay"};
    rushline::Options options = rushline::parseCommandLine(args).options;
    const auto kept = rushline::recordedOptions(args, options);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1].name, "--seed");
    EXPECT_EQ(kept[1].value, std::to_string(options.seed)) << "the run uses the recorded seed";
    // Zero would not do as a picked seed: a recording that holds --seed 0 is refused as a bad
    // value.
    EXPECT_GT(options.seed, 0u);
    EXPECT_EQ(kept[2].name, "--date");
    // The recording holds the date as text and the run holds it as ticks, so the text is parsed
    // back before comparing.
    EXPECT_EQ(engine::Calendar::parseDate(*kept[2].value), options.dateTicks);
    EXPECT_EQ(options.dateTicks, rushline::todayTicks());
}

// The cases take in years that need padding to four digits, a leap day and the last day of a year.
TEST(RunRecording, DatesReadBackAsTheyWereWritten) {
    for (const char* date : {"0001-01-01", "1970-01-01", "2024-02-29", "2026-12-31", "9999-12-31"})
        EXPECT_EQ(rushline::formatDate(engine::Calendar::parseDate(date)), date);
}

// The first --bench-render is followed by another option, which must not be swallowed as its
// value; the second takes "50". Both stay as separate entries, in the order given.
TEST(RunRecording, OptionalValuesAreTakenOnlyWhenGiven) {
    const auto given = rushline::givenOptions(
        {"--bench-render", "--car", "2", "--bench-render", "50", "--no-traffic"});
    ASSERT_EQ(given.size(), 4u);
    EXPECT_EQ(given[0].value, std::nullopt);
    EXPECT_EQ(given[1].value, "2");
    EXPECT_EQ(given[2].value, "50");
    EXPECT_EQ(given[3].value, std::nullopt);
}

// Builds a recording that has options only; its other members keep their defaults.
InputRecording recorded(std::vector<InputRecording::Option> options) {
    InputRecording r;
    r.options = std::move(options);
    return r;
}

struct Merge {
    const char* name;
    std::vector<std::string> replayArgs;
    std::vector<std::string> merged;  // empty: refused
    const char* says;                 // refused: in the message
};

// The merged line starts with the recorded options, followed by what the replay adds. An option
// repeated with the same value appears once, in its recorded place; a different value, or a run
// option the recording lacks, refuses the replay.
TEST(RunRecording, AReplayTakesTheRecordedOptionsAndOnlyItsOwnPlaceOptions) {
    // The last number of each option is its line in the recording. They all differ, so "f:2:" for
    // the seed and "f:4:" for the length show that the message points at the option in conflict.
    const InputRecording r =
        recorded({{"--seed", "7", 2}, {"--race", std::nullopt, 3}, {"--seconds", "90", 4}});
    const std::vector<Merge> cases = {
        {"alone",
         {"--replay", "f"},
         {"--seed", "7", "--race", "--seconds", "90", "--replay", "f"},
         nullptr},
        {"where it shows",
         {"--headless", "--replay", "f", "--report", "r.json"},
         {"--seed", "7", "--race", "--seconds", "90", "--headless", "--replay", "f", "--report",
          "r.json"},
         nullptr},
        {"saying it again",
         {"--replay", "f", "--seed", "7", "--race"},
         {"--seed", "7", "--race", "--seconds", "90", "--replay", "f"},
         nullptr},
        {"another seed",
         {"--replay", "f", "--seed", "8"},
         {},
         "f:2: the recording was made with --seed 7"},
        {"another length", {"--replay", "f", "--seconds", "9"}, {}, "f:4:"},
        {"a run option it lacks", {"--replay", "f", "--nitro", "3"}, {}, "made without --nitro"},
    };
    for (const Merge& c : cases) {
        std::string error;
        const auto merged = rushline::replayCommandLine(c.replayArgs, r, "f", error);
        // The message pointer, not the empty list, decides which outcome is expected.
        if (!c.says) {
            ASSERT_TRUE(merged.has_value()) << c.name << ": " << error;
            EXPECT_EQ(*merged, c.merged) << c.name;
            continue;
        }
        EXPECT_FALSE(merged.has_value()) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

// Here the recording itself is at fault, and the message must carry the line of the option to
// blame.
TEST(RunRecording, RecordedOptionsThatCannotBeAreRefusedAtTheirLine) {
    struct Case {
        const char* name;
        std::vector<InputRecording::Option> options;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a place option", {{"--seed", "7", 2}, {"--report", "r.json", 3}}, "f:3: --report is not"},
        {"unknown", {{"--seed", "7", 2}, {"--warp", std::nullopt, 3}}, "f:3: the recorded options"},
        {"a bad value", {{"--seed", "0", 2}}, "f:2: the recorded options are refused: bad value"},
        {"twice", {{"--race", std::nullopt, 2}, {"--race", std::nullopt, 5}}, "f:5:"},
        {"a pairing", {{"--track-test", "20", 2}, {"--autoplay", std::nullopt, 6}}, "f:6:"},
        {"a need never met", {{"--nitro", "2", 4}, {"--seed", "3", 5}}, "f:4: the recorded"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(rushline::replayOptions({"--replay", "f"}, recorded(c.options), "f", error))
            << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    // A sound recording shows both sources arriving in one result: the race and the world come
    // from the recording, --headless and the file name from the replay's command line.
    std::string error;
    const auto good = rushline::replayOptions(
        {"--replay", "f", "--headless"},
        recorded({{"--race", std::nullopt, 2}, {"--world", "2", 3}}), "f", error);
    ASSERT_TRUE(good) << error;
    EXPECT_TRUE(good->race && good->headless);
    EXPECT_EQ(good->world, 2);
    EXPECT_EQ(good->replayFile, "f");
}

class RecordPairing : public ::testing::TestWithParam<testing_support::CommandLineCase> {};

// Parses no recording: these cases concern only which command lines are accepted.
TEST_P(RecordPairing, IsAcceptedOrRefusedWithTheReason) {
    testing_support::expectAcceptedOrRefused(GetParam());
}

// Each case ends with a piece of the expected refusal, or null where the command line is accepted.
// The lambda turns the case's name into part of the test's name, where GoogleTest allows no spaces
// and no duplicates, so these names are single words unlike those in the tables above.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordPairing,
    ::testing::Values(
        testing_support::CommandLineCase{
            "record", {"--headless", "--race", "--record", "a.rec"}, nullptr},
        testing_support::CommandLineCase{"replayInAWindow", {"--replay", "a.rec"}, nullptr},
        testing_support::CommandLineCase{"bothWays",
                                         {"--record", "a.rec", "--replay", "b.rec"},
                                         "--record and --replay cannot go together"},
        testing_support::CommandLineCase{
            "replayIntoAProfile", {"--replay", "a.rec", "--data-dir", "d"}, "leave out --data-dir"},
        testing_support::CommandLineCase{"emptyRecord", {"--record", ""}, "for --record"},
        testing_support::CommandLineCase{"emptyReplay", {"--replay", ""}, "for --replay"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
