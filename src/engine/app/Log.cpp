/*
 * Passes each line through one process-wide state: write() stamps it with the frame number, keeps
 * it in the history, prints it to stderr if the settings allow, then calls the sinks. A mutex
 * guards the writes and the setters, but sinks run after it is released. LogCapture is such a
 * sink, attached from construction to destruction, and gathers the lines written in between.
 */
#include "engine/app/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::deque<LogEntry> history;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextSink = 1;
    LogLevel stderrLevel = LogLevel::Info;
    bool stderrEnabled = true;
    const uint64_t* frame = nullptr;
};

// Built on first use, so code that logs during static initialisation finds it ready.
LogState& state() {
    static LogState s;
    return s;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log::write(LogLevel level, std::string text) {
    LogState& s = state();
    std::vector<std::pair<int, Sink>> sinks;
    LogEntry entry{level, std::move(text), 0};
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // The counter is read anew for each line; with none set the frame is 0. Only the pointer
        // is kept, so its target must live until another pointer or null is set.
        entry.frame = s.frame ? *s.frame : 0;
        s.history.push_back(entry);
        // With 2000 lines kept, the next one pushes out the oldest.
        while (s.history.size() > kHistoryLimit)
            s.history.pop_front();
        // The copy lets sinks run without the lock: std::mutex is not recursive, so a sink that
        // calls addSink() or removeSink() would otherwise lock it twice.
        sinks = s.sinks;
        if (s.stderrEnabled && level >= s.stderrLevel) {
            std::fprintf(stderr, "[%s] %s\n", levelName(level), entry.text.c_str());
        }
    }
    for (auto& [id, sink] : sinks)
        sink(entry);
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    int id = s.nextSink++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& p) { return p.first == id; });
}

void Log::setStderrLevel(LogLevel level) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stderrLevel = level;
}

void Log::setStderrEnabled(bool enabled) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stderrEnabled = enabled;
}

void Log::setFrameCounter(const uint64_t* frame) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.frame = frame;
}

const std::deque<LogEntry>& Log::history() {
    return state().history;
}

void Log::clearHistory() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.history.clear();
}

LogCapture::LogCapture() {
    sink_ = Log::addSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() {
    // The sink holds this, so it must be gone before entries_ is destroyed.
    Log::removeSink(sink_);
}

size_t LogCapture::count(LogLevel level) const {
    size_t n = 0;
    for (const auto& e : entries_)
        n += e.level == level ? 1 : 0;
    return n;
}

size_t LogCapture::count(LogLevel level, std::string_view text) const {
    size_t n = 0;
    for (const auto& e : entries_) {
        if (e.level == level && e.text.find(text) != std::string::npos) ++n;
    }
    return n;
}

bool LogCapture::contains(std::string_view text) const {
    for (const auto& e : entries_) {
        if (e.text.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace engine
