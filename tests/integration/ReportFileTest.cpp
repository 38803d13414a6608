/*
 * Tests the path check, which answers with a problem text or nothing, and the writer, which
 * returns success and fills an error string on failure. The fixture gives each test a folder of
 * its own in the temporary directory, where the test lays out files and folders. It then calls the
 * check or the writer on paths below that folder and compares the message, or what is on disk
 * afterwards.
 */
#include "main/ReportFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using rushline::reportFileProblem;
using rushline::writeReportFile;

namespace {

class ReportFile : public ::testing::Test {
  protected:
    ReportFile() {
        dir = std::filesystem::temp_directory_path() /
              ("rl-report-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name holds only the process id and the test's name, so an earlier process with the
        // same id may have left files here; tests that expect a path to be absent need an empty
        // folder.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~ReportFile() override {
        // Deleting entries needs write permission on the folder that holds them. This reopens only
        // the test's folder itself, not the ones below it.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(dir);
    }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    // A file that cannot be opened reads as empty text, so comparing with non-empty text also
    // proves that the file exists.
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir;
};

struct Unwritable {
    const char* name;
    const char* path;  // below the test's folder; "" is the folder itself
    const char* mentions;
};

TEST_F(ReportFile, PathsThatCannotTakeAFileAreNamedWithTheReason) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // check looks.
    std::ofstream(at("plain.txt")) << "x";
    const Unwritable cases[] = {
        {"missingFolder", "no/such/r.json", "does not exist"},
        {"aFolder", "", "it is a folder"},
        {"aFolderWithSlash", "sub/", "it is a folder"},
        {"belowAFile", "plain.txt/r.json", "is not a folder"},
    };
    std::filesystem::create_directories(dir / "sub");
    for (const Unwritable& c : cases) {
        // Joining an empty name would leave a trailing slash on the folder, which is what the
        // "sub/" case covers, so the folder is passed here as it stands.
        const std::string path = std::string(c.path).empty() ? dir.string() : at(c.path);
        const auto problem = reportFileProblem(path);
        ASSERT_TRUE(problem.has_value()) << c.name;
        EXPECT_NE(problem->find("cannot write the report to " + path), std::string::npos)
            << c.name << ": " << *problem;
        EXPECT_NE(problem->find(c.mentions), std::string::npos) << c.name << ": " << *problem;
    }
    // Checking "no/such/r.json" must not create the parent folders it finds missing.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

TEST_F(ReportFile, WritablePathsPassAndAreLeftAlone) {
    std::ofstream(at("old.json")) << "kept";
    EXPECT_EQ(reportFileProblem(at("new.json")), std::nullopt);
    EXPECT_EQ(reportFileProblem(at("old.json")), std::nullopt);
    // The check creates and changes nothing: a run that fails later leaves no empty report.
    EXPECT_FALSE(std::filesystem::exists(dir / "new.json"));
    EXPECT_EQ(read(at("old.json")), "kept");
    // A bare name is a file in the current folder.
    const auto cwd = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back before the fixture
    // deletes this one.
    std::filesystem::current_path(dir);
    EXPECT_EQ(reportFileProblem("bare.json"), std::nullopt);
    std::filesystem::current_path(cwd);
}

TEST_F(ReportFile, AFolderOrFileWithoutWritePermissionIsRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes whatever the permissions say";
    std::filesystem::create_directories(dir / "locked");
    std::ofstream(at("readonly.json")) << "{}";
    ::chmod(at("readonly.json").c_str(), 0444);
    ::chmod(at("locked").c_str(), 0555);
    // Mode 0555 still lets the folder be listed and entered; only creating r.json in it is barred.
    const auto inLocked = reportFileProblem(at("locked/r.json"));
    ASSERT_TRUE(inLocked.has_value());
    EXPECT_NE(inLocked->find("no permission"), std::string::npos) << *inLocked;
    const auto readOnly = reportFileProblem(at("readonly.json"));
    ASSERT_TRUE(readOnly.has_value());
    EXPECT_NE(readOnly->find(at("readonly.json")), std::string::npos) << *readOnly;
    ::chmod(at("locked").c_str(), 0755);
}

TEST_F(ReportFile, WritesTheTextInPlaceOfTheOld) {
    // The old text is longer than the new, so the exact comparison below fails if a tail of it
    // survives.
    std::ofstream(at("r.json")) << "an older and longer report";
    std::string error;
    ASSERT_TRUE(writeReportFile(at("r.json"), "{}\n", error)) << error;
    EXPECT_EQ(read(at("r.json")), "{}\n");
}

TEST_F(ReportFile, AFailedOpenOrFlushIsAnErrorNamingThePath) {
    std::string error;
    EXPECT_FALSE(writeReportFile(at("gone/r.json"), "{}\n", error));
    EXPECT_NE(error.find(at("gone/r.json")), std::string::npos) << error;
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // /dev/full opens fine; the write fails once the buffer goes out.
    error.clear();
    // A path can pass the check and still fail to take the text, so the writer has to report its
    // own errors.
    EXPECT_EQ(reportFileProblem("/dev/full"), std::nullopt);
    EXPECT_FALSE(writeReportFile("/dev/full", std::string(100, 'x'), error));
    EXPECT_NE(error.find("cannot write the report to /dev/full"), std::string::npos) << error;
}

}  // namespace
