/*
 * Holds preferences in two maps, one for integers and one for strings, and carries them to and
 * from a JSON file. Construction runs reload, which tries the main file, then the backup, and
 * records the outcome in lastLoad_. Reading passes through readFile, readText and readDocument,
 * and the maps are replaced only once the document has been accepted. Setters and deletions touch
 * memory alone until save writes text() to a temporary file and renames it into place. Setters and
 * loader both keep a key in at most one of the maps.
 */
#include "engine/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/base/Log.h"
#include "engine/base/OutsideFile.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Written by text() and checked by readDocument: the format must match exactly, and a version
// above kVersion is refused.
constexpr const char* kFormat = "rushline-prefs";
constexpr int kVersion = 1;

using IntMap = std::map<std::string, int, std::less<>>;
using StringMap = std::map<std::string, std::string, std::less<>>;

// An integer that fits an int; anything else (a float, a string, a number that would wrap)
// is refused.
std::optional<int> intValue(const json& v) {
    // Unsigned comes first because is_number_integer is also true for unsigned numbers. Read as
    // int64_t, 18446744073709551615 would wrap to -1 and pass the range check below.
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(n);
    }
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(n);
    }
    return std::nullopt;
}

// Forces the bytes to disk before the caller renames the file into place. The descriptor is closed
// even when fsync fails, and the first error is the one reported.
bool syncAndClose(int fd, std::string& error) {
    bool ok = ::fsync(fd) == 0;
    if (!ok) error = std::string("fsync failed: ") + std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        error = std::string("close failed: ") + std::strerror(errno);
        ok = false;
    }
    return ok;
}

// Writes a new file in place of whatever has that name. Whatever was there (a stale file, or a
// symbolic link planted to make the store overwrite its target) is unlinked, not followed, and
// the file is created afresh.
bool writeAll(const std::string& file, const std::string& text, std::string& error) {
    // ENOENT is the normal case: there was nothing to remove.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
        error = std::string("cannot remove the old file: ") + std::strerror(errno);
        return false;
    }
    // O_EXCL makes the open fail if the name has reappeared since the unlink.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::string("cannot open for writing: ") + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    // write may take only part of the data: if 60 of 100 bytes go out, the next round starts at
    // offset 60 with 40 left. An interrupted call is simply repeated.
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("write failed: ") + std::strerror(errno);
            ::close(fd);
            // The partial file stays under its temporary name; save does not rename it after a
            // failure.
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return syncAndClose(fd, error);
}

// Takes the values of a parsed store; false (and why) when it is not one of ours.
bool readDocument(const std::string& file, const json& doc, IntMap& intsOut, StringMap& stringsOut,
                  std::string& error) {
    // find is called only on an object, and the string check below precedes get_ref, which throws
    // on another type.
    const auto format = doc.is_object() ? doc.find("format") : doc.end();
    if (!doc.is_object() || format == doc.end() || !format->is_string() ||
        format->get_ref<const std::string&>() != kFormat) {
        error = "is not a preference file (field \"format\" is missing or wrong)";
        return false;
    }
    const auto version = doc.find("version");
    const std::optional<int> versionNumber =
        version == doc.end() ? std::nullopt : intValue(*version);
    // A missing or non-integer version is refused like one that is too new; lower numbers are
    // accepted.
    if (!versionNumber || *versionNumber > kVersion) {
        error = "has an unknown \"version\"";
        return false;
    }
    const auto ints = doc.find("ints");
    const auto strings = doc.find("strings");
    // An absent section counts as empty, but one of the wrong type rejects the whole document.
    if (ints != doc.end() && !ints->is_object()) {
        error = "field \"ints\" is not an object";
        return false;
    }
    if (strings != doc.end() && !strings->is_object()) {
        error = "field \"strings\" is not an object";
        return false;
    }
    // One bad value loses that value only, not the whole store.
    IntMap intValues;
    StringMap stringValues;
    if (ints != doc.end()) {
        for (const auto& [k, v] : ints->items()) {
            if (const std::optional<int> n = intValue(v)) {
                intValues.emplace(k, *n);
            } else {
                Log::warning("Preference file ", file, ": field \"ints.", k,
                             "\" is not an integer that fits an int; dropped");
            }
        }
    }
    // Must run after the integers, since the duplicate check looks in intValues. A key whose
    // integer was dropped is not in there, so its string is kept.
    if (strings != doc.end()) {
        for (const auto& [k, v] : strings->items()) {
            if (!v.is_string()) {
                Log::warning("Preference file ", file, ": field \"strings.", k,
                             "\" is not a string; dropped");
            } else if (intValues.count(k) != 0) {
                // A key holds one type at a time.
                Log::warning("Preference file ", file, ": field \"strings.", k,
                             "\" repeats a key of \"ints\"; dropped");
            } else {
                stringValues.emplace(k, v.get<std::string>());
            }
        }
    }
    // Handed over only after all checks, so a false return leaves the caller's maps untouched.
    intsOut = std::move(intValues);
    stringsOut = std::move(stringValues);
    return true;
}

