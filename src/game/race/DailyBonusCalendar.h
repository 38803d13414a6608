// When the daily bonus may be claimed and which of its five rewards is due, counted in UTC
// calendar days and kept in the preference store with the coins a claim pays.
//
// Rules: one claim per UTC day. Claims on consecutive days climb through the five rewards and
// start again at the first after the fifth; a day without a claim breaks the streak, and the
// next claim is the first reward again. A clock set back before the day of the last claim
// offers nothing until that day has passed again. A store that never saw a claim offers the
// first reward.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

class DailyBonusCalendar {
  public:
    static constexpr const char* kDateKey = "DAILY_BONUS_DATE";  // ticks of the last claim
    static constexpr const char* kDayKey = "DAILY_BONUS_DAY";    // index of the reward it paid
    static constexpr int kDays = 5;

    enum class Outcome { None, Claimed, AlreadyClaimed, ClockBehind };
    static std::string_view toString(Outcome outcome);

    // Today from the running engine's calendar and the last claim from its store; without an
    // engine there is no day and nothing to claim.
    static DailyBonusCalendar Read();
    // Days are whole UTC days since 0001-01-01; a last claim day below 0 means none.
    DailyBonusCalendar(int64_t today, int64_t lastClaimDay, int lastDayIndex);

    bool CanClaim() const;
    // Why a claim would be refused now; None when it would be paid.
    Outcome Refusal() const;
    // The reward of today: the one to claim, or the one already claimed today (after a clock
    // set back, the last one claimed).
    int DayIndex() const;
    // Pays rewards[DayIndex()] to the profile and records the claim, in one save with the
    // coins. A refused claim pays and records nothing.
    Outcome Claim(const std::array<int, kDays>& rewards);

    int64_t Today() const { return today_; }
    int64_t LastClaimDay() const { return lastClaimDay_; }

  private:
    int64_t today_;
    int64_t lastClaimDay_;
    int lastDayIndex_;
};

}  // namespace game
