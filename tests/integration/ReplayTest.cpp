// Runs repeat: two headless runs with the same seed write the same report byte for byte, and a
// run recorded with --record plays again with --replay to the same report, its inputs taken
// from the recording alone; a file that is no recording of this game, or a replay that asks
// for another run, is refused with the file and the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"

using testing_support::runCommand;

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Replay : public ::testing::Test {
  protected:
    Replay() {
        dir = fs::temp_directory_path() /
              ("rl-replay-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Replay() override { fs::remove_all(dir); }

    // Runs the game headless with `args`, each run in a data folder of its own; the report's
    // text, empty when the run failed.
    std::string run(const std::string& args) {
        const fs::path report = dir / ("r" + std::to_string(++runs) + ".json");
        const fs::path data = dir / ("data" + std::to_string(runs));
        fs::create_directories(data);
        auto r = runCommand(std::string(RUSHLINE_EXE) + " --headless " + args + " --report " +
                            report.string() + " --data-dir " + data.string());
        EXPECT_EQ(r.status, 0) << args << "\n" << r.out.substr(0, 2000);
        return r.status == 0 ? slurp(report) : std::string{};
    }
    std::string replay(const fs::path& recording, const std::string& extra = "") {
        const fs::path report = dir / ("r" + std::to_string(++runs) + ".json");
        auto r = runCommand(std::string(RUSHLINE_EXE) + " --headless --replay " +
                            recording.string() + " " + extra + " --report " + report.string());
        EXPECT_EQ(r.status, 0) << r.out.substr(0, 2000);
        return r.status == 0 ? slurp(report) : std::string{};
    }
    fs::path dir;
    int runs = 0;
};

struct RunCase {
    const char* name;
    std::string args;
};

// Short runs of each kind: a race in traffic steered by the lookahead driver, the driving
// script's weave on an empty road, and the menus, a race and the results played by the pilot.
const std::vector<RunCase>& runCases() {
    static const std::vector<RunCase> cases = {
        {"race in traffic", "--seed 7 --race --world 0 --car 0 --seconds 40 --nitro 1"},
        {"weave on an empty road", "--seed 3 --race --world 1 --car 2 --seconds 30 --no-traffic"},
        {"autoplay", "--seed 5 --autoplay --runs 1 --date 2026-12-25 --seconds 100"},
    };
    return cases;
}

TEST_F(Replay, TheSameSeedGivesTheSameReportAndARecordedRunReplaysToIt) {
    for (const RunCase& c : runCases()) {
        const fs::path recording = dir / "run.rec";
        const std::string recorded = run(c.args + " --record " + recording.string());
        ASSERT_FALSE(recorded.empty()) << c.name;
        EXPECT_EQ(run(c.args), recorded) << c.name << ": a second run with the same seed";
        EXPECT_EQ(recorded.find("wall"), std::string::npos)
            << c.name << ": the wall clock has no place in a report that repeats";
        const std::string text = slurp(recording);
        EXPECT_EQ(text.rfind("rushline-inputs 1\n", 0), 0u) << c.name;
        EXPECT_NE(text.find(" key "), std::string::npos) << c.name << ": no keys recorded";
        EXPECT_EQ(replay(recording), recorded) << c.name << ": the replay";
    }
    // The comparison sees a difference where there is one.
    EXPECT_NE(run("--seed 8 --race --world 0 --car 0 --seconds 40 --nitro 1"),
              run(runCases()[0].args));
}

TEST_F(Replay, TheReplayPlaysTheRecordedKeysInPlaceOfTheDriversOwn) {
    const fs::path recording = dir / "run.rec";
    const std::string recorded = run(runCases()[1].args + " --record " + recording.string());
    ASSERT_FALSE(recorded.empty());
    // The same recording without its steering: the car goes straight, whatever the script
    // driving it in the replay would have pressed.
    std::istringstream lines(slurp(recording));
    std::ofstream straight(dir / "straight.rec");
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" key Left ") == std::string::npos &&
            line.find(" key Right ") == std::string::npos)
            straight << line << '\n';
    }
    straight.close();
    const std::string replayed = replay(dir / "straight.rec");
    ASSERT_FALSE(replayed.empty());
    EXPECT_NE(replayed, recorded);
    EXPECT_NE(replayed.find("\"lane_changes\": 0,"), std::string::npos) << replayed;
}

