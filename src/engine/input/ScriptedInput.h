// Input played from a timeline instead of a person: headless races and tests drive the game
// through the same Input the windowed driver feeds. Times are seconds of the engine's real
// clock (the simulated clock when headless), counted from the player's origin.
#pragma once

#include <bitset>
#include <limits>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Component.h"

namespace engine {

struct ScriptedAction {
    enum class Kind : uint8_t { Key, Button, Axis };
    double time = 0;
    // Repeats every this many seconds after time; 0: the timeline's loop period, if any.
    double every = 0;
    Kind kind = Kind::Key;
    Key key = Key::None;
    GamepadButton button = GamepadButton::A;
    GamepadAxis axis = GamepadAxis::LeftX;
    bool down = false;  // keys and buttons
    float value = 0;    // axes
};

class ScriptedInput {
  public:
    static constexpr double kDefaultTapHold = 0.1;
    // Shorter repeats would flood a frame with copies of the same action.
    static constexpr double kMinPeriod = 0.001;

    // Each returns the timeline so that calls chain. `every` > 0 repeats the action with its
    // own period, ahead of the timeline's loop.
    ScriptedInput& press(double time, Key key, double every = 0);
    ScriptedInput& release(double time, Key key, double every = 0);
    // Press, then release after hold seconds.
    ScriptedInput& tap(double time, Key key, double hold = kDefaultTapHold, double every = 0);
    ScriptedInput& pressButton(double time, GamepadButton b, double every = 0);
    ScriptedInput& releaseButton(double time, GamepadButton b, double every = 0);
    ScriptedInput& tapButton(double time, GamepadButton b, double hold = kDefaultTapHold,
                             double every = 0);
    ScriptedInput& setAxis(double time, GamepadAxis axis, float value, double every = 0);

    // The whole timeline starts over every period seconds (0: plays once). Actions with their
    // own period keep it.
    ScriptedInput& loop(double period);
    double loopPeriod() const { return loop_; }

    // In time order; actions at the same time in the order they were added.
    const std::vector<ScriptedAction>& actions() const { return actions_; }
    bool empty() const { return actions_.empty(); }
    // Seconds between an occurrence of the action and the next; 0 when it happens once.
    double periodOf(const ScriptedAction& a) const;

  private:
    ScriptedInput& add(ScriptedAction a);

    std::vector<ScriptedAction> actions_;
    double loop_ = 0;
};

// Plays a timeline into the engine's Input, first thing in every update. Like every fed
// change, an action shows in the Input from the frame after the one in which it came due.
class ScriptedInputPlayer : public Component {
  public:
    static constexpr int kExecutionOrder = -1000000;

    // origin: the clock time at which the timeline's 0 falls.
    void play(ScriptedInput timeline, double origin = 0);
    // Releases what the timeline holds down and centres the axes it moved.
    void stop();
    bool playing() const { return playing_; }
    const ScriptedInput& timeline() const { return timeline_; }
    // Actions applied so far, repeats included.
    uint64_t appliedCount() const { return applied_; }

    void update() override;
    // A disabled player must not leave a key stuck down.
    void onDisable() override { stop(); }

  private:
    void apply(const ScriptedAction& a);

    static constexpr double kNever = std::numeric_limits<double>::infinity();

    ScriptedInput timeline_;
    std::vector<double> next_;  // next occurrence of each action, clock seconds
    bool playing_ = false;
    uint64_t applied_ = 0;
    std::bitset<kKeyCount> keysHeld_;
    std::bitset<kGamepadButtonCount> buttonsHeld_;
    std::bitset<kGamepadAxisCount> axesMoved_;
};

}  // namespace engine
