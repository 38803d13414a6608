// Key-value store of integers and strings that survives the process: one JSON file, written
// by save() through a temporary file that replaces the old one, which is kept as a backup.
// A damaged file is reported with its path and the backup is used instead; a single bad value
// is dropped with a warning and the rest kept.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
  public:
    // Empty folder: nothing is read or written (tests, tools).
    explicit PreferenceStore(std::string folder);

    bool hasKey(std::string_view key) const;
    int getInt(std::string_view key, int defaultValue = 0) const;
    void setInt(std::string_view key, int value);
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    void setString(std::string_view key, std::string value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the file now. Returns false (and logs why) when it could not be written.
    bool save();
    // Reads the file again, replacing what is held in memory.
    void reload();

    // The file as save() writes it, and reading one from text: false (and why) when the text
    // is no store, which leaves the values as they were. fileName names it in warnings.
    std::string text() const;
    bool readText(std::string_view text, const std::string& fileName, std::string& error);
    bool sameValues(const PreferenceStore& other) const {
        return ints_ == other.ints_ && strings_ == other.strings_;
    }

    const std::string& path() const { return path_; }
    const std::string& backupPath() const { return backupPath_; }
    bool persistent() const { return !path_.empty(); }
    // How the last load went, for the log and for tests.
    enum class LoadResult { NoFile, Loaded, LoadedBackup, Damaged };
    LoadResult lastLoad() const { return lastLoad_; }
    size_t size() const { return ints_.size() + strings_.size(); }

    static constexpr const char* kFileName = "prefs.json";
    // A larger file is no store of ours; it is treated as damaged.
    static constexpr size_t kMaxFileBytes = size_t{16} << 20;

  private:
    bool readFile(const std::string& file, std::string& error);
    bool writeTemporary(const std::string& tmp, std::string& error) const;

    std::string folder_;
    std::string path_;
    std::string backupPath_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, std::string, std::less<>> strings_;
    LoadResult lastLoad_ = LoadResult::NoFile;
};

}  // namespace engine
