/*
 * Writes the report and can tell beforehand whether its path looks usable. reportFileProblem only
 * examines the path and its folder and creates nothing; things may change afterwards, so
 * writeReportFile still checks the opening and the writing itself.
 */
#include "main/ReportFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace rushline {

namespace {

namespace fs = std::filesystem;

// AT_EACCESS asks with the effective user and group, the ones that count when a file is opened; by
// default the call would use the real ones.
bool writable(const fs::path& p, int mode) {
    return ::faccessat(AT_FDCWD, p.c_str(), mode, AT_EACCESS) == 0;
}

std::string cannotWrite(const std::string& path, const std::string& why) {
    return "cannot write the report to " + path + ": " + why;
}

// A stream can fail without setting errno, hence the general text for 0.
std::string reason(int error) {
    return error != 0 ? std::strerror(error) : "the write failed";
}

}  // namespace

std::optional<std::string> reportFileProblem(const std::string& path) {
    const fs::path file(path);
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status)) return cannotWrite(path, "it is a folder");
    if (fs::exists(status)) {
        if (!writable(file, W_OK)) return cannotWrite(path, std::strerror(errno));
        return std::nullopt;
    }
    // A new file: its folder has to be there and take it.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const fs::file_status folderStatus = fs::status(folder, ec);
    if (!fs::exists(folderStatus))
        return cannotWrite(path, "the folder " + folder.string() + " does not exist");
    if (!fs::is_directory(folderStatus))
        return cannotWrite(path, folder.string() + " is not a folder");
    // Creating a file in a folder takes both write and search permission on it.
    if (!writable(folder, W_OK | X_OK))
        return cannotWrite(path, "no permission to create it in " + folder.string());
    return std::nullopt;
}

bool writeReportFile(const std::string& path, const std::string& text, std::string& error) {
    // Cleared so that an error left by an earlier call is not reported as the cause.
    errno = 0;
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        error = cannotWrite(path, reason(errno));
        return false;
    }
    errno = 0;
    out << text;
    // Most of the text sits in the stream's buffer until here: a full disk shows on the flush.
    out.close();
    if (out.fail()) {
        error = cannotWrite(path, reason(errno));
        return false;
    }
    return true;
}

}  // namespace rushline
