/*
 * Turns SDL events into calls on Input: keys, mouse, wheel, touches, one game controller and tilt.
 * open() picks the first controller and accelerometer that open, feed() then takes one event at a
 * time, and close() lets both go. setWindow() has to supply the window id and the scale before
 * mouse motion can be matched and scaled to pixels. Tilt has one source at a time: the
 * accelerometer if there is one, else the controller's left stick, else the mouse; the methods
 * share that ranking through the accelerometer_ and controller_ pointers.
 */
#include "engine/app/SdlInputFeed.h"

#include <imgui.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {

// Letters, function keys and digits 1 to 9 are mapped by offset, so Key must list them in the same
// unbroken order as SDL; D is three after A in both. The rest go through the switch, and a key
// with no entry gives Key::None.
Key keyFor(SDL_Scancode code) {
    // Scancodes, not key symbols: WASD stays where the fingers are on any layout.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    }
    // SDL counts the digit row from 1; 0 comes last.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    }
    switch (code) {
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_INSERT:
            return Key::Insert;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightCtrl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_GRAVE:
            return Key::Grave;
        case SDL_SCANCODE_MINUS:
            return Key::Minus;
        case SDL_SCANCODE_EQUALS:
            return Key::Equals;
        default:
            return Key::None;
    }
}

// -1 for buttons the game has no name for (paddles, touchpad).
int mouseButtonFor(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Returns false and leaves out untouched for a button without a counterpart, so the caller must
// not read out then.
bool gamepadButtonFor(uint8_t button, GamepadButton& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            out = GamepadButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = GamepadButton::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = GamepadButton::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = GamepadButton::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = GamepadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            out = GamepadButton::Guide;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = GamepadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            out = GamepadButton::LeftStick;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            out = GamepadButton::RightStick;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = GamepadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = GamepadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = GamepadButton::DPadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = GamepadButton::DPadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = GamepadButton::DPadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = GamepadButton::DPadRight;
            return true;
        default:
            return false;
    }
}

// SDL's axes run -32768..32767 with +y down; the game's sticks have +y up.
bool gamepadAxisFor(uint8_t axis, int16_t raw, GamepadAxis& out, float& value) {
    // Each side has its own divisor because the range is lopsided: -32768 / 32768 gives exactly -1
    // and 32767 / 32767 exactly 1.
    const float v = raw < 0 ? raw / 32768.0f : raw / 32767.0f;
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            out = GamepadAxis::LeftX;
            value = v;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            out = GamepadAxis::LeftY;
            // A stick pushed fully up reports -32768, which becomes v = -1 and is handed on as +1.
            value = -v;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            out = GamepadAxis::RightX;
            value = v;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            out = GamepadAxis::RightY;
            value = -v;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            out = GamepadAxis::TriggerLeft;
            value = v;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            out = GamepadAxis::TriggerRight;
            value = v;
            return true;
        default:
            return false;
    }
}

}  // namespace

void SdlInputFeed::open(uint32_t sdlSystems) {
    // Stored first, because both open calls below check these flags and do nothing for a subsystem
    // that is not in them.
    systems_ = sdlSystems;
    openFirstController();
    openAccelerometer();
}

// Pointers and ids are cleared along with the devices, so a second call closes nothing twice, and
// a zero systems_ keeps openFirstController() idle until the next open().
void SdlInputFeed::close() {
    closeController();
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    accelerometer_ = nullptr;
    accelerometerId_ = -1;
    systems_ = 0;
}

// With a scale of 2, a mouse event at point 300 becomes pixel 600. The values stay until the next
// call, so a new window or scale has to be passed in again.
void SdlInputFeed::setWindow(uint32_t windowId, float pixelsPerPointX, float pixelsPerPointY) {
    windowId_ = windowId;
    pixelsPerPoint_[0] = pixelsPerPointX;
    pixelsPerPoint_[1] = pixelsPerPointY;
}

// Desktop tilt: the left stick's x when a pad is connected, else the mouse across the window.
void SdlInputFeed::tiltFromStick(float stickX) {
    // A real sensor outranks the stick. The dead zone keeps a stick that rests slightly off centre
    // from tilting the game.
    if (!accelerometer_) input_.setAcceleration({Input::deadZoned(stickX), 0, 0});
}

// -1 at the window's left edge, 0 in the middle, +1 at its right edge.
void SdlInputFeed::tiltFromMouse(float pixelX) {
    if (accelerometer_ || controller_ || screen_.screenWidth <= 0) return;
    // At a width of 800 half is 400: pixel 600 gives 0.5, and pixel 900 would give 1.25 but is
    // clamped to 1.
    const float half = static_cast<float>(screen_.screenWidth) * 0.5f;
    input_.setAcceleration({std::clamp((pixelX - half) / half, -1.0f, 1.0f), 0, 0});
}

void SdlInputFeed::openController(int deviceIndex) {
    // While one controller is open, further ones are ignored.
    if (controller_ || !SDL_IsGameController(deviceIndex)) return;
    controller_ = SDL_GameControllerOpen(deviceIndex);
    if (!controller_) {
        Log::warning("Cannot open game controller ", deviceIndex, ": ", SDL_GetError());
        return;
    }
    // Button, axis and removal events name the controller by instance id, which stays the same
    // while device indices shift as others come and go.
    controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
    const char* name = SDL_GameControllerName(controller_);
    Log::info("Game controller: ", name ? name : "(unnamed)");
    input_.setGamepadConnected(true);
    tiltFromStick(0);
}

