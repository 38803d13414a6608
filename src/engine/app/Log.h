// The engine log: info, warning and error lines, kept in a bounded history for the in-game
// console and forwarded to the sinks that are attached (stderr, tests).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level;
    std::string text;
    uint64_t frame;
};

class Log {
  public:
    using Sink = std::function<void(const LogEntry&)>;

    static void write(LogLevel level, std::string text);

    template <class... Args>
    static void info(const Args&... args) {
        write(LogLevel::Info, concat(args...));
    }
    template <class... Args>
    static void warning(const Args&... args) {
        write(LogLevel::Warning, concat(args...));
    }
    template <class... Args>
    static void error(const Args&... args) {
        write(LogLevel::Error, concat(args...));
    }

    // Returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);
    // Lines at or above this level go to stderr; tests raise it to keep their output quiet.
    static void setStderrLevel(LogLevel level);
    static void setStderrEnabled(bool enabled);
    static void setFrameCounter(const uint64_t* frame);

    static const std::deque<LogEntry>& history();
    static void clearHistory();
    static constexpr size_t kHistoryLimit = 2000;

    template <class... Args>
    static std::string concat(const Args&... args) {
        std::ostringstream out;
        (out << ... << args);
        return out.str();
    }
};

// Records every line written while it lives; tests use it to check what was logged.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    size_t count(LogLevel level) const;
    // Number of lines of the level that contain the text.
    size_t count(LogLevel level, std::string_view text) const;
    bool contains(std::string_view text) const;
    void clear() { entries_.clear(); }

  private:
    std::vector<LogEntry> entries_;
    int sink_;
};

}  // namespace engine
