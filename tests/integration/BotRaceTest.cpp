// --autoplay --race: the race bot drives one race without the menus. The good bot gets past the
// first checkpoint of the first world in two minutes, the report keeps the race's keys and
// names the level, the same seed gives the same race, and the novice never sounds the horn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/Process.h"

using nlohmann::json;
using testing_support::runCommand;

namespace {

class BotRace : public ::testing::Test {
  protected:
    BotRace() {
        dir = std::filesystem::temp_directory_path() /
              ("rl-bot-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    ~BotRace() override { std::filesystem::remove_all(dir); }

    json race(const std::string& level, int run = 0) {
        const std::string tag = level + std::to_string(run);
        const std::string report = (dir / (tag + ".json")).string();
        auto r =
            runCommand(std::string(RUSHLINE_EXE) + " --headless --seed 3 --autoplay --bot-level " +
                       level + " --race --world 0 --car 0 --seconds 120 --report " + report +
                       " --data-dir " + (dir / tag).string());
        EXPECT_EQ(r.status, 0) << r.out;
        std::ifstream in(report);
        json doc = json::parse(in, nullptr, false);
        EXPECT_FALSE(doc.is_discarded()) << r.out;
        return doc.is_discarded() ? json::object() : doc;
    }
    std::filesystem::path dir;
};

TEST_F(BotRace, TheGoodBotPassesACheckpointAndTheReportNamesItsLevel) {
    json doc = race("good");
    if (doc.empty()) return;
    for (const char* key : {"car", "checkpoints", "time_added", "top_speed_kmh", "lane_changes",
                            "health", "result", "distance", "traffic_spawned", "coins_collected",
                            "pickups", "nitro_times", "hits", "bot_level", "bot", "slipstreams"})
        EXPECT_TRUE(doc.contains(key)) << key;
    EXPECT_EQ(doc["bot_level"], "good");
    EXPECT_GE(doc["checkpoints"].get<int>(), 1) << doc.dump(2);
    EXPECT_EQ(doc["result"], "running") << "still racing after two minutes";
    EXPECT_GT(doc["health"].get<int>(), 0);
    EXPECT_GT(doc["lane_changes"].get<int>(), 10) << "it steers round the traffic";
    EXPECT_GT(doc["coins_collected"].get<int>(), 0);
    EXPECT_GT(doc["traffic_spawned"].get<int>(), 20) << "through traffic";
}

TEST_F(BotRace, TheSameSeedGivesTheSameRace) {
    json first = race("expert", 1);
    json second = race("expert", 2);
    if (first.empty() || second.empty()) return;
    // Everything but the time it took on this machine.
    first.erase("wall_seconds");
    second.erase("wall_seconds");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first["bot_level"], "expert");
}

TEST_F(BotRace, TheNoviceUsesNeitherHornNorFlash) {
    json novice = race("novice");
    if (novice.empty()) return;
    EXPECT_EQ(novice["bot_level"], "novice");
    EXPECT_EQ(novice["bot"]["horns"], 0);
    EXPECT_EQ(novice["bot"]["flashes"], 0);
    EXPECT_GT(novice["distance"].get<double>(), 1000) << "it drives all the same";
}

}  // namespace
