#include "engine/base/OutsideFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

std::string sizeText(size_t bytes) {
    constexpr size_t kMiB = size_t{1} << 20;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string notRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// Reads up to limit + 1 bytes, so that a file growing past the limit (or one whose size the
// kernel does not report, as under /proc) is still caught.
std::string readAll(int fd, size_t limit, std::string& text) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::string("reading it failed: ") + std::strerror(errno);
        }
        if (n == 0) return {};
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > limit) return "it is larger than " + sizeText(limit);
    }
}

}  // namespace

OutsideFile OutsideFile::read(const std::string& path, size_t maxBytes) {
    OutsideFile file;
    // Non-blocking, so that opening a pipe nobody writes to returns at once; the type check
    // below refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        file.error = std::strerror(errno);
        return file;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        file.error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        file.error = notRegular(st.st_mode);
    } else if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > maxBytes) {
        file.error = "it is larger than " + sizeText(maxBytes);
    } else {
        file.text.reserve(static_cast<size_t>(st.st_size));
        file.error = readAll(fd, maxBytes, file.text);
    }
    ::close(fd);
    if (!file.ok()) file.text.clear();
    return file;
}

}  // namespace engine