// A rename is recorded in the folder, so the folder needs its own fsync to make it last through a
// power cut. Failure is ignored: the new file is already in place.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

PreferenceStore::PreferenceStore(std::string folder) : folder_(std::move(folder)) {
    // Without a folder path_ stays empty, which is what reload and save test before touching the
    // disk.
    if (!folder_.empty()) {
        path_ = (fs::path(folder_) / kFileName).string();
        backupPath_ = path_ + ".bak";
    }
    reload();
}

bool PreferenceStore::hasKey(std::string_view key) const {
    return ints_.find(key) != ints_.end() || strings_.find(key) != strings_.end();
}

// A key that holds a string yields the default; nothing is converted.
int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}

void PreferenceStore::setInt(std::string_view key, int value) {
    // Removing the key from the other map first keeps it to one type: after setString("a", "x")
    // and setInt("a", 1) only the integer is left.
    auto s = strings_.find(key);
    if (s != strings_.end()) strings_.erase(s);
    // The maps compare with std::less<>, so a string_view is looked up without building a
    // std::string; one is built only for a new key.
    auto it = ints_.find(key);
    if (it == ints_.end()) {
        ints_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = strings_.find(key);
    return it == strings_.end() ? std::string(defaultValue) : it->second;
}

void PreferenceStore::setString(std::string_view key, std::string value) {
    // The mirror of setInt: an integer under this key gives way to the string.
    auto i = ints_.find(key);
    if (i != ints_.end()) ints_.erase(i);
    auto it = strings_.find(key);
    if (it == strings_.end()) {
        strings_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

void PreferenceStore::deleteKey(std::string_view key) {
    if (auto it = ints_.find(key); it != ints_.end()) ints_.erase(it);
    if (auto it = strings_.find(key); it != strings_.end()) strings_.erase(it);
}

// The file keeps its values until the next save, and reload would bring them back.
void PreferenceStore::deleteAll() {
    ints_.clear();
    strings_.clear();
}

bool PreferenceStore::readFile(const std::string& file, std::string& error) {
    OutsideFile in = OutsideFile::read(file, kMaxFileBytes);
    if (!in.ok()) {
        error = "cannot be read: " + in.error;
        return false;
    }
    return readText(in.text, file, error);
}

bool PreferenceStore::readText(std::string_view text, const std::string& file, std::string& error) {
    // The false turns exceptions off, so bad syntax comes back as a discarded value.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "is not valid JSON";
        return false;
    }
    // Every access below checks the type first; the catch is the last line of defence, since
    // a type error escaping here would stop the game on every start.
    try {
        return readDocument(file, doc, ints_, strings_, error);
    } catch (const json::exception& e) {
        error = std::string("is not a preference file (") + e.what() + ")";
        return false;
    }
}

void PreferenceStore::reload() {
    // Cleared before anything is read, so a failed load ends with an empty store and not with the
    // previous values.
    ints_.clear();
    strings_.clear();
    lastLoad_ = LoadResult::NoFile;
    if (path_.empty()) return;
    // With an error code, exists returns false on failure instead of throwing.
    std::error_code ec;
    const bool hasMain = fs::exists(path_, ec);
    const bool hasBackup = fs::exists(backupPath_, ec);
    std::string error;
    if (hasMain) {
        if (readFile(path_, error)) {
            lastLoad_ = LoadResult::Loaded;
            return;
        }
        Log::error("Preference file ", path_, " ", error, "; trying the backup ", backupPath_);
        // Keep the damaged file aside so the next save does not turn it into the backup.
        const std::string aside = path_ + ".damaged";
        // Only the latest damaged file is kept. The rename sets ec anew, so the message below
        // depends on the rename alone.
        fs::remove(aside, ec);
        fs::rename(path_, aside, ec);
        if (!ec) Log::error("The damaged preference file was kept as ", aside);
    } else if (!hasBackup) {
        // Neither file exists, as on a first start: no error, and lastLoad_ stays NoFile.
        return;
    } else {
        Log::warning("Preference file ", path_, " is missing; trying the backup ", backupPath_);
    }
    // On failure readFile overwrites error, so the message below gives the backup's reason and not
    // the main file's.
    if (hasBackup && readFile(backupPath_, error)) {
        lastLoad_ = LoadResult::LoadedBackup;
        Log::warning("Preferences loaded from the backup ", backupPath_);
        return;
    }
    if (hasBackup) Log::error("Preference backup ", backupPath_, " ", error);
    Log::error("No readable preference file in ", folder_, "; starting with empty preferences");
    lastLoad_ = LoadResult::Damaged;
}

bool PreferenceStore::writeTemporary(const std::string& tmp, std::string& error) const {
    return writeAll(tmp, text(), error);
}

std::string PreferenceStore::text() const {
    json doc;
    doc["format"] = kFormat;
    doc["version"] = kVersion;
    // Created up front so that an empty store still writes both sections as {}.
    doc["ints"] = json::object();
    doc["strings"] = json::object();
    for (const auto& [k, v] : ints_)
        doc["ints"][k] = v;
    for (const auto& [k, v] : strings_)
        doc["strings"][k] = v;
    // A string that is not UTF-8 is saved with replacement characters rather than not at all.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool PreferenceStore::save() {
    // A store without a folder has nothing to write, which counts as success.
    if (path_.empty()) return true;
    std::error_code ec;
    // The result is not checked here; if the folder is missing, opening the temporary file fails
    // and is logged.
    fs::create_directories(folder_, ec);
    // In the same folder as the target, because rename replaces a file atomically only within one
    // file system.
    const std::string tmp = path_ + ".tmp";
    std::string error;
    if (!writeTemporary(tmp, error)) {
        Log::error("Preferences could not be saved to ", tmp, ": ", error);
        return false;
    }
    // The old file becomes the backup; main is replaced atomically, so at every moment one of
    // the two holds a complete file.
    if (fs::exists(path_, ec)) {
        // The backup is also built under a temporary name, so the previous one stays until the new
        // one is complete. link fails on an existing name, hence the removal of any leftover.
        const std::string bakTmp = backupPath_ + ".tmp";
        fs::remove(bakTmp, ec);
        std::string copyError;
        // The link gives the current main file a second name without copying it. When main is
        // replaced below, that name still leads to the old contents.
        if (::link(path_.c_str(), bakTmp.c_str()) != 0) {
            // No hard links here (some file systems): copy, through the same careful writer.
            const OutsideFile old = OutsideFile::read(path_, kMaxFileBytes);
            if (!old.ok())
                copyError = old.error;
            else
                writeAll(bakTmp, old.text, copyError);
        }
        if (copyError.empty()) fs::rename(bakTmp, backupPath_, ec);
        // A failed backup is only a warning; saving the new values goes on.
        if (!copyError.empty() || ec)
            Log::warning("Preference backup ", backupPath_,
                         " not written: ", copyError.empty() ? ec.message() : copyError);
    }
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        Log::error("Preferences could not be saved to ", path_, ": ", std::strerror(errno));
        return false;
    }
    // Comes after the renames, so that one fsync covers them.
    syncFolder(folder_);
    return true;
}

}  // namespace engine
