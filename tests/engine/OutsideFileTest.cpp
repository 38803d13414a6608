/*
 * Checks that OutsideFile::read returns a whole regular file within a byte limit and otherwise an
 * error text with no content. Each test gets its own temporary folder, made by the fixture and
 * removed after it. Regular files are written there, while special cases use a pipe, a folder or
 * paths under /dev and /proc.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/OutsideFile.h"

namespace fs = std::filesystem;
using engine::OutsideFile;

namespace {

class OutsideFileTest : public ::testing::Test {
  protected:
    // The process id and test name keep tests that run at the same time apart, and leftovers are
    // removed first. Names of parameterized tests contain a slash, so the path can be nested and
    // needs create_directories.
    OutsideFileTest() {
        dir = fs::temp_directory_path() /
              ("rl-outside-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~OutsideFileTest() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned. Binary mode keeps the bytes unchanged.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path dir;
};

TEST_F(OutsideFileTest, ARegularFileUpToTheLimitIsReadWhole) {
    // The explicit length keeps the zero byte in the middle, where a plain C string would end. The
    // 18 bytes are 17 written characters plus the literal's closing zero. The limit passed below
    // equals that size, so it is inclusive.
    const std::string text("line one\n\0binary\xff", 18);
    const OutsideFile f = OutsideFile::read(write("a.json", text), text.size());
    EXPECT_TRUE(f.ok()) << f.error;
    EXPECT_EQ(f.text, text);
    const OutsideFile empty = OutsideFile::read(write("empty.json", ""), 10);
    EXPECT_TRUE(empty.ok()) << empty.error;
    EXPECT_EQ(empty.text, "");
}

TEST_F(OutsideFileTest, OneByteOverTheLimitIsRefused) {
    const OutsideFile f = OutsideFile::read(write("a.json", "12345"), 4);
    EXPECT_EQ(f.error, "it is larger than 4 bytes");
    EXPECT_EQ(f.text, "");
    // 2 << 20 is 2097152 bytes, exactly 2 MiB, and the file has one byte more. The message names
    // whole mebibytes in that unit.
    const std::string big = write("big.json", std::string((2 << 20) + 1, 'x'));
    EXPECT_EQ(OutsideFile::read(big, 2 << 20).error, "it is larger than 2 MiB");
    // The kernel gives files under /proc a size of 0; what is read still counts.
    EXPECT_EQ(OutsideFile::read("/proc/self/maps", 16).error, "it is larger than 16 bytes");
}

struct RefusedCase {
    // Also becomes the last part of the test's name, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    const char* path;  // empty: made by the test
    const char* error;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedFile : public OutsideFileTest, public ::testing::WithParamInterface<RefusedCase> {};

// Each of these ends at once with a reason: none may hang, grow without end or throw.
TEST_P(RefusedFile, EndsWithAReason) {
    const RefusedCase& c = GetParam();
    // The words fifo, folder and missing stand for paths inside the temporary folder; other values
    // are used as they are.
    std::string path = c.path;
    if (path == "fifo") {
        path = (dir / "fifo").string();
        // Nothing ever opens this pipe for writing, so an ordinary blocking open for reading would
        // wait forever.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (path == "folder") {
        path = dir.string();
    } else if (path == "missing") {
        path = (dir / "missing.json").string();
    }
    // The 4 MiB limit is never what ends these cases: /dev/zero, which has no end, is expected to
    // be refused as a device, not as too large.
    const OutsideFile f = OutsideFile::read(path, 4 << 20);
    EXPECT_FALSE(f.ok());
    EXPECT_EQ(f.error, c.error);
    EXPECT_EQ(f.text, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFile,
    ::testing::Values(
        RefusedCase{"missing", "missing", "No such file or directory"},
        RefusedCase{"folder", "folder", "it is a folder"},
        RefusedCase{"fifo", "fifo", "it is a pipe, not a regular file"},
        RefusedCase{"endlessDevice", "/dev/zero", "it is a device, not a regular file"},
        RefusedCase{"readError", "/proc/self/mem", "reading it failed: Input/output error"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
