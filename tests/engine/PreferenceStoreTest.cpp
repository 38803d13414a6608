/*
 * Runs the preference store against a real folder: what a save writes, what a fresh store reads
 * back, and how damaged, unreadable or partly bad files are treated. A store loads while it is
 * constructed, so the tests prepare the files first and then judge a new store by lastLoad(), its
 * values, the captured log and the files left beside the main one. The fixture gives each test an
 * empty folder of its own, and the parameterised suites run one scenario over many kinds of
 * damage. A LogCapture must exist before the store it watches is constructed, or it misses the
 * messages of the load.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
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
        // The process id keeps test programs running side by side apart, the test name keeps tests
        // of one process apart. In process 812, IsDamagedAndTheBackupIsUsed/0 gets the folder
        // rl-prefs-812-IsDamagedAndTheBackupIsUsed-0.
        dir = fs::temp_directory_path() / ("rl-prefs-" + std::to_string(::getpid()) + "-" + name);
        // Process ids are reused, so a run that died before its destructor may have left this
        // folder behind; old files would break tests that expect NoFile.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~PreferenceStoreTest() override { fs::remove_all(dir); }

    // The main file; the tests reach its companions by adding .tmp, .bak, .bak.tmp or .damaged to
    // this path.
    std::string file() const { return (dir / PreferenceStore::kFileName).string(); }
    // Replaces the whole file and keeps the bytes as given. The stream is a temporary, so it is
    // closed, and the text handed to the system, before the next statement runs.
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    // A file that cannot be opened reads as an empty string, so a search in it fails the
    // expectation instead of stopping the test.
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
    // The first store is gone by now, so these values can only have come from the file, including
    // the quotes and the non-ASCII letter that need care in JSON.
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
    // Reads the folder while the first store still holds 2 in memory, and so gets 1, the value of
    // the last save.
    PreferenceStore other(dir.string());
    EXPECT_EQ(other.getInt("coins"), 1);
}

// Setting a key as one type removes it as the other. After setString the int lookup falls back to
// -1, and after the second setInt the string lookup falls back to "none"; a stale 3 or "three"
// would show up here.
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
    // A leftover temporary file is no damage: the main file is intact, so the load reports no
    // error.
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
    s.setInt("coins", 101);
    ASSERT_TRUE(s.save());
    // The next save has to cope with the name being taken already, and after success no temporary
    // file remains.
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
    EXPECT_EQ(PreferenceStore(dir.string()).getInt("coins"), 101);
}

TEST_F(PreferenceStoreTest, SavingKeepsThePreviousFileAsTheBackup) {
    PreferenceStore s(dir.string());
    s.setInt("coins", 1);
    ASSERT_TRUE(s.save());
    s.setInt("coins", 2);
    ASSERT_TRUE(s.save());
    // The searched text includes the one space after the colon, so these two checks also depend on
    // how the store lays out its JSON.
    EXPECT_NE(read(s.backupPath()).find("\"coins\": 1"), std::string::npos);
    EXPECT_NE(read(file()).find("\"coins\": 2"), std::string::npos);
}

// The name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores. The content is turned into a std::string and therefore ends at its first zero byte.
struct DamageCase {
    const char* name;
    const char* content;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const DamageCase& a, std::ostream* os) {
    *os << a.name;
}

class DamagedFileTest : public PreferenceStoreTest,
                        public ::testing::WithParamInterface<DamageCase> {};

// Two saves are needed, as the first creates the main file and the second turns that into the
// backup. The different values tell the sources apart: 10 can only come from the backup.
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

// The cases run from text that is no JSON, through JSON without the right format marker, to a
// wrong version or a section of the wrong type. 18446744073709551615 is the largest unsigned
// 64-bit number and would become -1 if narrowed to a signed type, so it must be refused before any
// conversion. The lambda makes the case name the end of the test name.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedFileTest,
    ::testing::Values(
        DamageCase{"truncated", "{\"format\": \"rushline-prefs\", \"version\": 1, \"ints\": {\"co"},
        DamageCase{"empty", ""}, DamageCase{"binary", "\x01\x02\xff\xfe garbage"},
        DamageCase{"notOurs", "{\"hello\": 1}"}, DamageCase{"array", "[1, 2]"},
        DamageCase{"formatNotAString", "{\"format\": 7, \"version\": 1}"},
        DamageCase{"formatObject", "{\"format\": {\"a\": 1}, \"version\": 1}"},
        DamageCase{"versionString", "{\"format\": \"rushline-prefs\", \"version\": \"1\"}"},
        DamageCase{"versionWraps",
                   "{\"format\": \"rushline-prefs\", \"version\": 18446744073709551615}"},
        DamageCase{"versionFuture", "{\"format\": \"rushline-prefs\", \"version\": 2}"},
        DamageCase{"intsNotAnObject",
                   "{\"format\": \"rushline-prefs\", \"version\": 1, \"ints\": [1]}"},
        DamageCase{"stringsNotAnObject",
                   "{\"format\": \"rushline-prefs\", \"version\": 1, \"strings\": \"x\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

// What is not a file of text (a folder, a pipe nobody writes to) or too large to be ours is
// damaged like bad text is, and reading it neither hangs nor fills memory.
class UnreadableFileTest : public PreferenceStoreTest,
                           public ::testing::WithParamInterface<const char*> {
  protected:
    // Needs the main path to be free, because mkfifo fails on an existing name and a folder cannot
    // replace a file.
    void plant(const std::string& kind) {
        if (kind == "folder") {
            fs::create_directories(file());
        } else if (kind == "pipe") {
            // Opening a pipe for reading normally blocks until a writer appears, and none ever
            // does here. The ASSERT leaves only plant(), so after a failure the calling test still
            // goes on.
            ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
        } else {
            std::ofstream out(file(), std::ios::binary);
            const std::string chunk(1 << 20, ' ');
            // The <= writes one chunk more than the limit divided by the chunk size. A limit of
            // 2.5 chunks gives 2 + 1 = 3 chunks, a limit of 2 also gives 3, so the file is too
            // large either way.
            for (size_t i = 0; i <= PreferenceStore::kMaxFileBytes / chunk.size(); ++i)
                out << chunk;
        }
    }
};

TEST_P(UnreadableFileTest, IsDamagedAndTheBackupIsUsed) {
    {
        PreferenceStore s(dir.string());
        s.setInt("coins", 10);
        ASSERT_TRUE(s.save());
    }
    // Leaves the value 10 in the backup alone and frees the main path for plant().
    fs::rename(file(), file() + ".bak");
    plant(GetParam());
    engine::LogCapture log;
    PreferenceStore s(dir.string());
    EXPECT_EQ(s.lastLoad(), PreferenceStore::LoadResult::LoadedBackup);
    EXPECT_EQ(s.getInt("coins"), 10);
    EXPECT_EQ(log.count(LogLevel::Error, file() + " cannot be read"), 1u);
    EXPECT_TRUE(fs::exists(file() + ".damaged"));
    ASSERT_TRUE(s.save());
    // The save must end with an ordinary file where the folder, pipe or oversized file stood.
    EXPECT_TRUE(fs::is_regular_file(file()));
}

// Without a name function the cases are numbered: 0 is the folder, 1 the pipe, 2 the huge file.
INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableFileTest, ::testing::Values("folder", "pipe", "huge"));

// The entries are the members that follow the version, without the outer braces. Each case must
// hold keep = 7, name = "Ann" and exactly one bad entry, since the shared test body checks for
// those.
struct BadValueCase {
    const char* name;
    const char* field;  // as the warning names it
    const char* entries;
};

void PrintTo(const BadValueCase& a, std::ostream* os) {
    *os << a.name;
}

class BadValueTest : public PreferenceStoreTest,
                     public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(BadValueTest, IsDroppedWithAWarningAndTheRestKept) {
    const BadValueCase& c = GetParam();
    write(file(),
          std::string("{\"format\": \"rushline-prefs\", \"version\": 1, ") + c.entries + "}");
    engine::LogCapture log;
    PreferenceStore s(dir.string());
    EXPECT_EQ(s.lastLoad(), PreferenceStore::LoadResult::Loaded);
    EXPECT_EQ(s.getInt("keep"), 7);
    EXPECT_EQ(s.getString("name"), "Ann");
    // Two entries means the bad one is gone altogether, not stored with a replacement value.
    EXPECT_EQ(s.size(), 2u);
    EXPECT_EQ(log.count(LogLevel::Warning, std::string("\"") + c.field + "\""), 1u);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
    // One bad value does not condemn the file, so it is not set aside and the backup is not used.
    EXPECT_FALSE(fs::exists(file() + ".damaged"));
}

// Each number would turn into a plausible int if converted carelessly: 18446744073709551615 into
// -1, 1.5 into 1, while -2147483649 is just one below the lowest int. In keyHeldTwice the int
// wins: keep stays 7 and the string of the same key is dropped with the warning.
INSTANTIATE_TEST_SUITE_P(
    Values, BadValueTest,
    ::testing::Values(
        BadValueCase{
            "wrongType", "ints.bad",
            "\"ints\": {\"keep\": 7, \"bad\": \"lots\"}, \"strings\": {\"name\": \"Ann\"}"},
        BadValueCase{
            "outOfRange", "ints.bad",
            "\"ints\": {\"bad\": 99999999999, \"keep\": 7}, \"strings\": {\"name\": \"Ann\"}"},
        BadValueCase{"wrapsToMinusOne", "ints.bad",
                     "\"ints\": {\"bad\": 18446744073709551615, \"keep\": 7}, "
                     "\"strings\": {\"name\": \"Ann\"}"},
        BadValueCase{
            "belowIntMin", "ints.bad",
            "\"ints\": {\"bad\": -2147483649, \"keep\": 7}, \"strings\": {\"name\": \"Ann\"}"},
        BadValueCase{"fraction", "ints.bad",
                     "\"ints\": {\"bad\": 1.5, \"keep\": 7}, \"strings\": {\"name\": \"Ann\"}"},
        BadValueCase{"stringNotAString", "strings.bad",
                     "\"ints\": {\"keep\": 7}, \"strings\": {\"name\": \"Ann\", \"bad\": [1]}"},
        BadValueCase{"keyHeldTwice", "strings.keep",
                     "\"ints\": {\"keep\": 7}, \"strings\": {\"name\": \"Ann\", \"keep\": \"x\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, TheLimitsOfAnIntAreKept) {
    write(file(),
          "{\"format\": \"rushline-prefs\", \"version\": 1, \"ints\": {\"max\": 2147483647, "
          "\"min\": -2147483648}}");
    engine::LogCapture log;
    PreferenceStore s(dir.string());
    EXPECT_EQ(s.getInt("max"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit in an int, so the plain negative
    // literal would have a wider type.
    EXPECT_EQ(s.getInt("min"), -2147483647 - 1);
    EXPECT_EQ(log.count(LogLevel::Warning), 0u);
}

// A link planted where save() writes its temporary files must not make it write through the
// link: the target stays as it was.
class PlantedLinkTest : public PreferenceStoreTest,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(PlantedLinkTest, IsReplacedNotFollowed) {
    PreferenceStore s(dir.string());
    s.setInt("coins", 1);
    // This first save provides the main file that the second one turns into the backup, so both
    // temporary names come into use.
    ASSERT_TRUE(s.save());
    const std::string target = (dir / "precious.txt").string();
    write(target, "keep me");
    fs::create_symlink(target, file() + GetParam());
    s.setInt("coins", 2);
    ASSERT_TRUE(s.save());
    EXPECT_EQ(read(target), "keep me");
    // symlink_status looks at the entry itself. A plain is_regular_file(path) would follow a link
    // and be true for one that points to precious.txt.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(s.backupPath())));
    EXPECT_EQ(PreferenceStore(dir.string()).getInt("coins"), 2);
    EXPECT_NE(read(s.backupPath()).find("\"coins\": 1"), std::string::npos);
}

// The character after the first dot picks the name: 't' in .tmp gives main, 'b' in .bak.tmp gives
// backup.
INSTANTIATE_TEST_SUITE_P(Names, PlantedLinkTest, ::testing::Values(".tmp", ".bak.tmp"),
                         [](const auto& info) {
                             return std::string(info.param[1] == 'b' ? "backup" : "main");
                         });

TEST_F(PreferenceStoreTest, AStringThatIsNotUtf8IsSavedNotThrown) {
    PreferenceStore s(dir.string());
    s.setString("name", "bad \xff byte");
    s.setInt("coins", 3);
    ASSERT_TRUE(s.save());
    PreferenceStore again(dir.string());
    EXPECT_EQ(again.lastLoad(), PreferenceStore::LoadResult::Loaded);
    EXPECT_EQ(again.getInt("coins"), 3);
    // The invalid byte comes back as U+FFFD, which is EF BF BD in UTF-8, and the text around it is
    // kept. The space after each escape matters, as a hex escape would swallow the b of "byte".
    EXPECT_EQ(again.getString("name"), "bad \xEF\xBF\xBD byte");
}

TEST_F(PreferenceStoreTest, BothFilesDamagedStartsEmptyAndSaysSo) {
    write(file(), "not json");
    write(file() + ".bak", "not json either");
    engine::LogCapture log;
    PreferenceStore s(dir.string());
    // Damaged is a result of its own, so a caller can tell lost preferences from a first start,
    // which gives NoFile.
    EXPECT_EQ(s.lastLoad(), PreferenceStore::LoadResult::Damaged);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_GE(log.count(LogLevel::Error, file()), 1u);
    EXPECT_GE(log.count(LogLevel::Error, file() + ".bak"), 1u);
    EXPECT_TRUE(log.contains("starting with empty preferences"));
}

TEST_F(PreferenceStoreTest, AnUnwritableFolderIsAnErrorNotACrash) {
    // A regular file in the place of a parent folder stops the creation of sub even for root, whom
    // permission bits would not hold back.
    write((dir / "blocker").string(), "a file where the folder should be");
    PreferenceStore s((dir / "blocker" / "sub").string());
    s.setInt("x", 1);
    engine::LogCapture log;
    EXPECT_FALSE(s.save());
    EXPECT_GE(log.count(LogLevel::Error), 1u);
}

}  // namespace
