// The engine log: info, warning and error lines, kept in a bounded history for the in-game
// console and forwarded to the sinks that are attached (stderr, tests). A line is built in a
// reused buffer and stored in a reused history slot, so logging the same line again (a
// missing receiver every frame, say) allocates nothing once the history is full.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level;
    std::string text;
    uint64_t frame;
};

// The kept lines, oldest first.
class LogHistory {
  public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const LogEntry& operator[](size_t i) const { return slots_[(first_ + i) % slots_.size()]; }

    class Iterator {
      public:
        Iterator(const LogHistory& h, size_t i) : history_(&h), index_(i) {}
        const LogEntry& operator*() const { return (*history_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return index_ != o.index_; }

      private:
        const LogHistory* history_;
        size_t index_;
    };
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, size_); }

  private:
    friend class Log;
    std::vector<LogEntry> slots_;  // a ring, sized once
    size_t first_ = 0;
    size_t size_ = 0;
};

class Log {
  public:
    using Sink = std::function<void(const LogEntry&)>;

    static void write(LogLevel level, std::string_view text);

    template <class... Args>
    static void info(const Args&... args) {
        write(LogLevel::Info, format(args...));
    }
    template <class... Args>
    static void warning(const Args&... args) {
        write(LogLevel::Warning, format(args...));
    }
    template <class... Args>
    static void error(const Args&... args) {
        write(LogLevel::Error, format(args...));
    }

    // Returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);
    // Lines at or above this level go to stderr; tests raise it to keep their output quiet.
    static void setStderrLevel(LogLevel level);
    static void setStderrEnabled(bool enabled);
    static void setFrameCounter(const uint64_t* frame);

    static const LogHistory& history();
    // Makes the history's slots now, so that the first line of a run allocates nothing.
    static void prepareHistory();
    static void clearHistory();
    static constexpr size_t kHistoryLimit = 2000;
    static constexpr size_t kTypicalLine = 160;

  private:
    static void prepareSlots(LogHistory& h);
    // The arguments as one line, in a buffer of this thread's that the next line reuses.
    template <class... Args>
    static std::string_view format(const Args&... args) {
        std::string& out = buffer();
        out.clear();
        (append(out, args), ...);
        return out;
    }
    static std::string& buffer();

    template <class T>
    static void append(std::string& out, const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            out += std::string_view(value);
        } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, signed char> ||
                             std::is_same_v<T, unsigned char>) {
            out += static_cast<char>(value);
        } else if constexpr (std::is_same_v<T, bool>) {
            out += value ? '1' : '0';  // as a stream prints it
        } else if constexpr (std::is_integral_v<T>) {
            char digits[24];
            auto r = std::to_chars(digits, digits + sizeof digits, value);
            out.append(digits, r.ptr);
        } else if constexpr (std::is_floating_point_v<T>) {
            char digits[32];
            const int n = std::snprintf(digits, sizeof digits, "%g", static_cast<double>(value));
            out.append(digits, static_cast<size_t>(n > 0 ? n : 0));
        } else {
            std::ostringstream s;  // anything else a stream can print
            s << value;
            out += s.str();
        }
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
