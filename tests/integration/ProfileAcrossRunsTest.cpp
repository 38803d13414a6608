/*
 * Runs the game three times on one data folder and checks what its prefs.json carries from run to
 * run. Between runs the test edits the file from outside: first with new values, then with text
 * that breaks off. The order matters, as each step builds on what the one before left on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/Process.h"

using nlohmann::json;
using testing_support::runCommand;

namespace {

class ProfileAcrossRuns : public ::testing::Test {
  protected:
    ProfileAcrossRuns() {
        dir = std::filesystem::temp_directory_path() / ("rl-profile-" + std::to_string(::getpid()));
        // An old profile left here would spoil the check of the starting values.
        std::filesystem::remove_all(dir);
    }
    ~ProfileAcrossRuns() override { std::filesystem::remove_all(dir); }

    // Two seconds: past the splash (a second at least) into the menus, which read the profile.
    testing_support::ProcessResult play() {
        return runCommand(std::string(RUSHLINE_EXE) + " --headless --frames 120 --data-dir " +
                          dir.string());
    }
    std::filesystem::path file() const { return dir / "prefs.json"; }
    // A missing or broken file gives a discarded value instead of an exception, so callers check
    // is_discarded before indexing.
    json stored() const {
        std::ifstream in(file());
        return json::parse(in, nullptr, false);
    }
    void store(const json& doc) const { std::ofstream(file(), std::ios::trunc) << doc.dump(2); }

    std::filesystem::path dir;
};

TEST_F(ProfileAcrossRuns, TheProfileIsStoredAndADamagedFileFallsBackToTheBackup) {
    auto first = play();
    ASSERT_EQ(first.status, 0) << first.out;
    json doc = stored();
    ASSERT_FALSE(doc.is_discarded());
    for (const char* key : {"BK_ACTIVE_BACKWASH", "_COINS_", "R_RANK", "P_XP"}) {
        EXPECT_TRUE(doc["ints"].contains(key)) << key;
    }
    EXPECT_EQ(doc["ints"]["_COINS_"], 10000);
    EXPECT_EQ(doc["ints"]["R_RANK"], 1);

    // The player had earned something before the second run.
    doc["ints"]["_COINS_"] = 777;
    // Unlike the starting 1, so a profile restored from the backup cannot be confused with a fresh
    // one.
    doc["ints"]["R_RANK"] = 3;
    store(doc);
    auto second = play();
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(stored()["ints"]["_COINS_"], 777);

    // A crash in the middle of writing, or a bad disk: the file is damaged.
    std::ofstream(file(), std::ios::trunc) << "{\"format\": \"rushline-prefs\", \"ints\": {\"_CO";
    auto third = play();
    ASSERT_EQ(third.status, 0) << third.out;
    EXPECT_NE(third.out.find(file().string()), std::string::npos) << third.out;
    EXPECT_NE(third.out.find("backup"), std::string::npos) << third.out;
    // Read from disk again: the file itself must be repaired, not just the values in memory.
    json healed = stored();
    ASSERT_FALSE(healed.is_discarded());
    EXPECT_EQ(healed["ints"]["_COINS_"], 777);
    EXPECT_EQ(healed["ints"]["R_RANK"], 3);
}

}  // namespace
