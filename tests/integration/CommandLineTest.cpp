/*
 * Checks the options from two sides: first in process, handing argument lists to parseCommandLine
 * and reading the error or the options it gives back, then from outside, starting the built
 * program through runCommand and reading its exit status and output. Two tables of cases drive the
 * in-process refusals and pairings. The tests of the program work on a folder of their own, which
 * is cleared before and after. Across them status 0 stands for a run that went through, 2 for one
 * refused with a reason, and 1 for a report that failed while being written.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "engine/time/Calendar.h"
#include "main/CommandLine.h"
#include "support/CommandLineCase.h"
#include "support/Process.h"

using rushline::parseCommandLine;
using testing_support::runCommand;

namespace {

// One command line that must be refused. The name becomes the last part of the test's name, so it
// has to be unique in the table and made of letters and digits; args starts with the first option,
// without the program's name.
struct BadArgs {
    const char* name;
    std::vector<std::string> args;
    // A piece of the message, not the whole of it. A piece such as "'abc' for --frames" ties down
    // both the value and the option, while a bare "--seconds" leaves the wording open.
    const char* mentions;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadArgs. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const BadArgs& a, std::ostream* os) {
    *os << a.name;
}

class BadCommandLine : public ::testing::TestWithParam<BadArgs> {};

TEST_P(BadCommandLine, IsRefusedWithAMessageNamingTheProblem) {
    auto r = parseCommandLine(GetParam().args);
    // Fatal on purpose: the next line dereferences the error, which is undefined when the optional
    // is empty.
    ASSERT_TRUE(r.error.has_value());
    EXPECT_NE(r.error->find(GetParam().mentions), std::string::npos) << *r.error;
}

// Many rows sit just past an edge. "12x" begins with a good number, so a parser that stops at the
// first bad character would take 12. 2147483648 is one more than a 32-bit int holds, 3.5e38 is
// above the largest float (about 3.4e38) and 1e309 above the largest double (about 1.8e308). 2100
// divides by 100 but not by 400, so it has no 29 February.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    ::testing::Values(
        BadArgs{"letters", {"--frames", "abc"}, "'abc' for --frames"},
        BadArgs{"zeroFrames", {"--frames", "0"}, "--frames"},
        BadArgs{"negativeFrames", {"--frames", "-5"}, "'-5'"},
        BadArgs{"trailingJunk", {"--frames", "12x"}, "'12x'"},
        BadArgs{"hugeFrames", {"--frames", "99999999999999999999999"}, "--frames"},
        BadArgs{"missingValue", {"--headless", "--seconds"}, "needs a value"},
        BadArgs{"negativeSeconds", {"--seconds", "-1"}, "--seconds"},
        BadArgs{"nanSeconds", {"--seconds", "nan"}, "--seconds"},
        BadArgs{"badSeed", {"--seed", "x1"}, "--seed"},
        BadArgs{"emptyDataDir", {"--data-dir", ""}, "--data-dir"},
        BadArgs{"emptyAudioOut", {"--headless", "--audio-out", ""}, "for --audio-out"},
        BadArgs{"unknown", {"--turbo"}, "unknown option '--turbo'"},
        BadArgs{"givenTwice", {"--frames", "5", "--frames", "6"}, "--frames is given twice"},
        BadArgs{"flagTwice", {"--headless", "--headless"}, "--headless is given twice"},
        // Numbers a float cannot hold are refused, not turned into infinity or 0.
        BadArgs{"speedBeyondFloat", {"--track-test", "1e39"}, "'1e39' for --track-test"},
        BadArgs{"speedRoundsToZero", {"--track-test", "1e-50"}, "'1e-50' for --track-test"},
        BadArgs{"speedNan", {"--track-test", "nan"}, "'nan' for --track-test"},
        BadArgs{"speedInf", {"--track-test", "inf"}, "'inf' for --track-test"},
        BadArgs{"speedInfinity", {"--track-test", "infinity"}, "'infinity'"},
        BadArgs{"gatesBeyondFloat",
                {"--race", "--gates-every", "3.5e38"},
                "'3.5e38' for --gates-every"},
        BadArgs{"gatesNan", {"--race", "--gates-every", "NaN"}, "'NaN' for --gates-every"},
        BadArgs{"secondsBeyondDouble", {"--seconds", "1e400"}, "'1e400' for --seconds"},
        BadArgs{"secondsInf", {"--seconds", "-inf"}, "'-inf' for --seconds"},
        BadArgs{"atBeyondDouble", {"--screenshot", "a.png", "--at", "1e309"}, "'1e309' for --at"},
        BadArgs{
            "benchBeyondInt", {"--bench-render", "2147483648"}, "'2147483648' for --bench-render"},
        // Dates: only real days, written in full.
        BadArgs{"dateNoDay", {"--date", "2026-12"}, "'2026-12' for --date"},
        BadArgs{"dateFebruary30", {"--date", "2026-02-30"}, "'2026-02-30' for --date"},
        BadArgs{"dateNotLeap", {"--date", "2100-02-29"}, "'2100-02-29' for --date"},
        BadArgs{"dateMonth13", {"--date", "2026-13-01"}, "'2026-13-01' for --date"},
        BadArgs{"dateYearZero", {"--date", "0000-01-01"}, "'0000-01-01' for --date"},
        BadArgs{"dateSigned", {"--date", "+026-01-01"}, "'+026-01-01' for --date"},
        BadArgs{"dateSlashes", {"--date", "2026/12/25"}, "'2026/12/25' for --date"},
        BadArgs{"unknownPage", {"--page", "cellar"}, "'cellar' for --page"},
        BadArgs{"unknownMode", {"--race", "--mode", "sideways"}, "'sideways' for --mode"},
        // Advert networks: a share of loads and a delay that exist.
        BadArgs{"adsFillAbove100", {"--ads-fill", "101"}, "'101' for --ads-fill"},
        BadArgs{"adsFillNegative", {"--ads-fill", "-1"}, "'-1' for --ads-fill"},
        BadArgs{"adsFillFraction", {"--ads-fill", "50.5"}, "'50.5' for --ads-fill"},
        BadArgs{"adsDelayNegative", {"--ads-delay", "-2"}, "'-2' for --ads-delay"},
        BadArgs{"adsDelayNan", {"--ads-delay", "nan"}, "'nan' for --ads-delay"},
        BadArgs{"adsDelayHuge", {"--ads-delay", "1e9"}, "'1e9' for --ads-delay"},
        BadArgs{"adsFillMissing", {"--ads-fill"}, "--ads-fill needs a value"},
        BadArgs{"adsOfflineTwice", {"--ads-offline", "--ads-offline"}, "given twice"},
        BadArgs{
            "unknownBotLevel", {"--autoplay", "--bot-level", "pro"}, "'pro' for --bot-level LEVEL"},
        BadArgs{"botLevelInCapitals", {"--autoplay", "--bot-level", "Good"}, "'Good'"},
        BadArgs{"emptyBotLevel", {"--autoplay", "--bot-level", ""}, "'' for --bot-level"}),
    [](const auto& info) { return std::string(info.param.name); });

// Which options go together: every rule of the parser's table, broken and kept.
using Pairing = testing_support::CommandLineCase;

// Holds no state; it exists to give the pairing cases a suite apart from the bad values. A row
// carries a name, the arguments, and either a piece of the expected message or nullptr where the
// options go together.
class OptionPairing : public ::testing::TestWithParam<Pairing> {};

TEST_P(OptionPairing, IsAcceptedOrRefusedWithTheReason) {
    testing_support::expectAcceptedOrRefused(GetParam());
}

// What counts is that an option was given, not its value: noNitroAlone and carAlone pass 0 and are
// still refused. The number after --bench-render may be left out, as benchCar does by going
// straight on to --car. The rows emptyRoadRace, emptyRoadBench and emptyRoadAlone show a rule with
// two ways to meet it. When a rule of the parser changes, both its broken and its kept row belong
// here.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionPairing,
    ::testing::Values(
        // Runs that go together.
        Pairing{"race",
                {"--headless", "--race", "--world", "2", "--car", "3", "--gates-every", "900",
                 "--nitro", "3", "--report", "r.json"},
                nullptr},
        Pairing{"trackTest",
                {"--headless", "--track-test", "100", "--world", "1", "--seconds", "600"},
                nullptr},
        Pairing{"trackTestInAWindow", {"--track-test", "100", "--world", "1"}, nullptr},
        Pairing{"trackTestShot",
                {"--track-test", "100", "--screenshot", "a.png", "--at", "8"},
                nullptr},
        Pairing{"raceShot",
                {"--race", "--car", "1", "--nitro", "3", "--screenshot", "a.png", "--at", "5",
                 "--seconds", "9"},
                nullptr},
        Pairing{"benchRace",
                {"--bench-render", "10", "--race", "--world", "1", "--car", "2", "--gates-every",
                 "500"},
                nullptr},
        Pairing{"benchCar", {"--bench-render", "--car", "2", "--world", "3"}, nullptr},
        Pairing{"plain",
                {"--frames", "60", "--seconds", "2", "--seed", "4", "--report", "r.json"},
                nullptr},
        // One run at a time.
        Pairing{"trackTestAndRace",
                {"--race", "--track-test", "100"},
                "--track-test and --race cannot go together"},
        Pairing{"trackTestAndBench",
                {"--track-test", "100", "--bench-render"},
                "--track-test and --bench-render cannot go together"},
        Pairing{"trackTestCar",
                {"--headless", "--track-test", "100", "--car", "1"},
                "cannot go with --car"},
        // Options of a run without the run.
        Pairing{"gatesAlone", {"--gates-every", "100"}, "--gates-every needs --race"},
        Pairing{"gatesOfTrackTest",
                {"--track-test", "100", "--gates-every", "100"},
                "--gates-every needs --race"},
        Pairing{"gatesOfBench",
                {"--bench-render", "--gates-every", "100"},
                "--gates-every needs --race"},
        Pairing{"nitroAlone", {"--nitro", "2"}, "--nitro needs --race"},
        Pairing{"emptyRoadAlone", {"--no-traffic"}, "--no-traffic needs --race or --bench-render"},
        Pairing{"emptyRoadOfTrackTest",
                {"--track-test", "100", "--no-traffic"},
                "--no-traffic needs --race or --bench-render"},
        Pairing{"emptyRoadRace", {"--headless", "--race", "--no-traffic"}, nullptr},
        Pairing{"audioOutHeadless", {"--headless", "--race", "--audio-out", "a.wav"}, nullptr},
        Pairing{"audioOutInAWindow",
                {"--race", "--audio-out", "a.wav"},
                "--audio-out needs --headless"},
        Pairing{"emptyRoadBench", {"--bench-render", "10", "--no-traffic"}, nullptr},
        Pairing{"noNitroAlone", {"--nitro", "0"}, "--nitro needs --race"},
        Pairing{"carAlone",
                {"--headless", "--car", "0"},
                "--car needs --race, --bench-render or --page"},
        Pairing{"pageShot",
                {"--page", "garage", "--car", "4", "--screenshot", "a.png", "--at", "3"},
                nullptr},
        Pairing{"pageAlone", {"--page", "map"}, "--page needs --screenshot"},
        Pairing{
            "policeAtNight", {"--headless", "--race", "--world", "3", "--mode", "police"}, nullptr},
        Pairing{"modeAlone", {"--headless", "--mode", "twoway"}, "--mode needs --race"},
        Pairing{"pageOfARace",
                {"--page", "map", "--race", "--screenshot", "a.png", "--at", "3"},
                "--page opens a page of the menus"},
        Pairing{"pageOfAutoplay",
                {"--page", "map", "--autoplay", "--screenshot", "a.png", "--at", "3"},
                "--page opens a page of the menus"},
        Pairing{
            "worldAlone", {"--world", "1"}, "--world needs --race, --track-test or --bench-render"},
        Pairing{"worldOfMenusShot",
                {"--world", "1", "--screenshot", "a.png", "--at", "1"},
                "--world needs"},
        // Pictures and benchmarks are drawn in a window.
        Pairing{"atAlone", {"--at", "5"}, "--at needs --screenshot"},
        Pairing{"shotWithoutAt", {"--race", "--screenshot", "a.png"}, "needs --at"},
        Pairing{"shotHeadless",
                {"--headless", "--race", "--screenshot", "a.png", "--at", "1"},
                "cannot go with --headless"},
        Pairing{"benchHeadless", {"--headless", "--bench-render"}, "cannot go with --headless"},
        Pairing{"benchAndShot",
                {"--bench-render", "--screenshot", "a.png", "--at", "1"},
                "cannot go together"},
        Pairing{"benchSeconds",
                {"--bench-render", "--seconds", "10"},
                "leave out --frames and --seconds"},
        // The bot plays the menus and races, or one race.
        Pairing{"botRace",
                {"--headless", "--autoplay", "--bot-level", "expert", "--race", "--world", "3",
                 "--car", "2", "--seconds", "600"},
                nullptr},
        Pairing{"botMenus",
                {"--headless", "--autoplay", "--bot-level", "novice", "--runs", "3"},
                nullptr},
        Pairing{
            "botLevelAlone", {"--headless", "--bot-level", "good"}, "--bot-level needs --autoplay"},
        Pairing{"botLevelOfScriptedRace",
                {"--headless", "--race", "--bot-level", "good"},
                "--bot-level needs --autoplay"},
        Pairing{"runsOfOneRace",
                {"--headless", "--autoplay", "--race", "--runs", "2"},
                "--runs counts runs through the menus and cannot go with --race"},
        Pairing{"botTrackTest",
                {"--autoplay", "--track-test", "100"},
                "--autoplay plays the game and cannot go with --track-test"},
        Pairing{"startBench", {"--bench-start", "--data-dir", "/tmp/x"}, nullptr},
        Pairing{"startBenchHeadless",
                {"--bench-start", "--headless"},
                "--bench-start times the start in a window"},
        Pairing{"startBenchRace", {"--bench-start", "--race"}, "stops at the landing page"},
        Pairing{"startBenchAutoplay", {"--autoplay", "--bench-start"}, "stops at the landing page"},
        Pairing{
            "startBenchRender", {"--bench-start", "--bench-render"}, "stops at the landing page"},
        Pairing{
            "startBenchFrames", {"--bench-start", "--frames", "10"}, "stops at the landing page"},
        Pairing{"startBenchShot",
                {"--bench-start", "--screenshot", "a.png", "--at", "1"},
                "stops at the landing page"}),
    [](const auto& info) { return std::string(info.param.name); });

// All the values go in on one command line, so an option that swallowed its neighbour's value
// would show up here as well.
TEST(CommandLine, GoodValuesAreTaken) {
    auto r = parseCommandLine({"--headless", "--frames", "600", "--seconds", "2.5", "--seed", "77",
                               "--data-dir", "/tmp/x"});
    ASSERT_FALSE(r.error.has_value());
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 600u);
    EXPECT_DOUBLE_EQ(r.options.seconds, 2.5);
    EXPECT_EQ(r.options.seed, 77u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
}

// A value that was not given has to be told apart from a given 0, because 0 is a valid fill. Hence
// -1 stands for unset, and the second half passes 0 and expects it to come back as 0.
TEST(CommandLine, TheAdvertOptionsAreTakenAndLeftUnsetWhenNotGiven) {
    auto none = parseCommandLine({"--headless"});
    ASSERT_FALSE(none.error.has_value());
    EXPECT_EQ(none.options.adsFill, -1);
    // Any negative delay will do as the unset mark, since the parser refuses a negative one from
    // the user (see adsDelayNegative).
    EXPECT_LT(none.options.adsDelay, 0);
    EXPECT_FALSE(none.options.adsOffline);
    auto r = parseCommandLine({"--headless", "--ads-fill", "0", "--ads-delay", "2.5",
                               "--ads-offline", "--ads-settings", "ads.json"});
    // The streamed part is evaluated only when the assertion fails, that is when there is an error
    // to dereference.
    ASSERT_FALSE(r.error.has_value()) << *r.error;
    EXPECT_EQ(r.options.adsFill, 0);
    EXPECT_DOUBLE_EQ(r.options.adsDelay, 2.5);
    EXPECT_TRUE(r.options.adsOffline);
    EXPECT_EQ(r.options.adsSettingsFile, "ads.json");
    // The two advert pages are taken by --page like the menu pages. They come with --screenshot
    // and --at because --page is refused without a picture, and a picture without a time.
    for (const char* page : {"interstitial", "rewarded"}) {
        auto shot = parseCommandLine({"--page", page, "--screenshot", "a.png", "--at", "6"});
        EXPECT_FALSE(shot.error.has_value()) << page;
    }
}

TEST(CommandLine, EveryBotLevelIsTakenAndGoodIsTheDefault) {
    // No --bot-level here, so this reads the default. The level names are matched with their case:
    // "Good" is among the refused values above.
    EXPECT_EQ(parseCommandLine({"--autoplay"}).options.botLevel, "good");
    for (const char* level : {"novice", "good", "expert"}) {
        auto r = parseCommandLine({"--autoplay", "--race", "--bot-level", level});
        ASSERT_FALSE(r.error.has_value()) << level << ": " << *r.error;
        EXPECT_EQ(r.options.botLevel, level);
    }
}

// The expected values are written as Unix seconds, which can be checked by hand: 2000-02-29 is
// 11016 days after 1970-01-01, and 11016 * 86400 = 951782400. The last two cases are 604800
// seconds apart, the seven days from 25 December to 1 January.
TEST(CommandLine, ADateIsTheMidnightOfThatUtcDay) {
    struct Case {
        const char* text;
        int64_t unixSeconds;
    };
    // Leap days of a century that has one, and the ends of the range.
    for (const Case& c : {Case{"1970-01-01", 0}, Case{"2000-02-29", 951782400},
                          Case{"2026-12-25", 1798156800}, Case{"2027-01-01", 1798761600}}) {
        auto r = parseCommandLine({"--headless", "--date", c.text});
        ASSERT_FALSE(r.error.has_value()) << c.text;
        // Calendar ticks start at 0001-01-01, not 1970, so the Unix seconds are scaled to ticks
        // and then moved up by the ticks of the Unix epoch. For 1970-01-01 the product is 0 and
        // the epoch offset alone remains.
        EXPECT_EQ(r.options.dateTicks, engine::Calendar::kUnixEpochTicks +
                                           c.unixSeconds * engine::Calendar::kTicksPerSecond)
            << c.text;
    }
    // A valid date can therefore give 0, and code that calls parseDate must not take 0 for a
    // failure.
    EXPECT_EQ(engine::Calendar::parseDate("0001-01-01"), 0) << "the first day is tick 0";
    // The last day that four digits of year can name. A tick count that overflowed into the
    // negative would fail here.
    EXPECT_GT(engine::Calendar::parseDate("9999-12-31"), 0);
}

TEST(CommandLine, UsageListsEveryOption) {
    const std::string u = rushline::usage();
    // This list is kept by hand, so a new option is checked for only once it is added here.
    for (const char* o :
         {"--headless", "--frames", "--seconds", "--seed", "--data-dir", "--ads-fill",
          "--ads-delay", "--ads-offline", "--ads-settings", "--help"}) {
        EXPECT_NE(u.find(o), std::string::npos) << o;
    }
}

// Gives each test a path of its own for the program's data, reports and broken input. The process
// id and the test's name are both part of it, so tests running side by side in separate processes
// do not share files.
class Executable : public ::testing::Test {
  protected:
    Executable() {
        dir = std::filesystem::temp_directory_path() /
              ("rl-exe-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left, but does not create the
        // folder. Tests that write into it themselves must call create_directories first; the
        // others pass a path that does not exist yet.
        std::filesystem::remove_all(dir);
    }
    // Runs after a fatal assertion too, since that merely returns from the test's body.
    ~Executable() override { std::filesystem::remove_all(dir); }
    // Builds the command line without starting it, so a caller can put something in front, as the
    // timeout below does, before handing it to runCommand.
    std::string run(const std::string& args) { return std::string(RUSHLINE_EXE) + " " + args; }
    std::filesystem::path dir;
};

TEST_F(Executable, HeadlessRunOfSixHundredFramesPrintsOneSummaryLine) {
    auto r = runCommand(run("--headless --frames 600 --seed 5 --data-dir " + dir.string()));
    ASSERT_EQ(r.status, 0) << r.out;
    std::smatch m;
    // The groups are frames, simulated seconds and wall seconds. The wall time has to be there but
    // is not compared, as it depends on the machine.
    std::regex line(R"(frames (\d+), simulated ([0-9.]+) s, wall ([0-9.]+) s)");
    ASSERT_TRUE(std::regex_search(r.out, m, line)) << r.out;
    EXPECT_EQ(m[1].str(), "600");
    // Headless time moves on by a fixed sixtieth of a second a frame: 600 / 60 = 10 seconds.
    EXPECT_NEAR(std::stod(m[2].str()), 10.0, 1e-6);
}

TEST_F(Executable, HeadlessRunBySecondsStopsAtTheSimulatedTime) {
    auto r = runCommand(run("--headless --seconds 2 --data-dir " + dir.string()));
    ASSERT_EQ(r.status, 0) << r.out;
    // The same step the other way round: 2 * 60 = 120 frames. The time is printed with three
    // decimals, so the text can be compared as it is.
    EXPECT_NE(r.out.find("frames 120, simulated 2.000 s"), std::string::npos) << r.out;
}

TEST_F(Executable, BadValuesPrintUsageAndExitWithTwo) {
    auto r = runCommand(run("--headless --frames abc"));
    // The same refusal as in the table above, seen from the shell: the reason and the usage text
    // both reach the output, and the status tells a script that the command line was at fault.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("bad value 'abc' for --frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Usage: rushline"), std::string::npos) << r.out;
}

TEST_F(Executable, AnUnknownBotLevelIsAUsageErrorNamingIt) {
    auto r =
        runCommand(run("--headless --autoplay --race --bot-level wizard --seconds 5 --report " +
                       (dir / "r.json").string() + " --data-dir " + dir.string()));
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("bad value 'wizard' for --bot-level"), std::string::npos) << r.out;
    // The message also has to offer the levels that would have been accepted.
    EXPECT_NE(r.out.find("novice, good, expert"), std::string::npos) << r.out;
    // No report means the refusal came before the race. This holds as well when the folder itself
    // was not made.
    EXPECT_FALSE(std::filesystem::exists(dir / "r.json"));
}

TEST_F(Executable, ABrokenConfigurationIsReportedWithFileAndFieldAndExitsWithTwo) {
    std::filesystem::create_directories(dir);
    const std::string broken = (dir / "broken.json").string();
    {
        // Starts from the game's own configuration and spoils one field, so that this field is the
        // one reason for the refusal.
        std::ifstream in(std::string(RL_ASSET_DIR) + "/gamesetup.json");
        nlohmann::json doc = nlohmann::json::parse(in);
        // Index 1 and the field's name must agree with the path "worldInfo[1].laneCount" looked
        // for below.
        doc["worldInfo"][1]["laneCount"] = 1;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the program reads it.
        std::ofstream(broken) << doc.dump(2);
    }
    auto r =
        runCommand(run("--headless --frames 5 --config " + broken + " --data-dir " + dir.string()));
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(broken), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("worldInfo[1].laneCount"), std::string::npos) << r.out;
    // The summary line begins with "frames 5"; its absence shows that no run took place.
    EXPECT_EQ(r.out.find("frames 5"), std::string::npos) << r.out;

    // A file that is not there ends the same way as one with a bad field: status 2 and its name in
    // the message.
    auto missing =
        runCommand(run("--headless --frames 5 --config " + (dir / "nope.json").string()));
    EXPECT_EQ(missing.status, 2) << missing.out;
    EXPECT_NE(missing.out.find("nope.json"), std::string::npos) << missing.out;
}

// Advert settings are treated more gently than --config: a fault in them is reported, but the run
// still ends with status 0 and its summary line.
TEST_F(Executable, ABrokenAdvertSettingsFileIsNamedWithItsFieldAndTheRunGoesOnWithDefaults) {
    std::filesystem::create_directories(dir);
    const std::string ads = (dir / "ads.json").string();
    // Valid JSON with text where a number belongs, so the complaint can name the exact field.
    std::ofstream(ads) << R"({"networks": {"Tavix": {"fill_percent": "lots"}}})";
    auto r = runCommand(
        run("--headless --frames 5 --ads-settings " + ads + " --data-dir " + dir.string()));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(ads + ": field \"networks.Tavix.fill_percent\""), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("frames 5"), std::string::npos) << r.out;
    // Opening the stream truncates the file, so nothing of the first text remains. This one does
    // not parse at all, and with no field to name the message speaks of the file as a whole.
    std::ofstream(ads) << "{ not json";
    auto garbled = runCommand(
        run("--headless --frames 5 --ads-settings " + ads + " --data-dir " + dir.string()));
    EXPECT_EQ(garbled.status, 0) << garbled.out;
    EXPECT_NE(garbled.out.find(ads + ": not a JSON object"), std::string::npos) << garbled.out;
}

// A broken pairing rule has to end like a bad value does: status 2, the reason, the usage text,
// and no report left behind.
TEST_F(Executable, OptionsThatCannotGoTogetherAreUsageErrors) {
    auto r = runCommand(run("--headless --race --track-test 100 --seconds 5 --report " +
                            (dir / "r.json").string() + " --data-dir " + dir.string()));
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("--track-test and --race cannot go together"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Usage: rushline"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "r.json"));
}

TEST_F(Executable, AReportThatCannotBeWrittenIsRefusedBeforeTheRun) {
    std::filesystem::create_directories(dir);
    // Two ways for a report path to be useless: its parent folders are missing, or it names a
    // folder.
    for (const std::string& report : {(dir / "no" / "such" / "r.json").string(), dir.string()}) {
        // The data goes into a subfolder because the second case uses dir itself as the report
        // path.
        auto r = runCommand(run("--headless --frames 5 --report " + report + " --data-dir " +
                                (dir / "data").string()));
        EXPECT_EQ(r.status, 2) << report << "\n" << r.out;
        EXPECT_NE(r.out.find("cannot write the report to " + report), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("frames 5"), std::string::npos) << "the run went ahead\n" << r.out;
    }
}

TEST_F(Executable, AudioOutWritesAWavFileOfTheRunsLength) {
    std::filesystem::create_directories(dir);
    const std::filesystem::path wav = dir / "run.wav";
    auto r = runCommand(
        run("--headless --seconds 2 --audio-out " + wav.string() + " --data-dir " + dir.string()));
    ASSERT_EQ(r.status, 0) << r.out;
    std::ifstream in(wav, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    // Fatal, because the lines below index up to byte 43 and would read past the end of a shorter
    // file.
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The size of the sample data, low byte first, stands in the last four bytes of the 44-byte
    // header. The top byte is widened to unsigned before the shift, as it could otherwise reach
    // the sign bit of an int. For 352800 bytes the file holds 20 62 05 00 in hex.
    const uint32_t dataBytes = b[40] | b[41] << 8 | b[42] << 16 | uint32_t(b[43]) << 24;
    // A frame is two channels of two bytes, so 352800 / 4 = 88200 frames, which is 2 * 44100. The
    // tolerance allows for two frames of rounding.
    EXPECT_NEAR(dataBytes / 4.0, 2 * 44100.0, 2.0);  // stereo 16-bit frames for two seconds
    // Nothing may follow the samples, and the size in the header has to match what was really
    // written.
    EXPECT_EQ(b.size(), 44u + dataBytes);
}

TEST_F(Executable, AnAudioOutThatCannotBeWrittenIsReportedAndExitsWithTwo) {
    const std::string wav = (dir / "no" / "such" / "run.wav").string();
    auto r =
        runCommand(run("--headless --frames 5 --audio-out " + wav + " --data-dir " + dir.string()));
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("cannot write audio file \"" + wav + "\""), std::string::npos) << r.out;
    // The comma ties the search to the summary line, which reads "frames 5, simulated ...".
    EXPECT_EQ(r.out.find("frames 5,"), std::string::npos) << r.out;
}

// /dev/full opens like any file but fails on writing for lack of space. It thus gets past the
// check made before the run, and the failure comes when the report is written: status 1, where a
// path refused beforehand gives 2.
TEST_F(Executable, AReportWhoseWriteFailsExitsWithOne) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    auto r = runCommand(run("--headless --frames 5 --report /dev/full --data-dir " + dir.string()));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("cannot write the report to /dev/full"), std::string::npos) << r.out;
    // The summary line is held back when the report is lost, so a script cannot mistake the output
    // for that of a good run.
    EXPECT_EQ(r.out.find("frames 5,"), std::string::npos) << r.out;
}

// What --config names may be no file of text at all; each ends at once with the reason, exit 2.
// (The timeout only bounds a regression: before, /dev/zero grew without end and a pipe hung.)
TEST_F(Executable, AConfigurationThatIsNoRegularFileIsRefusedWithTheReason) {
    std::filesystem::create_directories(dir);
    const std::string fifo = (dir / "pipe.json").string();
    // Opening a pipe for reading blocks until somebody opens it for writing, and nobody does here.
    // The program therefore has to look at the kind of file before it opens it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    // The first three are told by their kind. /proc/self/mem passes for a regular file, but
    // reading it from address 0 fails, which brings out the reason for a failed read.
    const std::vector<Case> cases = {
        {"/dev/zero", "it is a device, not a regular file"},
        {fifo, "it is a pipe, not a regular file"},
        {dir.string(), "it is a folder"},
        {"/proc/self/mem", "reading it failed: Input/output error"},
    };
    for (const Case& c : cases) {
        // Adds the path to any failure below, as the cases share the same assertions.
        SCOPED_TRACE(c.path);
        // If the time runs out, timeout ends the program and returns a status of its own, 124, so
        // the check for 2 fails instead of the test hanging.
        auto r = runCommand("timeout 60 " + run("--headless --frames 5 --config " + c.path +
                                                " --data-dir " + (dir / "data").string()));
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(c.path + ": cannot be read: " + c.reason), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("frames 5"), std::string::npos) << r.out;
    }
}

TEST_F(Executable, HelpListsTheOptionsAndSucceeds) {
    auto r = runCommand(run("--help"));
    // Asking for help is no error: the options are listed as after a bad command line, but the
    // status is 0.
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--data-dir DIR"), std::string::npos) << r.out;
}

}  // namespace
