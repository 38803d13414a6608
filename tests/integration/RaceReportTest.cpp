#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/Process.h"

using nlohmann::json;
using testing_support::runCommand;

namespace {

class RaceReport : public ::testing::Test {
  protected:
    RaceReport() {
        // A parameterised test's name holds a slash: one folder per case, not a nested one.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir = std::filesystem::temp_directory_path() /
              ("rl-race-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::create_directories(dir);
    }
    ~RaceReport() override { std::filesystem::remove_all(dir); }

    json race(const std::string& extra, int world = 0) {
        const std::string report = (dir / "r.json").string();
        auto r = runCommand(std::string(RUSHLINE_EXE) + " --headless --seed 7 --race --world " +
                            std::to_string(world) + " " + extra + " --report " + report +
                            " --data-dir " + dir.string());
        EXPECT_EQ(r.status, 0) << r.out;
        std::ifstream in(report);
        json doc = json::parse(in, nullptr, false);
        EXPECT_FALSE(doc.is_discarded()) << r.out;
        if (doc.is_discarded()) return json::object();
        for (const char* key : {"car", "checkpoints", "time_added", "top_speed_kmh", "lane_changes",
                                "health", "result", "distance"})
            EXPECT_TRUE(doc.contains(key)) << key << "\n" << r.out;
        return doc;
    }
    std::filesystem::path dir;
};

TEST_F(RaceReport, GatesCloseEnoughKeepTheRunGoingAndEachPaysTime) {
    json doc = race("--car 0 --seconds 300 --gates-every 2000 --no-traffic");
    if (doc.empty()) return;
    EXPECT_EQ(doc["result"], "running");
    EXPECT_GT(doc["checkpoints"].get<int>(), 5);
    ASSERT_EQ(doc["time_added"].size(), doc["checkpoints"].get<size_t>());
    for (const json& t : doc["time_added"])
        EXPECT_GT(t.get<double>(), 0);
    EXPECT_EQ(doc["health"], 2) << "nothing on the road to hit";
    // The driving script weaves across the lanes the whole way.
    EXPECT_GT(doc["lane_changes"].get<int>(), 50);
    // Full throttle on an empty road: well over a hundred km/h, the distance to match.
    EXPECT_GT(doc["top_speed_kmh"].get<double>(), 150);
    EXPECT_GT(doc["distance"].get<double>(), 2000.0 * doc["checkpoints"].get<double>());
}

TEST_F(RaceReport, OnAnEmptyRoadWithoutGatesTheClockRunsOut) {
    json doc = race("--car 0 --seconds 300 --no-traffic");
    if (doc.empty()) return;
    EXPECT_EQ(doc["result"], "time");
    EXPECT_EQ(doc["checkpoints"], 0);
    EXPECT_TRUE(doc["time_added"].empty());
}

TEST_F(RaceReport, AFasterCarGoesFurtherInTheSameTime) {
    json slow = race("--car 0 --seconds 60 --gates-every 1500 --no-traffic");
    json fast = race("--car 8 --seconds 60 --gates-every 1500 --no-traffic");
    if (slow.empty() || fast.empty()) return;
    EXPECT_EQ(fast["car"], 8);
    EXPECT_GT(fast["top_speed_kmh"].get<double>(), slow["top_speed_kmh"].get<double>());
    EXPECT_GT(fast["distance"].get<double>(), slow["distance"].get<double>());
}

TEST_F(RaceReport, NitroChargesAreFiredByTheDrivingScript) {
    json none = race("--car 0 --seconds 70 --no-traffic");
    json three = race("--car 0 --seconds 70 --nitro 3 --no-traffic");
    if (none.empty() || three.empty()) return;
    EXPECT_TRUE(none["nitro_times"].empty());
    // The script presses nitro 20 s into the run and every 30 s after: two in 70 s.
    ASSERT_EQ(three["nitro_times"].size(), 2u);
    EXPECT_GT(three["nitro_times"][1].get<double>() - three["nitro_times"][0].get<double>(), 25);
}

// Five minutes on each world with the spawner placing everything: traffic, police and road
// works come and go through their pools, which hold enough from the start for a whole run.
// One case per world, so that the runs can go side by side.
class WorldRaceReport : public RaceReport, public ::testing::WithParamInterface<int> {};

TEST_P(WorldRaceReport, RacesThroughTrafficFromPoolsThatNeverGrow) {
    const int world = GetParam();
    json doc = race("--car 0 --seconds 300", world);
    if (doc.empty()) return;
    for (const char* key :
         {"traffic_spawned", "hits", "coins_collected", "pickups", "max_combo", "pool_sizes_start",
          "pool_sizes_end", "police_spawned", "police_rams", "roadworks", "barriers_hit"})
        ASSERT_TRUE(doc.contains(key)) << key;
    // Hundreds of vehicles pass in five minutes where a pool holds a few dozen.
    EXPECT_GT(doc["traffic_spawned"].get<int>(), 100);
    EXPECT_FALSE(doc["pool_sizes_start"].empty());
    EXPECT_EQ(doc["pool_sizes_start"], doc["pool_sizes_end"]);
    EXPECT_GT(doc["pool_sizes_start"].value("TrafficVehicle", 0), 0);
    EXPECT_GT(doc["pickups"].value("BonusCoin", 0) + doc["pickups"].value("BonusCoinSpecial", 0),
              0);
    EXPECT_GT(doc["coins_collected"].get<int>(), 0);
    EXPECT_GT(doc["distance"].get<double>(), 3000);
    if (world == 0) {
        EXPECT_GE(doc["checkpoints"].get<int>(), 1);
    }
    // The mountain pass is the police chase with road works; the others have neither.
    const bool chase = world == 2;
    EXPECT_EQ(doc["police_spawned"].get<int>() > 0, chase);
    EXPECT_EQ(doc["roadworks"].get<int>() > 0, chase);
    EXPECT_GT(doc["effects_played"].get<int>(), 0) << "pickup flashes at least";
    if (chase) {
        EXPECT_GT(doc["pool_sizes_start"].value("Police", 0), 0);
        EXPECT_GT(doc["pool_sizes_start"].value("RoadBlocker", 0), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, WorldRaceReport, ::testing::Range(0, 4));

// Every event the race's parts send in a run through traffic (the slipstream's, nitro's end,
// the headlight flash) finds its receiver.
TEST(RaceEvents, ARunThroughTrafficWithNitroLeavesNoEventUnanswered) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("rl-race-events-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto r = runCommand(std::string(RUSHLINE_EXE) +
                        " --headless --seed 7 --race --world 0 --car 0 --seconds 150 --nitro 3" +
                        " --data-dir " + dir.string());
    std::filesystem::remove_all(dir);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("has no receiver"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
}

TEST(RaceOptions, BadCombinationsAreUsageErrors) {
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--race --car 99", "car 99 does not exist"},
        {"--gates-every 100", "--gates-every needs --race"},
        {"--race --gates-every 0", "--gates-every"},
        {"--nitro 2", "--nitro needs --race"},
        {"--race --nitro 100", "--nitro"},
    };
    for (const Case& c : cases) {
        auto r = runCommand(std::string(RUSHLINE_EXE) + " --headless --frames 5 " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    }
}

}  // namespace
