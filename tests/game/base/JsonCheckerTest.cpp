#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/base/GameSetup.h"
#include "game/base/JsonChecker.h"

using game::GameSetup;
using game::JsonChecker;

namespace {

const std::string kCheckedFile = "checked.json";

// An object holding `repeats` copies of one field, under `depth` levels of arrays and objects.
std::string repeatedFields(size_t depth, size_t repeats) {
    std::string text;
    for (size_t i = 0; i < depth; ++i)
        text += i % 2 == 0 ? "[" : "{\"level\": ";
    text += "{";
    for (size_t i = 0; i < repeats; ++i)
        text += std::string(i == 0 ? "" : ", ") + "\"again\": 1";
    text += "}";
    for (size_t i = depth; i-- > 0;)
        text += i % 2 == 0 ? "]" : "}";
    return text;
}

std::vector<std::string> checkerErrors(const std::string& text) {
    GameSetup out;
    const auto result = GameSetup::LoadFromText(text, kCheckedFile, nullptr, out);
    EXPECT_FALSE(result.ok);
    return result.errors;
}

// A file of thousands of mistakes gets the first ones and a count of the rest, and checking it
// costs its size: the paths are built once per kept message, not once per level per message.
TEST(JsonCheckerCap, ThousandsOfRepeatedFieldsGiveTheFirstFiftyAndACount) {
    const size_t repeats = 20000;
    for (size_t depth : {0, 60}) {
        SCOPED_TRACE(depth);
        const std::vector<std::string> errors = checkerErrors(repeatedFields(depth, repeats));
        ASSERT_EQ(errors.size(), JsonChecker::kMaxErrors + 1);
        const std::string path = errors[0].substr(0, errors[0].find(": duplicate field"));
        EXPECT_EQ(errors[0], path + ": duplicate field");
        EXPECT_EQ(errors[JsonChecker::kMaxErrors - 1], errors[0]);
        // The other errors: the rest of the repeats, and the top level not being an object
        // (at depth 0 the top level is the object of repeats, with an unknown field and the
        // required ones missing).
        const size_t others = depth == 0 ? 1 + 6 : 1;
        EXPECT_EQ(errors.back(),
                  kCheckedFile + ": ... and " +
                      std::to_string(repeats - 1 + others - JsonChecker::kMaxErrors) +
                      " more errors");
        std::string message;
        for (const std::string& e : errors)
            message += e + "\n";
        EXPECT_LT(message.size(), (JsonChecker::kMaxErrors + 1) * (path.size() + 64));
    }
}

// Every closed object used to cost a scan of the array holding it; a few hundred kilobytes of
// empty worlds took minutes.
TEST(JsonCheckerCap, ALongArrayOfObjectsIsCheckedEntryByEntry) {
    const size_t worlds = 50000;
    std::string text = "{\"worldInfo\": [";
    for (size_t i = 0; i < worlds; ++i)
        text += i == 0 ? "{}" : ", {}";
    text += "]}";
    const std::vector<std::string> errors = checkerErrors(text);
    ASSERT_EQ(errors.size(), JsonChecker::kMaxErrors + 1);
    const auto tooMany = std::find(errors.begin(), errors.end(),
                                   kCheckedFile +
                                       ": worldInfo: expected an array of 1 to 10 worlds, found "
                                       "an array of 50000 entries");
    ASSERT_NE(tooMany, errors.end());
    EXPECT_EQ(*(tooMany + 1),
              kCheckedFile + ": worldInfo[0].worldName: missing (expected a non-empty string)");
    // Five required fields are missing at the top level, each world lacks its name.
    EXPECT_EQ(errors.back(), kCheckedFile + ": ... and " +
                                 std::to_string(5 + 1 + worlds - JsonChecker::kMaxErrors) +
                                 " more errors");
}

TEST(JsonCheckerCap, FiftyErrorsAreAllShownAndOneMoreIsCounted) {
    // The repeats of a field inside the top-level object, plus what that object lacks.
    const size_t others = 1 + 6;
    auto withRepeats = [](size_t n) { return repeatedFields(0, n + 1); };
    std::vector<std::string> errors = checkerErrors(withRepeats(JsonChecker::kMaxErrors - others));
    EXPECT_EQ(errors.size(), JsonChecker::kMaxErrors);
    EXPECT_EQ(errors.back().find("more error"), std::string::npos) << errors.back();
    errors = checkerErrors(withRepeats(JsonChecker::kMaxErrors - others + 1));
    ASSERT_EQ(errors.size(), JsonChecker::kMaxErrors + 1);
    EXPECT_EQ(errors.back(), kCheckedFile + ": ... and 1 more error");
}

TEST(JsonCheckerLimits, AnObjectOfTooManyFieldsIsCutAndSaysSo) {
    std::string text = "{\"race\": {";
    for (size_t i = 0; i < JsonChecker::kMaxFieldsPerObject + 500; ++i)
        text += std::string(i == 0 ? "" : ", ") + "\"f" + std::to_string(i) + "\": 0";
    text += "}}";
    const std::vector<std::string> errors = checkerErrors(text);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], kCheckedFile + ": race: expected at most " +
                             std::to_string(JsonChecker::kMaxFieldsPerObject) +
                             " fields, found more");
    // The fields kept are still checked.
    EXPECT_EQ(errors[1], kCheckedFile + ": format: missing (expected \"rushline-gamesetup\")");
    EXPECT_EQ(errors.back(), kCheckedFile + ": ... and " +
                                 std::to_string(JsonChecker::kMaxFieldsPerObject + 6 + 1 -
                                                JsonChecker::kMaxErrors) +
                                 " more errors");
}

TEST(JsonCheckerLimits, NestingDeeperThanTheLimitIsOneError) {
    const size_t limit = JsonChecker::kMaxDepth;
    const std::vector<std::string> tooDeep = {kCheckedFile + ": " +
                                              [&] {
                                                  std::string p;
                                                  for (size_t i = 0; i < limit; ++i)
                                                      p += "[0]";
                                                  return p;
                                              }() +
                                              ": nested more than " + std::to_string(limit) +
                                              " levels deep"};
    EXPECT_EQ(checkerErrors(std::string(limit + 1, '[') + std::string(limit + 1, ']')), tooDeep);
    // At the limit the document is read and checked as usual.
    const std::vector<std::string> atLimit =
        checkerErrors(std::string(limit, '[') + std::string(limit, ']'));
    ASSERT_EQ(atLimit.size(), 1u);
    EXPECT_EQ(atLimit[0],
              kCheckedFile + ": top level: expected an object, found an array of 1 entry");
}

}  // namespace
