/*
 * Checks that the calendar takes the current day from a chosen start plus simulated time, or from
 * the system's UTC clock when no start is set. The fixture tests advance the engine's own calendar
 * by frames, 60 to a second, while the date tests call only static functions and need no engine.
 * Days are compared as ticks divided by ticks per day, so the time of day drops out.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/time/Calendar.h"
#include "support/EngineFixture.h"

namespace {

using engine::Calendar;

class CalendarTest : public testing_support::EngineTest {
  protected:
    Calendar& calendar() { return eng().calendar(); }
    // Simulated seconds, a frame at a time.
    void run(double seconds) { frame(static_cast<int>(seconds * 60 + 0.5)); }
};

TEST_F(CalendarTest, AChosenDayMovesOnWithTheEnginesClock) {
    // Starts at 23:00, 3600 seconds before midnight: 3590 seconds leave ten, and 20 more end ten
    // seconds into the new year.
    calendar().setStartTicks(Calendar::ticksOf(2026, 12, 31) +
                             23 * 3600 * Calendar::kTicksPerSecond);
    const int64_t newYearsEve = calendar().today();
    EXPECT_EQ(newYearsEve, Calendar::ticksOf(2026, 12, 31) / Calendar::kTicksPerDay);
    run(3590);
    EXPECT_EQ(calendar().today(), newYearsEve) << "ten seconds before midnight";
    run(20);
    EXPECT_EQ(calendar().today(), newYearsEve + 1);
    EXPECT_EQ(calendar().today(), Calendar::ticksOf(2027, 1, 1) / Calendar::kTicksPerDay);
}

TEST_F(CalendarTest, WithoutAChosenDayItIsTheSystemsUtcDate) {
    EXPECT_TRUE(calendar().usesSystemClock());
    const auto unix = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    const int64_t expected =
        (Calendar::kUnixEpochTicks + unix * Calendar::kTicksPerSecond) / Calendar::kTicksPerDay;
    // Midnight may pass between the two readings.
    EXPECT_LE(std::abs(calendar().today() - expected), 1);
    calendar().setStartTicks(Calendar::ticksOf(2030, 6, 1));
    EXPECT_FALSE(calendar().usesSystemClock());
    // Zero clears the chosen day instead of selecting tick 0.
    calendar().setStartTicks(0);
    EXPECT_TRUE(calendar().usesSystemClock());
}

TEST(CalendarDates, OnlyRealDaysHaveTicks) {
    struct Case {
        int y, m, d;
        bool real;
    };
    // Century years need to be divisible by 400 to have a February 29, so 2000 passes and 1900
    // fails; years 0 and 10000 are rejected.
    const Case cases[] = {{2024, 2, 29, true}, {2023, 2, 29, false}, {1900, 2, 29, false},
                          {2000, 2, 29, true}, {2026, 4, 31, false}, {2026, 12, 31, true},
                          {0, 1, 1, false},    {10000, 1, 1, false}, {2026, 0, 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Calendar::ticksOf(c.y, c.m, c.d) >= 0, c.real) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(Calendar::ticksOf(2026, 3, 1) - Calendar::ticksOf(2026, 2, 28),
              Calendar::kTicksPerDay);
    EXPECT_EQ(Calendar::parseDate("2026-12-25"), Calendar::ticksOf(2026, 12, 25));
    // Each string breaks the YYYY-MM-DD shape by its length, its separators or a non-digit.
    for (const char* bad : {"", "2026-1-25", "2026-12-25T", "20261225", "2026-12-2x", "-026-12-25"})
        EXPECT_EQ(Calendar::parseDate(bad), -1) << bad;
}

}  // namespace