TEST_F(Replay, ARecordingFixesTheSeedAndTheDateItWasNotGiven) {
    const fs::path recording = dir / "run.rec";
    const std::string recorded =
        run("--race --world 0 --car 0 --seconds 20 --record " + recording.string());
    ASSERT_FALSE(recorded.empty());
    const std::string text = slurp(recording);
    EXPECT_NE(text.find("\noption --seed "), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("\noption --date "), std::string::npos) << text.substr(0, 400);
    EXPECT_EQ(replay(recording), recorded);
}

TEST_F(Replay, AReplayStartsFromTheRecordedProfileAndLeavesThePlayersAlone) {
    const std::string args = runCases()[2].args;
    // The first run spends and earns: the second starts from another profile.
    const fs::path data = dir / "player";
    fs::create_directories(data);
    const fs::path recording = dir / "second.rec";
    const std::string base = std::string(RUSHLINE_EXE) + " --headless " + args + " --data-dir " +
                             data.string() + " --report " + (dir / "second.json").string();
    ASSERT_EQ(runCommand(base).status, 0);
    const std::string first = slurp(dir / "second.json");
    ASSERT_EQ(runCommand(base + " --record " + recording.string()).status, 0);
    const std::string second = slurp(dir / "second.json");
    EXPECT_NE(second, first) << "the first run's profile plays another run";
    const std::string profile = slurp(data / "prefs.json");
    EXPECT_EQ(replay(recording), second);
    EXPECT_EQ(slurp(data / "prefs.json"), profile);
}

struct Refusal {
    const char* name;
    std::string file;   // the recording's text; empty: the good one
    std::string extra;  // more of the replay's command line
    std::string says;   // in the message, after the file's name
};

TEST_F(Replay, WhatCannotBeReplayedIsRefusedWithTheFileAndTheLine) {
    const fs::path good = dir / "good.rec";
    ASSERT_FALSE(
        run("--seed 7 --race --world 0 --car 0 --seconds 5 --record " + good.string()).empty());
    const std::string text = slurp(good);
    const std::string afterFirst = text.substr(text.find('\n') + 1);
    const std::vector<Refusal> cases = {
        {"another version", "rushline-inputs 2\n" + afterFirst, "", ":1: recorded in version 2"},
        {"older version", "rushline-inputs 0\n" + afterFirst, "", ":1: recorded in version 0"},
        {"not a recording", "{\"frames\": 3}\n", "", ":1: not a rushline input recording"},
        {"binary garbage",
         std::string("\x7f"
                     "ELF\x02\x01\x00\x00",
                     8),
         "", ":1: not a rushline"},
        {"cut short", text.substr(0, text.rfind("end ")), "", "without its end line"},
        {"damaged line", text.substr(0, text.rfind("end ")) + "12 key Sideways 1\nend 300\n", "",
         "damaged \"key\" line"},
        {"option the game lacks", "rushline-inputs 1\noption --turbo\nclock real\nend 1\n", "",
         ":2: the recorded options are refused: unknown option '--turbo'"},
        {"options that cannot go together",
         "rushline-inputs 1\noption --track-test 20\noption --autoplay\nclock real\nend 1\n", "",
         ":3: the recorded options are refused: --autoplay plays"},
        {"an option no recording keeps",
         "rushline-inputs 1\noption --report x.json\nclock real\nend 1\n", "",
         ":2: --report is not an option a recording keeps"},
        {"another seed", "", "--seed 9", ":2: the recording was made with --seed 7"},
        {"another run mode", "", "--autoplay", ": the recording was made without --autoplay"},
        {"another length", "", "--seconds 60", "the command line asks for --seconds 60"},
        {"a data folder", "", "--data-dir " + dir.string(), "leave out --data-dir"},
        {"missing file", "-", "", ": cannot read the recording"},
    };
    for (const Refusal& c : cases) {
        fs::path file = good;
        if (c.file == "-") {
            file = dir / "nowhere.rec";
        } else if (!c.file.empty()) {
            file = dir / "case.rec";
            std::ofstream(file, std::ios::binary) << c.file;
        }
        auto r = runCommand(std::string(RUSHLINE_EXE) + " --headless --replay " + file.string() +
                            " " + c.extra);
        EXPECT_EQ(r.status, 2) << c.name << "\n" << r.out.substr(0, 1000);
        const bool namesFile =
            r.out.find(file.string()) != std::string::npos || c.says == "leave out --data-dir";
        EXPECT_TRUE(namesFile) << c.name << ": " << r.out.substr(0, 400);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << ": " << r.out.substr(0, 400);
    }
    // Saying again what the recording says is no conflict.
    EXPECT_FALSE(replay(good, "--seed 7 --race").empty());
}

}  // namespace
