// The file of --report: checked before the run, so that a run is not wasted on a path that
// cannot take its summary, and written after it, failing loudly when the write does not land.
#pragma once

#include <optional>
#include <string>

namespace rushline {

// What keeps `path` from being written (a missing folder, a folder in its place, no
// permission), for the user; nothing when it can be. Creates and changes nothing.
std::optional<std::string> reportFileProblem(const std::string& path);

// Replaces the file's content with `text`; false with the reason in `error` when the file
// cannot be opened or the write or its flush fails (a full disk, /dev/full).
bool writeReportFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace rushline
