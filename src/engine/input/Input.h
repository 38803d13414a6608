// The player's devices as the game sees them: keyboard, mouse, touches, accelerometer and one
// gamepad. Drivers (and input scripts) feed raw changes whenever they arrive; beginFrame, at
// the start of every engine frame, turns what happened since the last frame into this frame's
// state (held / pressed / released, positions, axis values), so every component sees the
// same input for a whole frame and nothing fed mid-frame shows before the next one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"
#include "math/Vector3G.h"

namespace engine {

// clang-format off
enum class Key : uint8_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Left, Right, Up, Down,
    Space, Enter, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Grave, Minus, Equals,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on
inline constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

// clang-format off
enum class GamepadButton : uint8_t {
    A, B, X, Y,
    Back, Guide, Start,
    LeftStick, RightStick,
    LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Count
};
// clang-format on
inline constexpr size_t kGamepadButtonCount = static_cast<size_t>(GamepadButton::Count);

// Sticks: -1..1, +x right and +y up (pushed away from the player). Triggers: 0..1.
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
inline constexpr size_t kGamepadAxisCount = static_cast<size_t>(GamepadAxis::Count);

// Window pixels, origin at the top left.
struct ScreenPoint {
    float x = 0;
    float y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int64_t id = 0;
    ScreenPoint position;
    // Movement since the previous frame.
    ScreenPoint delta;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    static constexpr int kMouseButtonCount = 3;  // 0 left, 1 right, 2 middle
    static constexpr size_t kMaxTouches = 10;
    // Stick and trigger travel below this counts as rest; the rest of the range is stretched so
    // that full travel still reads 1.
    static constexpr float kDeadZone = 0.15f;
    // Keyboard axes ramp instead of jumping: units per second towards a held direction and
    // back to rest once released.
    static constexpr float kAxisSensitivity = 3.0f;
    static constexpr float kAxisGravity = 3.0f;

    Input();

    // ---- this frame's state ----
    bool GetKey(Key key) const { return button(keys_, static_cast<size_t>(key)).held; }
    bool GetKeyDown(Key key) const { return button(keys_, static_cast<size_t>(key)).down; }
    bool GetKeyUp(Key key) const { return button(keys_, static_cast<size_t>(key)).up; }

    // "Horizontal" (left -1, right +1) and "Vertical" (down -1, up +1): arrows, WASD, the d-pad
    // and the left stick, clamped to -1..1. Unknown names read 0.
    float GetAxis(std::string_view name) const;
    // The same without the keyboard ramp: keys and d-pad give -1, 0 or 1.
    float GetAxisRaw(std::string_view name) const;

    ScreenPoint mousePosition() const { return mousePosition_; }
    bool GetMouseButton(int button) const { return mouse(button).held; }
    bool GetMouseButtonDown(int button) const { return mouse(button).down; }
    bool GetMouseButtonUp(int button) const { return mouse(button).up; }
    // Wheel movement during the last frame; +y away from the user.
    ScreenPoint mouseScrollDelta() const { return wheel_; }

    std::span<const Touch> touches() const { return {touches_.data(), touchCount_}; }
    size_t touchCount() const { return touchCount_; }

    // In g (1 = standard gravity), as phones report it; zero without a sensor.
    const Tessel::Vector3G& acceleration() const { return acceleration_; }

    bool gamepadConnected() const { return gamepadConnected_; }
    bool GetGamepadButton(GamepadButton b) const { return pad(b).held; }
    bool GetGamepadButtonDown(GamepadButton b) const { return pad(b).down; }
    bool GetGamepadButtonUp(GamepadButton b) const { return pad(b).up; }
    // With the dead zone applied.
    float GetGamepadAxis(GamepadAxis axis) const;
    // A stick or trigger value with the dead zone taken out and the rest stretched to full travel.
    static float deadZoned(float value);

    // ---- feeding (drivers, scripts, tests) ----
    void setKey(Key key, bool down);
    void setMouseButton(int button, bool down);
    void setMousePosition(float x, float y);
    void addWheel(float x, float y);
    // Touches beyond kMaxTouches are ignored until one ends.
    void beginTouch(int64_t id, float x, float y);
    void moveTouch(int64_t id, float x, float y);
    void endTouch(int64_t id, float x, float y, bool canceled = false);
    void setAcceleration(const Tessel::Vector3G& g);
    // Disconnecting releases the pad's buttons and centres its axes.
    void setGamepadConnected(bool connected);
    void setGamepadButton(GamepadButton b, bool down);
    // Clamped to the axis' range.
    void setGamepadAxis(GamepadAxis axis, float value);
    // Lets go of every key, button and touch: the window lost focus and will not hear the
    // releases.
    void releaseAll();

