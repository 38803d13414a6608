#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::PreferenceStore;

namespace {

class PreferenceStoreTest : public ::testing::Test {
  protected:
    PreferenceStoreTest() {
        testing_support::quietLog();
        // Parameterised tests have a '/' in their name; a folder must not.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir = fs::temp_directory_path() / ("rl-prefs-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~PreferenceStoreTest() override { fs::remove_all(dir); }

    std::string file() const { return (dir / PreferenceStore::kFileName).string(); }
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir;
};

TEST_F(PreferenceStoreTest, ValuesSurviveSaveAndANewStore) {
    {
        PreferenceStore s(dir.string());
        EXPECT_EQ(s.lastLoad(), PreferenceStore::LoadResult::NoFile);
        s.setInt("coins", 1500);
        s.setInt("negative", -7);
        s.setString("name", "Rüdiger \"fast\"");
        ASSERT_TRUE(s.save());
    }
    PreferenceStore s(dir.string());
    EXPECT_EQ(s.lastLoad(), PreferenceStore::LoadResult::Loaded);
    EXPECT_EQ(s.getInt("coins"), 1500);
    EXPECT_EQ(s.getInt("negative"), -7);
    EXPECT_EQ(s.getString("name"), "Rüdiger \"fast\"");
    EXPECT_EQ(s.getInt("missing", 9), 9);
    EXPECT_FALSE(s.hasKey("missing"));
}

TEST_F(PreferenceStoreTest, UnsavedChangesAreNotOnDisk) {
    PreferenceStore s(dir.string());
    s.setInt("coins", 1);
    ASSERT_TRUE(s.save());
    s.setInt("coins", 2);
    PreferenceStore other(dir.string());
    EXPECT_EQ(other.getInt("coins"), 1);
}

TEST_F(PreferenceStoreTest, AKeyHoldsOneTypeAtATime) {
    PreferenceStore s("");
    s.setInt("k", 3);
    s.setString("k", "three");
    EXPECT_EQ(s.getInt("k", -1), -1);
    EXPECT_EQ(s.getString("k"), "three");
    s.setInt("k", 4);
    EXPECT_EQ(s.getString("k", "none"), "none");
    s.deleteKey("k");
    EXPECT_FALSE(s.hasKey("k"));
}

TEST_F(PreferenceStoreTest, ACrashBetweenWritingAndRenamingLeavesTheOldFile) {
    {
        PreferenceStore s(dir.string());
        s.setInt("coins", 100);
        ASSERT_TRUE(s.save());
    }
    // What a crash half-way through a save leaves behind: a partial temporary file.
    write(file() + ".tmp", "{\"format\": \"rushline-prefs\", \"ints\": {\"coi");
    engine::LogCapture log;
    PreferenceStore s(dir.string());
    EXPECT_EQ(s.lastLoad(), PreferenceStore::LoadResult::Loaded);
    EXPECT_EQ(s.getInt("coins"), 100);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
    s.setInt("coins", 101);
    ASSERT_TRUE(s.save());
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
    EXPECT_EQ(PreferenceStore(dir.string()).getInt("coins"), 101);
}

TEST_F(PreferenceStoreTest, SavingKeepsThePreviousFileAsTheBackup) {
    PreferenceStore s(dir.string());
    s.setInt("coins", 1);
    ASSERT_TRUE(s.save());
    s.setInt("coins", 2);
    ASSERT_TRUE(s.save());
    EXPECT_NE(read(s.backupPath()).find("\"coins\": 1"), std::string::npos);
    EXPECT_NE(read(file()).find("\"coins\": 2"), std::string::npos);
}

struct DamageCase {
    const char* name;
    const char* content;
};

void PrintTo(const DamageCase& a, std::ostream* os) {
    *os << a.name;
}

class DamagedFileTest : public PreferenceStoreTest,
                        public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, IsReportedWithItsPathAndTheBackupIsUsed) {
    {
        PreferenceStore s(dir.string());
        s.setInt("coins", 10);
        ASSERT_TRUE(s.save());
        s.setInt("coins", 20);
        ASSERT_TRUE(s.save());  // backup holds 10, main 20
    }
    write(file(), GetParam().content);
    engine::LogCapture log;
    PreferenceStore s(dir.string());
    EXPECT_EQ(s.lastLoad(), PreferenceStore::LoadResult::LoadedBackup);
    EXPECT_EQ(s.getInt("coins"), 10);
    EXPECT_GE(log.count(LogLevel::Error, file()), 1u);
    // The damaged file is kept aside, and the next save does not make it the backup.
    EXPECT_TRUE(fs::exists(file() + ".damaged"));
    ASSERT_TRUE(s.save());
    EXPECT_EQ(PreferenceStore(dir.string()).getInt("coins"), 10);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedFileTest,
    ::testing::Values(
        DamageCase{"truncated", "{\"format\": \"rushline-prefs\", \"version\": 1, \"ints\": {\"co"},
        DamageCase{"empty", ""}, DamageCase{"binary", "\x01\x02\xff\xfe garbage"},
        DamageCase{
            "wrongType",
            "{\"format\": \"rushline-prefs\", \"version\": 1, \"ints\": {\"coins\": \"lots\"}}"},
        DamageCase{
            "outOfRange",
            "{\"format\": \"rushline-prefs\", \"version\": 1, \"ints\": {\"coins\": 99999999999}}"},
        DamageCase{"notOurs", "{\"hello\": 1}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, BothFilesDamagedStartsEmptyAndSaysSo) {
    write(file(), "not json");
    write(file() + ".bak", "not json either");
    engine::LogCapture log;
    PreferenceStore s(dir.string());
    EXPECT_EQ(s.lastLoad(), PreferenceStore::LoadResult::Damaged);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_GE(log.count(LogLevel::Error, file()), 1u);
    EXPECT_GE(log.count(LogLevel::Error, file() + ".bak"), 1u);
    EXPECT_TRUE(log.contains("starting with empty preferences"));
}

TEST_F(PreferenceStoreTest, AnUnwritableFolderIsAnErrorNotACrash) {
    write((dir / "blocker").string(), "a file where the folder should be");
    PreferenceStore s((dir / "blocker" / "sub").string());
    s.setInt("x", 1);
    engine::LogCapture log;
    EXPECT_FALSE(s.save());
    EXPECT_GE(log.count(LogLevel::Error), 1u);
}

}  // namespace
