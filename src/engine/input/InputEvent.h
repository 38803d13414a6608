// One change fed to the Input (a key, the pointer, a touch, the pad, the accelerometer) or to
// the application (pause, focus, screen size, the clock of a frame), as plain data: what input
// recordings hold and replays feed back.
#pragma once

#include <cstdint>

namespace engine {

struct InputEvent {
    enum class Kind : uint8_t {
        Key,            // code: Key, on: down
        MouseButton,    // code: 0 left, 1 right, 2 middle; on: down
        MousePosition,  // x, y
        Wheel,          // x, y
        TouchBegin,     // id, x, y
        TouchMove,
        TouchEnd,
        TouchCancel,
        Acceleration,      // x, y, z
        GamepadConnected,  // on
        GamepadButton,     // code: GamepadButton, on: down
        GamepadAxis,       // code: GamepadAxis, x: value
        ReleaseAll,
        Pause,   // on: paused
        Focus,   // on: focused
        Screen,  // id: width, code: height (pixels)
        Clock,   // time: the frame's clock reading, seconds
        Count
    };
    Kind kind = Kind::Key;
    int code = 0;
    bool on = false;
    int64_t id = 0;
    float x = 0;
    float y = 0;
    float z = 0;
    double time = 0;

    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

}  // namespace engine
