/*
 * Keeps recent log lines in a ring of reused slots and passes each new line to stderr and to the
 * registered sinks. All of it shares one LogState guarded by a mutex; Log::write fills a slot and
 * prints under the lock, then calls the sinks after releasing it. LogCapture is built on this as a
 * sink that keeps its own copies of the lines for as long as it lives.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    LogHistory history;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextSink = 1;
    LogLevel stderrLevel = LogLevel::Info;
    bool stderrEnabled = true;
    const uint64_t* frame = nullptr;
};

LogState& state() {
    // Built on first use, so logging works even from the constructors of other static objects.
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

std::string& Log::buffer() {
    // One buffer per thread, so threads putting lines together do not mix their text.
    thread_local std::string line;
    return line;
}

// Room for a typical line in every slot up front: a line written again later finds its slot
// ready, however far the ring has come.
void Log::prepareSlots(LogHistory& h) {
    // The slots are made once and their number then stays fixed, which the wrap-around in write
    // relies on.
    if (!h.slots_.empty()) return;
    h.slots_.resize(Log::kHistoryLimit, LogEntry{LogLevel::Info, {}, 0});
    for (LogEntry& e : h.slots_)
        e.text.reserve(Log::kTypicalLine);
}

void Log::prepareHistory() {
    // This readies only the calling thread's buffer, while the history slots are shared.
    buffer().reserve(kTypicalLine);
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    prepareSlots(s.history);
}

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    const LogEntry* entry;
    {
        // The lock ends before the sinks run: std::mutex cannot be locked twice by one thread, so
        // a sink calling back into Log would otherwise hang.
        std::lock_guard<std::mutex> lock(s.mutex);
        LogHistory& h = s.history;
        prepareSlots(h);
        LogEntry* slot;
        if (h.size_ < h.slots_.size()) {
            // While there is room, the new line goes just after the newest. With 4 slots, first_ 0
            // and size_ 2, that is slot 2; once full, first_ is overwritten and moves on, so the
            // order stays oldest to newest.
            slot = &h.slots_[(h.first_ + h.size_) % h.slots_.size()];
            ++h.size_;
        } else {
            slot = &h.slots_[h.first_];  // the oldest line makes room
            h.first_ = (h.first_ + 1) % h.slots_.size();
        }
        slot->level = level;
        slot->text.assign(text);  // keeps the slot's capacity
        slot->frame = s.frame ? *s.frame : 0;
        entry = slot;
        // The level filters stderr alone; history and sinks receive every line.
        if (s.stderrEnabled && level >= s.stderrLevel) {
            std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()),
                         text.data());
        }
    }
    // Sinks are added and removed between lines, on the thread that logs.
    for (size_t i = 0; i < s.sinks.size(); ++i)
        s.sinks[i].second(*entry);
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Ids come from a counter, not from positions in the vector, so removing one sink leaves the
    // other ids valid.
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
    // The pointer is kept and read at each line, so the counter must outlive its use here or be
    // replaced with null, which stamps lines with frame 0.
    s.frame = frame;
}

const LogHistory& Log::history() {
    // This is the live ring, not a copy: later lines and clearHistory change what the caller sees.
    return state().history;
}

void Log::clearHistory() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Only the positions are reset; the slots keep their text memory for reuse.
    s.history.first_ = 0;
    s.history.size_ = 0;
}

LogCapture::LogCapture() {
    // The entry is copied because its slot is overwritten later. The sink holds this object's
    // address, so the object must stay in place until the destructor removes the sink.
    sink_ = Log::addSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() {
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
        // A line counts once, however often the text occurs in it.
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
