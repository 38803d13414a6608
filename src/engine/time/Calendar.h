// The date in UTC: the system's, or a start date picked for the run that moves on with the
// engine's clock (simulated headless), so tests and checks can choose the day.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class Time;

class Calendar {
  public:
    // Dates are kept as ticks of 100 ns since 0001-01-01 00:00 UTC.
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = int64_t{86400} * kTicksPerSecond;
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    explicit Calendar(const Time& time) : time_(time) {}

    int64_t nowTicks() const;
    // Whole days since 0001-01-01.
    int64_t today() const { return nowTicks() / kTicksPerDay; }

    // From midnight of the given day on; 0 goes back to the system clock.
    void setStartTicks(int64_t ticks);
    bool usesSystemClock() const { return startTicks_ == 0; }

    // Midnight of a real calendar day from year 1 to 9999, or -1. Inline, so the command line
    // reads dates without the engine.
    static constexpr int64_t ticksOf(int year, int month, int day);
    // "YYYY-MM-DD" to its midnight, or -1 for anything else.
    static constexpr int64_t parseDate(std::string_view text);

  private:
    const Time& time_;
    int64_t startTicks_ = 0;
    double startClock_ = 0;
};

namespace calendar_detail {

constexpr bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr int daysIn(int year, int month) {
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// Digits at [from, from + count), or -1.
constexpr int digits(std::string_view text, size_t from, size_t count) {
    int n = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

}  // namespace calendar_detail

constexpr int64_t Calendar::ticksOf(int year, int month, int day) {
    using namespace calendar_detail;
    if (year < 1 || year > 9999 || month < 1 || month > 12) return -1;
    if (day < 1 || day > daysIn(year, month)) return -1;
    // Days from 0001-01-01 (proleptic Gregorian).
    const int64_t y = year - 1;
    int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m)
        days += daysIn(year, m);
    return (days + day - 1) * kTicksPerDay;
}

constexpr int64_t Calendar::parseDate(std::string_view text) {
    using calendar_detail::digits;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return -1;
    const int y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    if (y < 0 || m < 0 || d < 0) return -1;
    return ticksOf(y, m, d);
}

static_assert(Calendar::ticksOf(1970, 1, 1) == Calendar::kUnixEpochTicks);

}  // namespace engine
