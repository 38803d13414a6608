// Autoplay with the advert networks filling every load, none, or offline: each session plays
// its runs; the report lists every advert shown and the rewards paid; without fill or network
// nothing is shown or paid, with full fill interstitials show and each paid reward is one
// rewarded advert watched to its end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/NamedCase.h"
#include "support/Process.h"

using nlohmann::json;
using testing_support::runCommand;

namespace {

using testing_support::PrintTo;

struct AdsCase {
    const char* name;
    const char* options;
    bool filled;
};

class AdvertsReport : public ::testing::TestWithParam<AdsCase> {
  protected:
    AdvertsReport() {
        dir = std::filesystem::temp_directory_path() /
              ("rl-adverts-" + std::to_string(::getpid()) + "-" + GetParam().name);
        std::filesystem::create_directories(dir);
    }
    ~AdvertsReport() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_P(AdvertsReport, ThreeRunsAndTheAdvertsTheyMet) {
    const AdsCase& c = GetParam();
    const std::string report = (dir / "r.json").string();
    auto r = runCommand(std::string(RUSHLINE_EXE) +
                        // The adverts are checked, not the driving: the novice's runs end soonest.
                        " --headless --seed 7 --autoplay --bot-level novice --runs 3 --seconds "
                        "3000 --date "
                        "2026-12-25 --report " +
                        report + " --data-dir " + dir.string() + " " + c.options);
    ASSERT_EQ(r.status, 0) << r.out;
    std::ifstream in(report);
    const json doc = json::parse(in, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    ASSERT_EQ(doc["runs"].size(), 3u) << "every run played";
    ASSERT_TRUE(doc["ads"].is_array());
    int interstitials = 0, paid = 0;
    for (const json& ad : doc["ads"]) {
        const std::string kind = ad["kind"];
        EXPECT_TRUE(kind == "banner" || kind == "interstitial" || kind == "rewarded") << kind;
        EXPECT_TRUE(ad["network"] == "Tavix" || ad["network"] == "Mervo") << ad.dump();
        interstitials += kind == "interstitial" && ad["outcome"] == "shown";
        paid += kind == "rewarded" && ad["outcome"] == "paid";
    }
    EXPECT_EQ(doc["rewards_paid"].get<int>(), paid) << "one paid reward per advert that paid";
    int continues = 0;
    for (const json& run : doc["runs"])
        continues += run["advert_continues"].get<int>();
    EXPECT_EQ(continues, paid);
    if (c.filled) {
        EXPECT_GE(interstitials, 1);
        EXPECT_GE(paid, 1);
    } else {
        EXPECT_TRUE(doc["ads"].empty()) << doc["ads"].dump();
        EXPECT_EQ(doc["rewards_paid"], 0);
        EXPECT_EQ(doc["ads_loads"]["filled"], 0);
        // Bounded: the first loads and three retries of each kind, not a request a frame.
        EXPECT_LE(doc["ads_loads"]["requested"].get<int>(), 40);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AdvertsReport,
                         ::testing::Values(AdsCase{"NoFill", "--ads-fill 0", false},
                                           AdsCase{"FullFill", "--ads-fill 100", true},
                                           AdsCase{"Offline", "--ads-offline", false}),
                         testing_support::CaseName());

}  // namespace
