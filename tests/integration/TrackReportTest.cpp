/*
 * Runs the game executable as a headless child process, has it write a JSON report and checks the
 * figures in it. The fixture gives each parameterised run its own directory, which serves as both
 * data directory and report location. Exit status, parsing and required keys are asserted first,
 * since the later checks read values from the parsed document. A separate test covers the
 * command-line error for an unknown world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/Process.h"

using nlohmann::json;
using testing_support::runCommand;

namespace {

// The directory name joins the process id and the world number, so runs in parallel don't
// overwrite each other's report.
class TrackReport : public ::testing::TestWithParam<int> {
  protected:
    TrackReport() {
        dir = std::filesystem::temp_directory_path() /
              ("rl-track-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
        std::filesystem::create_directories(dir);
    }
    ~TrackReport() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_P(TrackReport, TenMinutesAtAHundredUnitsBuildTheRoadFromFullPools) {
    const std::string report = (dir / "r.json").string();
    auto r = runCommand(
        std::string(RUSHLINE_EXE) + " --headless --seconds 600 --track-test 100 --world " +
        std::to_string(GetParam()) + " --report " + report + " --data-dir " + dir.string());
    ASSERT_EQ(r.status, 0) << r.out;
    std::ifstream in(report);
    // With exceptions turned off, a missing or malformed report gives a discarded value, and the
    // next assertion can print the child's output.
    json doc = json::parse(in, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << r.out;
    for (const char* key : {"distance", "blocks_instantiated_at_load", "blocks_instantiated_total",
                            "blocks_active_max", "ambience_changes", "frames"}) {
        ASSERT_TRUE(doc.contains(key)) << key;
    }
    // 600 seconds at 100 units per second make 60000, and the 36000 frames expected below mean 60
    // per second.
    EXPECT_NEAR(doc["distance"].get<double>(), 60000, 100);
    EXPECT_EQ(doc["frames"], 36000);
    EXPECT_GT(doc["ambience_changes"].get<int>(), 5);
    EXPECT_TRUE(doc["first_ambience_cycle_done"].get<bool>());
    EXPECT_EQ(doc["blocks_instantiated_after_first_cycle"], 0);
    EXPECT_GT(doc["blocks_active_max"].get<int>(), 3);
    EXPECT_LE(doc["blocks_active_max"].get<int>(), doc["blocks_instantiated_total"].get<int>());
    EXPECT_GE(doc["blocks_instantiated_total"].get<int>(),
              doc["blocks_instantiated_at_load"].get<int>());
}

INSTANTIATE_TEST_SUITE_P(Worlds, TrackReport, ::testing::Values(0, 3));

TEST(TrackReportOptions, AWorldThatDoesNotExistIsAUsageError) {
    auto r =
        runCommand(std::string(RUSHLINE_EXE) + " --headless --frames 5 --track-test 100 --world 9");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("world 9 does not exist"), std::string::npos) << r.out;
}

}  // namespace
