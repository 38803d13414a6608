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

    // Midnight of a real calendar day from year 1 to 9999, or -1.
    static int64_t ticksOf(int year, int month, int day);
    // "YYYY-MM-DD" to its midnight, or -1 for anything else.
    static int64_t parseDate(std::string_view text);

  private:
    const Time& time_;
    int64_t startTicks_ = 0;
    double startClock_ = 0;
};

}  // namespace engine
