// The command line of the window's picture modes: screenshots and the render benchmark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CommandLineCase.h"

using rushline::parseCommandLine;

namespace {

using RenderArgs = testing_support::CommandLineCase;

// The third field is nullptr for arguments that must parse, otherwise a piece of the expected
// error text, so a new rule needs just one more row in the table below.
class RenderOptions : public ::testing::TestWithParam<RenderArgs> {};

TEST_P(RenderOptions, AreAcceptedOrRefusedWithTheReason) {
    testing_support::expectAcceptedOrRefused(GetParam());
}

// Zero is a valid time: --at 0 passes and -1 does not, and inf is refused although number parsers
// commonly read it as a value. The expected pieces quote the refused text and the option, so
// rewording an error can break these rows. The last argument makes the case name the test's name,
// which GoogleTest needs unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderOptions,
    ::testing::Values(
        RenderArgs{"screenshot", {"--race", "--screenshot", "a.png", "--at", "5"}, nullptr},
        RenderArgs{"firstFrame", {"--screenshot", "a.png", "--at", "0"}, nullptr},
        RenderArgs{"atFirst", {"--at", "2.5", "--screenshot", "a.png"}, nullptr},
        RenderArgs{"atAlone", {"--at", "5"}, "--at needs --screenshot"},
        RenderArgs{"shotWithoutAt", {"--screenshot", "a.png"}, "needs --at"},
        RenderArgs{
            "shotHeadless", {"--headless", "--screenshot", "a.png", "--at", "1"}, "--headless"},
        RenderArgs{"negativeAt", {"--screenshot", "a.png", "--at", "-1"}, "'-1' for --at"},
        RenderArgs{"wordAt", {"--screenshot", "a.png", "--at", "soon"}, "'soon' for --at"},
        RenderArgs{"infiniteAt", {"--screenshot", "a.png", "--at", "inf"}, "'inf' for --at"},
        RenderArgs{"emptyFile", {"--screenshot", "", "--at", "1"}, "--screenshot"},
        RenderArgs{"bench", {"--bench-render"}, nullptr},
        RenderArgs{"benchFrames", {"--bench-render", "20", "--seed", "3"}, nullptr},
        RenderArgs{"benchZero", {"--bench-render", "0"}, "'0' for --bench-render"},
        RenderArgs{"benchWord", {"--bench-render", "many"}, "'many' for --bench-render"},
        RenderArgs{"benchHeadless", {"--bench-render", "--headless"}, "--headless"},
        RenderArgs{"benchAndShot",
                   {"--bench-render", "--screenshot", "a.png", "--at", "1"},
                   "cannot go together"},
        RenderArgs{"benchFramesLimit", {"--bench-render", "--frames", "10"}, "--frames"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenderOptionsValues, AreKept) {
    auto shot = parseCommandLine({"--screenshot", "/tmp/a.png", "--at", "12.25"});
    // After a refusal the options are not worth comparing, so the test stops here.
    ASSERT_FALSE(shot.error.has_value());
    EXPECT_EQ(shot.options.screenshotFile, "/tmp/a.png");
    EXPECT_DOUBLE_EQ(shot.options.at, 12.25);
    // 0 means that no benchmark was asked for. It cannot be confused with a typed count, because
    // the table above has --bench-render 0 refused.
    EXPECT_EQ(shot.options.benchRenderFrames, 0u);

    // The frame count is optional: the next option is not taken for it.
    auto plain = parseCommandLine({"--bench-render", "--seed", "9"});
    ASSERT_FALSE(plain.error.has_value());
    // 300 is the count when none is typed.
    EXPECT_EQ(plain.options.benchRenderFrames, 300u);
    EXPECT_EQ(plain.options.seed, 9u);
    auto counted = parseCommandLine({"--bench-render", "42"});
    ASSERT_FALSE(counted.error.has_value());
    EXPECT_EQ(counted.options.benchRenderFrames, 42u);
}

// The placeholders FILE, S and [N] are part of the searched text, so respelling them in the usage
// fails this test.
TEST(RenderOptionsValues, AreListedInTheUsage) {
    const std::string u = rushline::usage();
    for (const char* o : {"--screenshot FILE", "--at S", "--bench-render [N]"})
        EXPECT_NE(u.find(o), std::string::npos) << o;
}

}  // namespace
