// --autoplay: a simple player goes from the landing page through the menus into a race, out
// through the results and back, as often as asked, claiming the daily bonus and buying an
// upgrade step and a booster on the way; the report lists the pages, the purchases and the
// runs, and the profile keeps the coins from one start to the next.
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

    json autoplay(int runs, const char* date = "2026-12-25") {
        const std::string report = (dir / "r.json").string();
        // The menus and the profile are checked here, not the driving: the novice's runs end
        // soonest.
        auto r = runCommand(std::string(RUSHLINE_EXE) +
                            " --headless --seed 7 --autoplay --bot-level novice --runs " +
                            std::to_string(runs) + " --seconds 3000 --date " + date + " --report " +
                            report + " --data-dir " + dir.string());
        EXPECT_EQ(r.status, 0) << r.out;
        std::ifstream in(report);
        json doc = json::parse(in, nullptr, false);
        EXPECT_FALSE(doc.is_discarded()) << r.out;
        if (doc.is_discarded()) return json::object();
        for (const char* key : {"pages", "runs", "profile_coins", "daily_bonus", "purchases",
                                "bot_level", "coins_before", "coins_after"})
            EXPECT_TRUE(doc.contains(key)) << key << "\n" << r.out;
        return doc;
    }
    json stored() const {
        std::ifstream prefs(dir / "prefs.json");
        return json::parse(prefs, nullptr, false);
    }
    // Coins paid for what the session bought.
    static int spent(const json& doc) {
        int total = 0;
        for (const json& p : doc["purchases"])
            total += p["cost"].get<int>();
        return total;
    }
    static int credited(const json& doc) {
        int total = 0;
        for (const json& run : doc["runs"])
            total += run["coins_credited"].get<int>();
        return total;
    }
    std::filesystem::path dir;
};

TEST_F(AutoplayReport, EachRunGoesThroughTheMenusAndTheProfileKeepsTheCredit) {
    // Three runs: what one race leaves on the road must be free again for the third.
    constexpr int kRuns = 3;
    json doc = autoplay(kRuns);
    if (doc.empty()) return;
    ASSERT_EQ(doc["runs"].size(), size_t{kRuns}) << doc.dump(2);
    const std::vector<std::string> loop = {"LandingPage", "Garage", "GameMode", "Map",
                                           "BuyBooster",  "InGame", "Results"};
    std::vector<std::string> pages = doc["pages"].get<std::vector<std::string>>();
    // A fresh profile is greeted once by the daily bonus (the player claims it), then the loop
    // for each run, in order, and the landing page at the end. A second chance a video paid for
    // takes the run back to the race and to its results once more.
    std::vector<std::string> expected = {"DailyBonus"};
    for (int i = 0; i < kRuns; ++i) {
        expected.insert(expected.end(), loop.begin(), loop.end());
        for (int k = 0; k < doc["runs"][i]["advert_continues"].get<int>(); ++k)
            expected.insert(expected.end(), {"InGame", "Results"});
    }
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
        // The pools hold what the first run needed; later runs take the same copies again.
        EXPECT_EQ(run["pooled_objects"], doc["runs"][0]["pooled_objects"]) << run.dump();
    }
    // The first day's bonus, an upgrade step in each garage visit and a booster in each shop.
    EXPECT_EQ(doc["daily_bonus"], "claimed");
    const json upgrade = {{"kind", "upgrade"}, {"cost", 100}};
    const json nitro = {{"kind", "booster"}, {"cost", 250}};
    EXPECT_EQ(doc["purchases"], json::array({upgrade, nitro, upgrade, nitro, upgrade, nitro}));
    // The profile gained exactly the bonus and what the results credited, less what was spent,
    // and the file on disk holds it.
    const int bonus = 100;
    EXPECT_EQ(doc["coins_before"], 10000) << "a fresh profile";
    EXPECT_EQ(doc["coins_after"].get<int>(),
              doc["coins_before"].get<int>() + bonus + credited(doc) - spent(doc));
    EXPECT_EQ(doc["profile_coins"], doc["coins_after"]);
    json prefs = stored();
    ASSERT_FALSE(prefs.is_discarded());
    EXPECT_EQ(prefs["ints"]["_COINS_"], doc["coins_after"]);
}

TEST_F(AutoplayReport, TheNextStartKeepsTheCoinsAndTheUpgradeAndPaysTheBonusOncePerDay) {
    json first = autoplay(1);
    if (first.empty()) return;
    ASSERT_EQ(first["daily_bonus"], "claimed");
    const int power = stored()["ints"].value("Car_1_P_ACC", -1);
    EXPECT_GT(power, 1) << "the step bought is stored";

    // The same day: nothing more to claim; the coins and the step are as they were left.
    json again = autoplay(1);
    if (again.empty()) return;
    EXPECT_EQ(again["daily_bonus"], "already claimed");
    EXPECT_EQ(again["coins_before"], first["coins_after"]);
    EXPECT_EQ(again["pages"][0], "LandingPage") << "no bonus page on arrival";
    EXPECT_EQ(stored()["ints"].value("Car_1_P_ACC", -1), power + 1) << "one more step bought";
    EXPECT_EQ(again["coins_after"].get<int>(),
              again["coins_before"].get<int>() + credited(again) - spent(again));

    // The next day pays the second day's reward.
    json next = autoplay(1, "2026-12-26");
    if (next.empty()) return;
    EXPECT_EQ(next["daily_bonus"], "claimed");
    EXPECT_EQ(next["coins_after"].get<int>(),
              next["coins_before"].get<int>() + 200 + credited(next) - spent(next));
}

}  // namespace
