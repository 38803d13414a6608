#include "engine/time/Calendar.h"

#include <chrono>
#include <cmath>

#include "engine/time/Time.h"

namespace engine {

namespace {

bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysIn(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// Days from 0001-01-01 to the date (proleptic Gregorian).
int64_t dayNumber(int year, int month, int day) {
    const int64_t y = year - 1;
    int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m)
        days += daysIn(year, m);
    return days + day - 1;
}

}  // namespace

int64_t Calendar::nowTicks() const {
    if (startTicks_ == 0) {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        return kUnixEpochTicks +
               std::chrono::duration_cast<std::chrono::microseconds>(since).count() * 10;
    }
    const double seconds = time_.realtimeSinceStartup() - startClock_;
    return startTicks_ + static_cast<int64_t>(std::floor(seconds * kTicksPerSecond));
}

void Calendar::setStartTicks(int64_t ticks) {
    startTicks_ = ticks > 0 ? ticks : 0;
    startClock_ = time_.realtimeSinceStartup();
}

int64_t Calendar::ticksOf(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return -1;
    if (day < 1 || day > daysIn(year, month)) return -1;
    return dayNumber(year, month, day) * kTicksPerDay;
}

int64_t Calendar::parseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return -1;
    auto number = [&](size_t from, size_t count) {
        int n = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    const int y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (y < 0 || m < 0 || d < 0) return -1;
    return ticksOf(y, m, d);
}

}  // namespace engine
