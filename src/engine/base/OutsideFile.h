// Reads a text file that comes from outside the program (a configuration, a saved store): only
// a regular file up to a size limit, so that a device, a pipe or a huge file is refused with a
// reason instead of hanging, filling memory or throwing.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct OutsideFile {
    std::string text;
    // Why the file could not be read, e.g. "No such file or directory", "it is a folder";
    // empty when text holds the whole file.
    std::string error;

    bool ok() const { return error.empty(); }

    static OutsideFile read(const std::string& path, size_t maxBytes);
};

}  // namespace engine