void SdlInputFeed::openFirstController() {
    if (!(systems_ & SDL_INIT_GAMECONTROLLER)) return;
    const int count = SDL_NumJoysticks();
    // Ends at the first one that opens; a failed open leaves controller_ null, so the next index
    // is tried.
    for (int i = 0; i < count && !controller_; ++i)
        openController(i);
}

void SdlInputFeed::closeController() {
    if (!controller_) return;
    SDL_GameControllerClose(controller_);
    // Must be null before a replacement is looked for, since openController() returns at once
    // while it is set.
    controller_ = nullptr;
    controllerId_ = -1;
    input_.setGamepadConnected(false);
    tiltFromStick(0);  // level until the mouse moves
}

void SdlInputFeed::openAccelerometer() {
    if (!(systems_ & SDL_INIT_SENSOR)) return;
    const int count = SDL_NumSensors();
    // Takes the first accelerometer that opens and skips those that fail; if none does,
    // accelerometer_ stays null and tilt comes from the stick or mouse.
    for (int i = 0; i < count; ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        accelerometer_ = SDL_SensorOpen(i);
        if (!accelerometer_) continue;
        accelerometerId_ = SDL_SensorGetInstanceID(accelerometer_);
        const char* name = SDL_SensorGetName(accelerometer_);
        Log::info("Accelerometer: ", name ? name : "(unnamed)");
        return;
    }
}

// Expects a current ImGui context, because GetIO() needs one. The capture flags are worked out in
// ImGui's NewFrame, so they hold for the events fed until the next one.
void SdlInputFeed::feed(const SDL_Event& e) {
    Input& input = input_;
    // While ImGui has the keyboard or mouse (a text field, a drag on the console) presses stay
    // with it; releases always go through so that nothing sticks down in the game.
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            // Key repeat is dropped so that a held key counts as one press.
            if (e.key.repeat || (down && io.WantCaptureKeyboard)) break;
            input.setKey(keyFor(e.key.keysym.scancode), down);
            break;
        }
        case SDL_MOUSEMOTION:
            // Motion passes even while ImGui wants the mouse, but motion over another window is
            // left out, as its coordinates are relative to that window.
            if (e.motion.windowID == windowId_) {
                const float x = static_cast<float>(e.motion.x) * pixelsPerPoint_[0];
                input.setMousePosition(x, static_cast<float>(e.motion.y) * pixelsPerPoint_[1]);
                tiltFromMouse(x);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down && io.WantCaptureMouse) break;
            // Position first, so that the press is seen where it happened even if no motion event
            // came before.
            input.setMousePosition(static_cast<float>(e.button.x) * pixelsPerPoint_[0],
                                   static_cast<float>(e.button.y) * pixelsPerPoint_[1]);
            input.setMouseButton(mouseButtonFor(e.button.button), down);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (io.WantCaptureMouse) break;
            // SDL negates the amounts when the direction is flipped; multiplying by -1 restores
            // the usual sign, so -2 becomes 2.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.addWheel(e.wheel.preciseX * flip, e.wheel.preciseY * flip);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come normalised to the window.
            const float x = e.tfinger.x * static_cast<float>(screen_.screenWidth);
            const float y = e.tfinger.y * static_cast<float>(screen_.screenHeight);
            const auto id = static_cast<int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                // Only the start is held back; moves and the end still go through, so Input can
                // get an id that had no beginTouch().
                if (!io.WantCaptureMouse) input.beginTouch(id, x, y);
            } else if (e.type == SDL_FINGERMOTION) {
                input.moveTouch(id, x, y);
            } else {
                input.endTouch(id, x, y);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // In this event which is a device index, while in the removal event below it is an
            // instance id.
            openController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller_ && e.cdevice.which == controllerId_) {
                Log::info("Game controller removed");
                closeController();
                openFirstController();
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton b;
            // The id check drops events from controllers other than the open one; the lookup comes
            // last, and b is read only when it returned true.
            if (!controller_ || e.cbutton.which != controllerId_ ||
                !gamepadButtonFor(e.cbutton.button, b)) {
                break;
            }
            input.setGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            GamepadAxis a;
            float v = 0;
            if (!controller_ || e.caxis.which != controllerId_ ||
                !gamepadAxisFor(e.caxis.axis, e.caxis.value, a, v)) {
                break;
            }
            input.setGamepadAxis(a, v);
            if (a == GamepadAxis::LeftX) tiltFromStick(v);
            break;
        }
        case SDL_SENSORUPDATE:
            if (accelerometer_ && e.sensor.which == accelerometerId_) {
                // SDL reports metres per second squared; dividing by standard gravity gives units
                // of g, so 9.80665 becomes 1.
                input.setAcceleration({e.sensor.data[0] / SDL_STANDARD_GRAVITY,
                                       e.sensor.data[1] / SDL_STANDARD_GRAVITY,
                                       e.sensor.data[2] / SDL_STANDARD_GRAVITY});
            }
            break;
        default:
            break;
    }
}

}  // namespace engine
