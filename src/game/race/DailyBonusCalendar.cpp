/*
 * Decides from two day numbers and a stored index whether a reward is due and pays it. Read takes
 * a snapshot of today and the last claim; Refusal compares the days and DayIndex picks the reward.
 * Claim uses both, then updates the store and this object.
 */
#include "game/race/DailyBonusCalendar.h"

#include <algorithm>
#include <string>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/time/Calendar.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/track/LevelRoot.h"

namespace game {

std::string_view DailyBonusCalendar::toString(Outcome outcome) {
    switch (outcome) {
        case Outcome::None:
            return "none";
        case Outcome::Claimed:
            return "claimed";
        case Outcome::AlreadyClaimed:
            return "already claimed";
        case Outcome::ClockBehind:
            return "clock behind";
    }
    return "none";
}

DailyBonusCalendar DailyBonusCalendar::Read() {
    engine::Engine* e = engine::Engine::current();
    if (!e) return DailyBonusCalendar(-1, -1, 0);
    const int64_t ticks = LevelRoot::GetUtcDate(kDateKey);
    // Whole division drops the time of day, so claims at any hour of one UTC day compare equal.
    const int64_t lastDay = ticks > 0 ? ticks / engine::Calendar::kTicksPerDay : -1;
    return DailyBonusCalendar(e->calendar().today(), lastDay, e->prefs().getInt(kDayKey, 0));
}

DailyBonusCalendar::DailyBonusCalendar(int64_t today, int64_t lastClaimDay, int lastDayIndex)
    : today_(today),
      lastClaimDay_(lastClaimDay),
      // A damaged index starts the row again.
      lastDayIndex_(lastDayIndex >= 0 && lastDayIndex < kDays ? lastDayIndex : 0) {}

DailyBonusCalendar::Outcome DailyBonusCalendar::Refusal() const {
    if (today_ < 0) return Outcome::None;
    if (lastClaimDay_ < 0 || today_ > lastClaimDay_) return Outcome::None;
    return today_ == lastClaimDay_ ? Outcome::AlreadyClaimed : Outcome::ClockBehind;
}

bool DailyBonusCalendar::CanClaim() const {
    // Refusal also returns None when today is unknown, so the day needs its own test.
    return today_ >= 0 && Refusal() == Outcome::None;
}

int DailyBonusCalendar::DayIndex() const {
    if (lastClaimDay_ < 0) return 0;
    if (today_ <= lastClaimDay_) return lastDayIndex_;
    // Only the very next day continues the streak: index 1 gives 2, and index 4 wraps to 0.
    if (today_ == lastClaimDay_ + 1) return (lastDayIndex_ + 1) % kDays;
    return 0;  // a day was missed
}

DailyBonusCalendar::Outcome DailyBonusCalendar::Claim(const std::array<int, kDays>& rewards) {
    if (today_ < 0) return Outcome::None;
    if (const Outcome refused = Refusal(); refused != Outcome::None) {
        engine::Log::info("[DailyBonus] ", toString(refused), "; nothing is paid");
        return refused;
    }
    engine::Engine* e = engine::Engine::current();
    if (!e) return Outcome::None;
    const int index = DayIndex();
    // A negative reward pays nothing but still counts as a claim.
    const int coins = std::max(0, rewards[static_cast<size_t>(index)]);
    const int64_t now = e->calendar().nowTicks();
    // The date and index are written in the callback so that they are saved together with the
    // coins.
    PlayerDataPersistant::Instance().AddCoinsWith(coins, [now, index](engine::PreferenceStore& s) {
        LevelRoot::SetUtcDate(kDateKey, now);
        s.setInt(kDayKey, index);
    });
    // Keeps this snapshot current, so a second Claim on the same object is refused.
    lastClaimDay_ = today_;
    lastDayIndex_ = index;
    engine::Log::info("[DailyBonus] claimed Day", index + 1, ": ", coins, " coins");
    return Outcome::Claimed;
}

}  // namespace game
