// The advert settings file: every field read, each bad field named with the file and kept at
// its default, and text that is no settings object changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/AdSettings.h"
#include "support/NamedCase.h"

using engine::AdSettings;
using engine::RewardedOutcome;

namespace {

using testing_support::PrintTo;

// Each value is given once in the text and checked once in the struct. The second network sets
// only two fields, which leaves room to check that the others survive.
TEST(AdSettingsTest, AFullFileSetsEveryField) {
    AdSettings s;
    const auto problems = AdSettings::read(R"({
        "online": false, "auto_close": true,
        "networks": {
          "Tavix": {"fill_percent": 40, "load_delay": 2.5, "no_fill_message": "Nothing",
                    "show_fails": true, "show_failure_message": "Broken",
                    "rewarded_outcome": "closed_early", "show_seconds": 3, "skip_after": 1},
          "Mervo": {"fill_percent": 0, "rewarded_outcome": "skipped"}}})",
                                           "ads.json", s);
    // The message after the arrows is built only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_FALSE(s.online);
    EXPECT_EQ(s.autoClose, true);
    EXPECT_EQ(s.tavix.fillPercent, 40);
    EXPECT_FLOAT_EQ(s.tavix.loadDelaySeconds, 2.5f);
    EXPECT_EQ(s.tavix.noFillMessage, "Nothing");
    EXPECT_TRUE(s.tavix.showFails);
    EXPECT_EQ(s.tavix.showFailureMessage, "Broken");
    EXPECT_EQ(s.tavix.rewardedOutcome, RewardedOutcome::ClosedEarly);
    EXPECT_FLOAT_EQ(s.tavix.showSeconds, 3);
    EXPECT_FLOAT_EQ(s.tavix.skipAfterSeconds, 1);
    // Zero is a legal fill rate, the lowest one. It must be stored like any other number and not
    // be taken for a missing value.
    EXPECT_EQ(s.mervo.fillPercent, 0);
    EXPECT_EQ(s.mervo.rewardedOutcome, RewardedOutcome::Skipped);
    // What the file leaves out keeps its value.
    EXPECT_FLOAT_EQ(s.mervo.loadDelaySeconds, 1);
}

// One settings text with a single fault in it, and the dotted path that the problem must mention,
// such as networks.Tavix.fill_percent.
struct BadField {
    const char* name;
    const char* text;
    const char* field;  // named in the problem
};

class AdSettingsBadFieldTest : public ::testing::TestWithParam<BadField> {};

TEST_P(AdSettingsBadFieldTest, IsNamedWithTheFileAndKeepsItsDefault) {
    const BadField& c = GetParam();
    AdSettings s;
    const auto problems = AdSettings::read(c.text, "conf/ads.json", s);
    // Exactly one: a fault must not be reported twice, nor drag in problems about its neighbours.
    // The check is fatal because the lines below read the first element.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("conf/ads.json"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.field), std::string::npos) << problems[0];
    // Compared with a fresh object and not with written numbers, so a changed default needs no
    // edit here. The fields compared are the ones that the cases below try to set wrongly.
    const AdSettings defaults;
    EXPECT_EQ(s.online, defaults.online);
    EXPECT_EQ(s.tavix.fillPercent, defaults.tavix.fillPercent);
    EXPECT_FLOAT_EQ(s.tavix.loadDelaySeconds, defaults.tavix.loadDelaySeconds);
    EXPECT_FLOAT_EQ(s.tavix.showSeconds, defaults.tavix.showSeconds);
    EXPECT_EQ(s.tavix.rewardedOutcome, defaults.tavix.rewardedOutcome);
    EXPECT_EQ(s.tavix.noFillMessage, defaults.tavix.noFillMessage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdSettingsBadFieldTest,
    ::testing::Values(BadField{"FillAbove100", R"({"networks":{"Tavix":{"fill_percent":101}}})",
                               "networks.Tavix.fill_percent"},
                      BadField{"FillNegative", R"({"networks":{"Tavix":{"fill_percent":-1}}})",
                               "networks.Tavix.fill_percent"},
                      BadField{"FillFraction", R"({"networks":{"Tavix":{"fill_percent":50.5}}})",
                               "networks.Tavix.fill_percent"},
                      BadField{"DelayText", R"({"networks":{"Tavix":{"load_delay":"soon"}}})",
                               "networks.Tavix.load_delay"},
                      BadField{"DelayNegative", R"({"networks":{"Tavix":{"load_delay":-2}}})",
                               "networks.Tavix.load_delay"},
                      BadField{"ShowOfNoLength", R"({"networks":{"Tavix":{"show_seconds":0}}})",
                               "networks.Tavix.show_seconds"},
                      BadField{"UnknownOutcome",
                               R"({"networks":{"Tavix":{"rewarded_outcome":"maybe"}}})",
                               "networks.Tavix.rewarded_outcome"},
                      BadField{"EmptyMessage", R"({"networks":{"Tavix":{"no_fill_message":""}}})",
                               "networks.Tavix.no_fill_message"},
                      BadField{"UnknownNetworkField", R"({"networks":{"Tavix":{"colour":1}}})",
                               "networks.Tavix.colour"},
                      BadField{"UnknownNetwork", R"({"networks":{"Zeta":{}}})", "networks.Zeta"},
                      BadField{"NetworkNotObject", R"({"networks":{"Tavix":3}})", "networks.Tavix"},
                      BadField{"OnlineNumber", R"({"online":1})", "online"},
                      BadField{"UnknownField", R"({"volume":1})", "volume"}),
    testing_support::CaseName());

TEST(AdSettingsTest, TextThatIsNoSettingsObjectChangesNothing) {
    // In turn: no text at all, an object cut off, two valid values that are not objects, and a
    // misspelt literal after a good key. The last one shows that text which breaks off halfway is
    // not applied in part.
    for (const char* text : {"", "{", "[1, 2]", "42", "{\"online\": fals}"}) {
        AdSettings s;
        // Set by the caller before reading, so the check below also notices a reader that resets
        // the struct before it parses.
        s.tavix.fillPercent = 33;
        const auto problems = AdSettings::read(text, "bad.json", s);
        // The text is added to the message because one loop runs all the inputs, and a bare
        // failure would not say which one it was.
        ASSERT_EQ(problems.size(), 1u) << text;
        EXPECT_NE(problems[0].find("bad.json"), std::string::npos);
        EXPECT_EQ(s.tavix.fillPercent, 33) << text;
    }
}

TEST(AdSettingsTest, AFileThatCannotBeReadIsOneProblemNamingIt) {
    AdSettings s;
    // Here the path is both the file to open and the name used in the problem, unlike read, which
    // is handed the name separately.
    const auto problems = AdSettings::readFile("/nonexistent/ads.json", s);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("/nonexistent/ads.json"), std::string::npos);
    EXPECT_EQ(s.tavix.fillPercent, AdSettings{}.tavix.fillPercent);
}

}  // namespace
