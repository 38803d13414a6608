// Label sizes from DejaVu Sans without a window: DejaVu's own advance widths (in font units,
// 2048 to the em, 2384 from its ascender to its descender, which is what a font size spans),
// an estimate when the font is missing, and the size that fits a box.
#include "engine/ui/TextMetrics.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "support/EngineFixture.h"
#include "support/NamedCase.h"

namespace {

using engine::TextMetrics;
using engine::UiVec;
using testing_support::PrintTo;

// At a font size of 2384 pixels, one font unit is one pixel.
constexpr float kUnitsSize = 2384;

struct Measure {
    const char* name;
    std::string text;
    float fontSize;
    UiVec expected;
};

class TextMeasureTest : public ::testing::TestWithParam<Measure> {
  protected:
    static TextMetrics& metrics() {
        static TextMetrics m;  // one font load for the table
        return m;
    }
};

TEST_P(TextMeasureTest, MatchesTheFontsAdvances) {
    ASSERT_TRUE(metrics().fromFont()) << TextMetrics::kFontPath << " is installed with the game";
    const Measure& c = GetParam();
    const UiVec got = metrics().measure(c.text, c.fontSize);
    EXPECT_NEAR(got.x, c.expected.x, 0.01f);
    EXPECT_NEAR(got.y, c.expected.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    DejaVu, TextMeasureTest,
    ::testing::Values(Measure{"wideLetter", "M", kUnitsSize, {1767, kUnitsSize}},
                      Measure{"narrowLetter", "i", kUnitsSize, {569, kUnitsSize}},
                      Measure{"word", "Play", kUnitsSize, {1235 + 569 + 1255 + 1212, kUnitsSize}},
                      Measure{"space", "W W", kUnitsSize, {2025 + 651 + 2025, kUnitsSize}},
                      // Sizes scale the advances: the interface's 36 px labels.
                      Measure{"scaled", "M", 36, {1767.0f * 36 / kUnitsSize, 36}},
                      // Each line a font size high, as wide as the widest.
                      Measure{"twoLines", "i\nMM", kUnitsSize, {2 * 1767, 2 * kUnitsSize}},
                      Measure{"empty", "", 36, {0, 0}}, Measure{"noSize", "Play", 0, {0, 0}}),
    testing_support::CaseName());

TEST(TextMetricsEstimate, WithoutTheFontEachCharacterTakesTheAverageAdvance) {
    testing_support::quietLog();
    engine::LogCapture log;
    TextMetrics m("/nonexistent/DejaVuSans.ttf");
    EXPECT_FALSE(m.fromFont());
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "not found"), 1u);
    const float a = TextMetrics::kAverageAdvance;
    EXPECT_FLOAT_EQ(m.measure("Play", 20).x, 4 * a * 20);
    EXPECT_FLOAT_EQ(m.measure("Play", 20).y, 20);
    // Characters, not bytes: "é" is two bytes of UTF-8.
    EXPECT_FLOAT_EQ(m.measure("caf\xc3\xa9", 10).x, 4 * a * 10);
    EXPECT_EQ(m.measure("ab\nabc", 10), (UiVec{3 * a * 10, 20}));
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u) << "said once";
}

struct Fit {
    const char* name;
    UiVec box;
    float expected;  // in font sizes; 1: the size asked for
};

class TextFitTest : public ::testing::TestWithParam<Fit> {};

// "M" at 100 px is 1767 / 2384 of 100 wide and 100 high.
TEST_P(TextFitTest, ShrinksToTheBoxAndNeverGrows) {
    TextMetrics m;
    ASSERT_TRUE(m.fromFont());
    const Fit& c = GetParam();
    EXPECT_NEAR(m.fittingSize("M", 100, c.box), 100 * c.expected, 0.01f);
}

constexpr float kMWidth = 1767.0f / kUnitsSize * 100;

INSTANTIATE_TEST_SUITE_P(
    Boxes, TextFitTest,
    ::testing::Values(Fit{"roomy", {500, 500}, 1}, Fit{"exact", {kMWidth, 100}, 1},
                      Fit{"narrow", {kMWidth / 2, 100}, 0.5f}, Fit{"low", {500, 25}, 0.25f},
                      // The tighter of the two sides decides.
                      Fit{"both", {kMWidth / 2, 25}, 0.25f}, Fit{"none", {0, 100}, 0}),
    testing_support::CaseName());

}  // namespace
