/*
 * Fills one row of the results. TakePlace gives the row its number, which selects title and
 * reward, so it must run before SetValue; SetValue works out the coins and starts the count-up,
 * while the mission row shows its values at once.
 */
#include "game/ui/GameOverItem.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/base/SafeMath.h"
#include "game/race/MissionMan.h"

namespace game {

void GameOverItem::awake() {
    TakePlace();
}

void GameOverItem::TakePlace() {
    id = gameObject().siblingIndex();
    // Rows past the sixth have no title.
    if (id < 0 || id >= kRows) return;
    if (engine::Text* t = titleItem.get()) t->text.assign(titles[static_cast<size_t>(id)]);
}

void GameOverItem::WriteNumber(engine::Text* label, int value) {
    if (!label) return;
    // Room for any int: the longest, -2147483648, takes 11 characters.
    std::array<char, 16> buf;
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value).ptr;
    label->text.assign(buf.data(), static_cast<size_t>(end - buf.data()));
}

// `time` is kept by reference and must outlive the routine. The label is looked up again for each
// write, and one that is gone is skipped.
engine::Routine GameOverItem::CountUp(const engine::Time& time, engine::Ref<engine::Text> label,
                                      int target, int from, float seconds) {
    WriteNumber(label.get(), from);
    // Taken in double, so the difference cannot overflow an int.
    const double span = static_cast<double>(target) - from;
    float elapsed = 0;
    while (elapsed < seconds) {
        co_await engine::NextFrame{};
        elapsed += time.unscaledDeltaTime();
        const double t = std::clamp(static_cast<double>(elapsed / seconds), 0.0, 1.0);
        WriteNumber(label.get(), static_cast<int>(from + span * t));
    }
    // Ends on the exact target, also when `seconds` is 0 and the loop never runs.
    WriteNumber(label.get(), target);
}

engine::Routine GameOverItem::countUp(engine::Ref<engine::Text> label, int target, int from) {
    return CountUp(engine().time(), label, target, from, kCountUpSeconds);
}

void GameOverItem::SetValue(int rowCount) {
    const int perUnit = id >= 0 && id < kRows ? reward[static_cast<size_t>(id)] : 0;
    count = rowCount;
    // Multiplied in 64 bits before saturate narrows it; 12 checkpoints at 50 give 600.
    currency = saturate(static_cast<int64_t>(rowCount) * perUnit);
    countsUp = true;
    // The final values are written first, so a row whose count-up does not run still shows them.
    WriteNumber(valueCurrency.get(), currency);
    WriteNumber(valueText.get(), rowCount);
    RestartCountUp();
}

void GameOverItem::RestartCountUp() {
    // Ends earlier counts, which would otherwise write to the same labels as the new ones.
    stopAllRoutines();
    if (!countsUp) return;
    startRoutine(countUp(valueText, count, 0));
    startRoutine(countUp(valueCurrency, currency, 0));
}

void GameOverItem::SetValueMission_GameOver() {
    const MissionMan* missions = MissionMan::Existing();
    const GameMission* m = missions ? missions->CurrentMission() : nullptr;
    // Keeps a later RestartCountUp from overwriting the "progress/target" text with a plain
    // number.
    countsUp = false;
    stopAllRoutines();
    currency = m && m->isDone ? m->reward : 0;
    WriteNumber(valueCurrency.get(), currency);
    const int progress = missions ? missions->MissionProgress() : 0;
    const int target = m ? m->targetState : 0;
    if (engine::Text* t = valueText.get()) {
        t->text = std::to_string(progress) + "/" + std::to_string(target);
    }
}

}  // namespace game
