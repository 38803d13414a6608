/*
 * Plays prepared input into the engine's Input as the clock passes each action's time. Every
 * builder call ends in add, which keeps the list sorted by time. The player takes over a finished
 * timeline and gives each action a due time in next_, index for index with actions(). Its update
 * applies what is due, earliest first, and moves that entry on by its period or to infinity. On
 * the way it notes what is held down or off centre, so that stopping can undo exactly that.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <utility>

#include "engine/app/Engine.h"

namespace engine {

namespace {

// A clock jump (a long stall) with a fast repeat could otherwise keep one update busy for
// ages; what is left over stays due and goes out over the next frames.
constexpr int kMaxActionsPerUpdate = 4096;

// Zero, negative and NaN all come out as 0, no repeat; 0.0002 is raised to 0.001.
double period(double p) {
    return p > 0 ? std::max(p, ScriptedInput::kMinPeriod) : 0;
}

}  // namespace

// ---- timeline -----------------------------------------------------------------------------

ScriptedInput& ScriptedInput::add(ScriptedAction a) {
    a.every = period(a.every);
    if (a.time < 0) a.time = 0;
    // upper_bound lands behind actions of equal time: with 0, 1, 1, 2 in the list, a new 1 goes in
    // at index 3.
    auto at = std::upper_bound(actions_.begin(), actions_.end(), a.time,
                               [](double t, const ScriptedAction& b) { return t < b.time; });
    actions_.insert(at, a);
    return *this;
}

ScriptedInput& ScriptedInput::press(double time, Key key, double every) {
    ScriptedAction a;
    a.time = time;
    a.every = every;
    a.kind = ScriptedAction::Kind::Key;
    a.key = key;
    a.down = true;
    return add(a);
}

ScriptedInput& ScriptedInput::release(double time, Key key, double every) {
    ScriptedAction a;
    a.time = time;
    a.every = every;
    a.kind = ScriptedAction::Kind::Key;
    a.key = key;
    a.down = false;
    return add(a);
}

// The least hold keeps the release behind its press. Both repeat alike: tap(1, key, 0.1, 0.5)
// presses at 1 and 1.5 and releases at 1.1 and 1.6. A hold longer than the period would put the
// second press before the first release.
ScriptedInput& ScriptedInput::tap(double time, Key key, double hold, double every) {
    press(time, key, every);
    return release(time + std::max(hold, kMinPeriod), key, every);
}

ScriptedInput& ScriptedInput::pressButton(double time, GamepadButton b, double every) {
    ScriptedAction a;
    a.time = time;
    a.every = every;
    a.kind = ScriptedAction::Kind::Button;
    a.button = b;
    a.down = true;
    return add(a);
}

ScriptedInput& ScriptedInput::releaseButton(double time, GamepadButton b, double every) {
    ScriptedAction a;
    a.time = time;
    a.every = every;
    a.kind = ScriptedAction::Kind::Button;
    a.button = b;
    a.down = false;
    return add(a);
}

ScriptedInput& ScriptedInput::tapButton(double time, GamepadButton b, double hold, double every) {
    pressButton(time, b, every);
    return releaseButton(time + std::max(hold, kMinPeriod), b, every);
}

ScriptedInput& ScriptedInput::setAxis(double time, GamepadAxis axis, float value, double every) {
    ScriptedAction a;
    a.time = time;
    a.every = every;
    a.kind = ScriptedAction::Kind::Axis;
    a.axis = axis;
    a.value = value;
    return add(a);
}

ScriptedInput& ScriptedInput::loop(double p) {
    loop_ = period(p);
    return *this;
}

double ScriptedInput::periodOf(const ScriptedAction& a) const {
    return a.every > 0 ? a.every : loop_;
}

// ---- player -------------------------------------------------------------------------------

void ScriptedInputPlayer::play(ScriptedInput timeline, double origin) {
    // Must come before the timeline is replaced, or keys held by the old one would stay down with
    // no release to follow.
    stop();
    timeline_ = std::move(timeline);
    next_.clear();
    next_.reserve(timeline_.actions().size());
    for (const ScriptedAction& a : timeline_.actions())
        next_.push_back(origin + a.time);
    playing_ = true;
}

void ScriptedInputPlayer::stop() {
    const bool holding = keysHeld_.any() || buttonsHeld_.any() || axesMoved_.any();
    playing_ = false;
    // With nothing held the engine is not asked for at all, so stopping an idle player costs
    // nothing.
    if (!holding) return;
    Input& in = engine().input();
    for (size_t i = 0; i < kKeyCount; ++i) {
        if (keysHeld_[i]) in.setKey(static_cast<Key>(i), false);
    }
    for (size_t i = 0; i < kGamepadButtonCount; ++i) {
        if (buttonsHeld_[i]) in.setGamepadButton(static_cast<GamepadButton>(i), false);
    }
    for (size_t i = 0; i < kGamepadAxisCount; ++i) {
        if (axesMoved_[i]) in.setGamepadAxis(static_cast<GamepadAxis>(i), 0);
    }
    keysHeld_.reset();
    buttonsHeld_.reset();
    axesMoved_.reset();
}

void ScriptedInputPlayer::apply(const ScriptedAction& a) {
    Input& in = engine().input();
    switch (a.kind) {
        case ScriptedAction::Kind::Key:
            in.setKey(a.key, a.down);
            // The guard is for the bitset, whose set throws on an index past its size.
            if (static_cast<size_t>(a.key) < kKeyCount) {
                keysHeld_.set(static_cast<size_t>(a.key), a.down);
            }
            break;
        case ScriptedAction::Kind::Button:
            in.setGamepadButton(a.button, a.down);
            if (static_cast<size_t>(a.button) < kGamepadButtonCount) {
                buttonsHeld_.set(static_cast<size_t>(a.button), a.down);
            }
            break;
        case ScriptedAction::Kind::Axis:
            in.setGamepadAxis(a.axis, a.value);
            if (static_cast<size_t>(a.axis) < kGamepadAxisCount) {
                // An axis set back to 0 loses its mark, so stop leaves it alone.
                axesMoved_.set(static_cast<size_t>(a.axis), a.value != 0);
            }
            break;
    }
    ++applied_;
}

void ScriptedInputPlayer::update() {
    if (!playing_) return;
    const double now = engine().time().realtimeSinceStartup();
    const std::vector<ScriptedAction>& actions = timeline_.actions();
    // Occurrences go out in time order across all actions, so a press and its release due in
    // the same frame reach the Input in that order.
    for (int n = 0; n < kMaxActionsPerUpdate; ++n) {
        size_t best = next_.size();
        for (size_t i = 0; i < next_.size(); ++i) {
            // The strict comparison gives ties to the lower index, which is timeline order.
            if (next_[i] <= now && (best == next_.size() || next_[i] < next_[best])) best = i;
        }
        if (best == next_.size()) return;
        apply(actions[best]);
        const double p = timeline_.periodOf(actions[best]);
        // Counting from the due time, not from now, avoids drift and catches up after a late
        // frame: due at 1 with period 0.5 and now 2.2, it goes out for 1, 1.5 and 2, then waits
        // for 2.5. After the last action playing_ stays true until stop.
        next_[best] = p > 0 ? next_[best] + p : kNever;
    }
}

}  // namespace engine
