// --autoplay: a simple player goes from the landing page through the menus into a race, out
// through the results and back, as often as asked; the report lists the pages and the runs,
// and the profile keeps what the results credited.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/Process.h"

using nlohmann::json;
using testing_support::runCommand;

namespace {

class AutoplayReport : public ::testing::Test {
  protected:
    AutoplayReport() {
        dir = std::filesystem::temp_directory_path() /
              ("rl-autoplay-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    ~AutoplayReport() override { std::filesystem::remove_all(dir); }

    json autoplay(int runs) {
        const std::string report = (dir / "r.json").string();
        auto r = runCommand(std::string(RUSHLINE_EXE) + " --headless --seed 7 --autoplay --runs " +
                            std::to_string(runs) + " --seconds 3000 --report " + report +
                            " --data-dir " + dir.string());
        EXPECT_EQ(r.status, 0) << r.out;
        std::ifstream in(report);
        json doc = json::parse(in, nullptr, false);
        EXPECT_FALSE(doc.is_discarded()) << r.out;
        if (doc.is_discarded()) return json::object();
        for (const char* key : {"pages", "runs", "profile_coins"})
            EXPECT_TRUE(doc.contains(key)) << key << "\n" << r.out;
        return doc;
    }
    std::filesystem::path dir;
};

TEST_F(AutoplayReport, EachRunGoesThroughTheMenusAndTheProfileKeepsTheCredit) {
    json doc = autoplay(2);
    if (doc.empty()) return;
    ASSERT_EQ(doc["runs"].size(), 2u) << doc.dump(2);
    const std::vector<std::string> loop = {"LandingPage", "Garage", "GameMode", "Map",
                                           "BuyBooster",  "InGame", "Results"};
    std::vector<std::string> pages = doc["pages"].get<std::vector<std::string>>();
    // A fresh profile is greeted once by the daily bonus (the player closes it), then the loop
    // twice, in order, and the landing page at the end.
    std::vector<std::string> expected = {"DailyBonus"};
    for (int i = 0; i < 2; ++i)
        expected.insert(expected.end(), loop.begin(), loop.end());
    expected.push_back("LandingPage");
    EXPECT_EQ(pages, expected);
    for (const json& run : doc["runs"]) {
        EXPECT_TRUE(run["result"] == "time" || run["result"] == "health") << run.dump();
        EXPECT_GT(run["distance"].get<int>(), 500) << "the player drove";
        // The results credit the coins the run collected, and the mission's reward when done.
        const int reward = run["mission"]["done"].get<bool>() ? 1 : 0;
        EXPECT_GE(run["coins_credited"].get<int>(), run["coins_collected"].get<int>());
        if (!reward) {
            EXPECT_EQ(run["coins_credited"], run["coins_collected"]);
        }
        EXPECT_EQ(run["xp_credited"], run["distance"].get<int>() / 100);
        EXPECT_FALSE(run["mission"]["type"].get<std::string>().empty());
        EXPECT_GT(run["mission"]["target"].get<int>(), 0);
    }
    // The profile gained exactly what the results credited, and the file on disk holds it.
    int credited = 0;
    for (const json& run : doc["runs"])
        credited += run["coins_credited"].get<int>();
    EXPECT_EQ(doc["profile_coins"].get<int>(), doc["profile_coins_start"].get<int>() + credited);
    std::ifstream prefs(dir / "prefs.json");
    json stored = json::parse(prefs, nullptr, false);
    ASSERT_FALSE(stored.is_discarded());
    EXPECT_EQ(stored["ints"]["_COINS_"], doc["profile_coins"]);
}

}  // namespace