    // ---- recording and replay ----
    // Hears every change fed through the calls above, before it applies (null: nobody).
    void setRecorder(std::function<void(const InputEvent&)> recorder) {
        recorder_ = std::move(recorder);
    }
    // A replay feeds the recorded changes in place of the live ones, which are then dropped.
    void setLiveFeedBlocked(bool blocked) { liveBlocked_ = blocked; }
    bool liveFeedBlocked() const { return liveBlocked_; }
    // Feeds a recorded change as its call would, blocked or not; kinds that are not the
    // Input's (pause, focus, screen, clock) are left to the caller.
    void apply(const InputEvent& e);

    // Start of the engine frame, with the engine's real clock.
    void beginFrame(double realSeconds);

  private:
    // A press and a release between two frames must still show as one frame pressed and the
    // next released, so a second change in the same gap waits for the following frame.
    struct ButtonState {
        bool physical = false;  // as last fed
        bool held = false;      // as this frame reports
        bool down = false;
        bool up = false;
        bool deferredDown = false;
        bool deferredUp = false;
        uint8_t presses = 0;
        uint8_t releases = 0;
        bool listed = false;  // in touched_
        // False when the change is no change.
        bool set(bool on);
        void step();
        // Stepping it would change nothing.
        bool idle() const {
            return !down && !up && !deferredDown && !deferredUp && presses == 0 && releases == 0;
        }
    };
    struct TouchSlot {
        int64_t id = 0;
        ScreenPoint position;
        ScreenPoint reported;  // position at the last frame
        bool began = false;    // not yet reported as Began
        bool moved = false;
        bool ended = false;
        bool canceled = false;
        bool gone = false;  // reported Ended or Canceled: dropped next frame
    };
    template <size_t N>
    static const ButtonState& button(const std::array<ButtonState, N>& a, size_t i) {
        return i < N ? a[i] : kReleased;
    }
    const ButtonState& mouse(int b) const {
        return b >= 0 && b < kMouseButtonCount ? mouse_[static_cast<size_t>(b)] : kReleased;
    }
    const ButtonState& pad(GamepadButton b) const { return button(pad_, static_cast<size_t>(b)); }
    // Index of the live slot for the touch id, or kMaxTouches.
    size_t findTouch(int64_t id) const;
    void moveSlot(size_t slot, float x, float y);
    // Whether a change fed from outside goes ahead; tells the recorder when it does.
    bool admit(const InputEvent& e);
    void stepTouches();
    // -1, 0 or 1 from keys and d-pad.
    float digital(int axis) const;
    float stick(int axis) const;
    // 0 Horizontal, 1 Vertical, -1 unknown (warned about once).
    int axisIndex(std::string_view name) const;

    static const ButtonState kReleased;
    static constexpr size_t kButtonCount = kKeyCount + kMouseButtonCount + kGamepadButtonCount;
    static_assert(kButtonCount <= 256, "touched_ holds button indices in bytes");
    // Keys, then mouse buttons, then gamepad buttons.
    ButtonState& buttonAt(size_t i);
    void feed(size_t button, bool down);

    std::array<ButtonState, kKeyCount> keys_{};
    std::array<ButtonState, kMouseButtonCount> mouse_{};
    std::array<ButtonState, kGamepadButtonCount> pad_{};
    // The buttons a frame has to step: fed since, or with an edge or a change still to report.
    std::array<uint8_t, kButtonCount> touched_{};
    size_t touchedCount_ = 0;
    // Values as last fed; copied to the frame's at beginFrame.
    struct Fed {
        std::array<float, kGamepadAxisCount> padAxes{};
        ScreenPoint mousePosition;
        ScreenPoint wheel;
        Tessel::Vector3G acceleration;
    };
    Fed fed_;
    std::array<float, kGamepadAxisCount> padAxes_{};
    ScreenPoint mousePosition_;
    ScreenPoint wheel_;
    std::array<TouchSlot, kMaxTouches> slots_{};
    size_t slotCount_ = 0;
    std::array<Touch, kMaxTouches> touches_{};
    size_t touchCount_ = 0;
    Tessel::Vector3G acceleration_;
    bool gamepadConnected_ = false;
    std::array<float, 2> axes_{};  // ramped keyboard part of Horizontal, Vertical
    double lastFrame_ = 0;
    mutable std::vector<std::string> warnedAxes_;
    std::function<void(const InputEvent&)> recorder_;
    bool liveBlocked_ = false;
    bool applying_ = false;  // inside apply(): the change is a recorded one
};

}  // namespace engine
