/*
 * Collects device events between frames and turns them into input state that changes once per
 * frame. The setters ask admit first and then store raw state; beginFrame steps buttons and
 * touches from it, publishes the analog values and ramps the axes that GetAxis reads. Changes that
 * fall into the same gap are spread over successive frames where needed, so a quick tap is still
 * seen to begin and end. Replay goes through apply, which calls the same setters as live input.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr int kHorizontal = 0;
constexpr int kVertical = 1;

bool isTrigger(GamepadAxis a) {
    return a == GamepadAxis::TriggerLeft || a == GamepadAxis::TriggerRight;
}

float moveTowards(float value, float target, float step) {
    // Stops at the target instead of passing it: from 0.9 towards 1 with a step of 0.3 the result
    // is 1.
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

}  // namespace

const Input::ButtonState Input::kReleased{};

Input::Input() {
    // Warnings name a handful of mistyped axes at most; room for them up front.
    warnedAxes_.reserve(4);
}

// ---- buttons ------------------------------------------------------------------------------

bool Input::ButtonState::set(bool on) {
    // A repeated report of the same state, such as keyboard auto-repeat, is not a change and
    // counts nothing.
    if (on == physical) return false;
    physical = on;
    uint8_t& count = on ? presses : releases;
    // Stops at 255, because wrapping round to 0 would make step miss the change.
    if (count < UINT8_MAX) ++count;
    return true;
}

Input::ButtonState& Input::buttonAt(size_t i) {
    // One flat index covers keys, then mouse buttons, then gamepad buttons. The last group is not
    // range checked, so callers must pass an index below the total.
    if (i < kKeyCount) return keys_[i];
    i -= kKeyCount;
    if (i < static_cast<size_t>(kMouseButtonCount)) return mouse_[i];
    return pad_[i - kMouseButtonCount];
}

void Input::feed(size_t button, bool down) {
    ButtonState& b = buttonAt(button);
    // set has to run first, as it must count the change even when the button is already listed.
    // The flag keeps each button in the list at most once.
    if (!b.set(down) || b.listed) return;
    b.listed = true;
    // The flat index is stored in eight bits, so there can be no more than 256 buttons in total.
    touched_[touchedCount_++] = static_cast<uint8_t>(button);
}

void Input::ButtonState::step() {
    // Edges last for one step, while held persists between them.
    down = up = false;
    // A change held back from the last frame comes first; whatever happened since waits for
    // the next frame, so no edge is lost.
    if (deferredUp) {
        deferredUp = false;
        up = true;
        held = false;
        return;
    }
    if (deferredDown) {
        deferredDown = false;
        down = true;
        held = true;
        return;
    }
    // A tap within one gap arrives as one press, one release and physical false: this step reports
    // down, and deferredUp makes the next one report up.
    if (!held && presses > 0) {
        down = held = true;
        deferredUp = !physical;
    } else if (held && releases > 0) {
        // The mirror case: a held button released and pressed again reports up now and down in the
        // next step.
        up = true;
        held = false;
        deferredDown = physical;
    }
    // Several taps in one gap merge into one, since the counts are dropped after a single pair of
    // edges.
    presses = releases = 0;
}

void Input::setKey(Key key, bool down) {
    const auto i = static_cast<size_t>(key);
    // Invalid keys are turned away before admit, so they never reach the recorder.
    if (key == Key::None || i >= kKeyCount) return;
    if (!admit({.kind = InputEvent::Kind::Key, .code = static_cast<int>(i), .on = down})) return;
    feed(i, down);
}

void Input::setMouseButton(int button, bool down) {
    if (button < 0 || button >= kMouseButtonCount) return;
    if (!admit({.kind = InputEvent::Kind::MouseButton, .code = button, .on = down})) return;
    feed(kKeyCount + static_cast<size_t>(button), down);
}

void Input::setMousePosition(float x, float y) {
    if (!admit({.kind = InputEvent::Kind::MousePosition, .x = x, .y = y})) return;
    fed_.mousePosition = {x, y};
}

void Input::addWheel(float x, float y) {
    if (!admit({.kind = InputEvent::Kind::Wheel, .x = x, .y = y})) return;
    // Wheel movement adds up until beginFrame takes it, whereas a new mouse position replaces the
    // last one.
    fed_.wheel.x += x;
    fed_.wheel.y += y;
}

void Input::setAcceleration(const Tessel::Vector3G& g) {
    if (!admit({.kind = InputEvent::Kind::Acceleration, .x = g.x, .y = g.y, .z = g.z})) return;
    fed_.acceleration = g;
}

void Input::setGamepadConnected(bool connected) {
    if (!admit({.kind = InputEvent::Kind::GamepadConnected, .on = connected})) return;
    gamepadConnected_ = connected;
    if (connected) return;
    // Buttons still down are released here so that none stays held after the pad is gone. feed
    // does not pass through admit, so only the disconnect is recorded and replay derives the
    // releases from it again.
    for (size_t i = 0; i < kGamepadButtonCount; ++i)
        feed(kKeyCount + kMouseButtonCount + i, false);
    fed_.padAxes.fill(0);
}

void Input::setGamepadButton(GamepadButton b, bool down) {
    const auto i = static_cast<size_t>(b);
    if (i >= kGamepadButtonCount) return;
    if (!admit({.kind = InputEvent::Kind::GamepadButton, .code = static_cast<int>(i), .on = down}))
        return;
    feed(kKeyCount + kMouseButtonCount + i, down);
}

void Input::setGamepadAxis(GamepadAxis axis, float value) {
    const auto i = static_cast<size_t>(axis);
    if (i >= kGamepadAxisCount) return;
    if (!admit({.kind = InputEvent::Kind::GamepadAxis, .code = static_cast<int>(i), .x = value}))
        return;
    // clamp would let NaN through, as its comparisons with NaN are false.
    if (std::isnan(value)) value = 0;
    fed_.padAxes[i] = std::clamp(value, isTrigger(axis) ? 0.0f : -1.0f, 1.0f);
}

float Input::GetGamepadAxis(GamepadAxis axis) const {
    const auto i = static_cast<size_t>(axis);
    if (i >= kGamepadAxisCount) return 0;
    return deadZoned(padAxes_[i]);
}

float Input::deadZoned(float v) {
    const float m = std::fabs(v);
    if (!(m > kDeadZone)) return 0;  // NaN too
    // Rescales the part beyond the dead zone to the full range, so the output grows from 0 without
    // a jump. If kDeadZone were 0.2, an input of 0.6 would give 0.4 / 0.8 = 0.5, and 1 would still
    // give 1.
    return std::copysign((std::min(m, 1.0f) - kDeadZone) / (1.0f - kDeadZone), v);
}

void Input::releaseAll() {
    if (!admit({.kind = InputEvent::Kind::ReleaseAll})) return;
    // Buttons that are already up are left untouched, because set sees no change in them.
    for (size_t i = 0; i < kButtonCount; ++i)
        feed(i, false);
    for (size_t i = 0; i < slotCount_; ++i) {
        TouchSlot& s = slots_[i];
        if (s.ended || s.gone) continue;
        s.ended = true;
        s.canceled = true;
    }
}

// ---- touches ------------------------------------------------------------------------------

size_t Input::findTouch(int64_t id) const {
    for (size_t i = 0; i < slotCount_; ++i) {
        const TouchSlot& s = slots_[i];
        // An ended touch may still be waiting to be reported, so it is passed over and the same id
        // can begin again in another slot.
        if (s.id == id && !s.ended && !s.gone) return i;
    }
    // No slot has this index, so callers compare with it to detect a missing touch.
    return kMaxTouches;
}

void Input::beginTouch(int64_t id, float x, float y) {
    if (!admit({.kind = InputEvent::Kind::TouchBegin, .id = id, .x = x, .y = y})) return;
    // A begin for a finger we still track (a lost end): it simply carries on from here.
    if (const size_t i = findTouch(id); i != kMaxTouches) {
        moveSlot(i, x, y);
        return;
    }
    // With all slots taken the new finger is ignored, and its later moves and end find no slot.
    // Finished touches occupy theirs until stepTouches drops them.
    if (slotCount_ >= kMaxTouches) return;
    TouchSlot& s = slots_[slotCount_++];
    s = TouchSlot{};
    s.id = id;
    s.position = s.reported = {x, y};
    s.began = true;
}

void Input::moveTouch(int64_t id, float x, float y) {
    if (!admit({.kind = InputEvent::Kind::TouchMove, .id = id, .x = x, .y = y})) return;
    const size_t i = findTouch(id);
    if (i != kMaxTouches) moveSlot(i, x, y);
}

void Input::moveSlot(size_t i, float x, float y) {
    TouchSlot& s = slots_[i];
    // moved stays set until the next stepTouches, so a finger that goes away and comes back within
    // one gap is reported as Moved with a zero delta.
    if (s.position == ScreenPoint{x, y}) return;
    s.position = {x, y};
    s.moved = true;
}

void Input::endTouch(int64_t id, float x, float y, bool canceled) {
    const auto kind = canceled ? InputEvent::Kind::TouchCancel : InputEvent::Kind::TouchEnd;
    if (!admit({.kind = kind, .id = id, .x = x, .y = y})) return;
    const size_t i = findTouch(id);
    if (i == kMaxTouches) return;
    TouchSlot& s = slots_[i];
    s.position = {x, y};
    s.ended = true;
    s.canceled = canceled;
}

void Input::stepTouches() {
    // Touches reported as over last frame leave the list now; the order of the rest stays.
    size_t kept = 0;
    for (size_t i = 0; i < slotCount_; ++i) {
        if (!slots_[i].gone) slots_[kept++] = slots_[i];
    }
    slotCount_ = kept;

    touchCount_ = 0;
    for (size_t i = 0; i < slotCount_; ++i) {
        TouchSlot& s = slots_[i];
        Touch& t = touches_[touchCount_++];
        t.id = s.id;
        t.position = s.position;
        // Measured from the last reported position, so moves between frames add up: reported at
        // 10, then moved to 14 and 19, gives 9.
        t.delta = {s.position.x - s.reported.x, s.position.y - s.reported.y};
        if (s.began) {
            // An end in the same gap shows next frame, after the game has seen the touch begin.
            t.phase = TouchPhase::Began;
            // Movement in the same gap as the begin becomes part of the starting position.
            t.delta = {};
            s.began = false;
        } else if (s.ended) {
            t.phase = s.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            // The slot survives this frame so that the end can be reported, and the next call
            // removes it.
            s.gone = true;
        } else if (s.moved) {
            t.phase = TouchPhase::Moved;
        } else {
            t.phase = TouchPhase::Stationary;
        }
        s.moved = false;
        s.reported = s.position;
    }
}

// ---- axes ---------------------------------------------------------------------------------

float Input::digital(int axis) const {
    const bool positive =
        axis == kHorizontal
            ? GetKey(Key::Right) || GetKey(Key::D) || GetGamepadButton(GamepadButton::DPadRight)
            : GetKey(Key::Up) || GetKey(Key::W) || GetGamepadButton(GamepadButton::DPadUp);
    const bool negative =
        axis == kHorizontal
            ? GetKey(Key::Left) || GetKey(Key::A) || GetGamepadButton(GamepadButton::DPadLeft)
            : GetKey(Key::Down) || GetKey(Key::S) || GetGamepadButton(GamepadButton::DPadDown);
    // Opposite directions held together cancel out to 0.
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

float Input::stick(int axis) const {
    return GetGamepadAxis(axis == kHorizontal ? GamepadAxis::LeftX : GamepadAxis::LeftY);
}

int Input::axisIndex(std::string_view name) const {
    if (name == "Horizontal") return kHorizontal;
    if (name == "Vertical") return kVertical;
    // Remembering the name limits the warning to one per unknown axis, even when the game asks
    // every frame.
    if (std::find(warnedAxes_.begin(), warnedAxes_.end(), name) == warnedAxes_.end()) {
        warnedAxes_.emplace_back(name);
        Log::warning("Input axis \"", name, "\" is not set up; it reads 0");
    }
    return -1;
}

float Input::GetAxis(std::string_view name) const {
    const int i = axisIndex(name);
    if (i < 0) return 0;
    // Only the key and d-pad part is smoothed; the stick is added as it is. A ramp at 0.7 with a
    // stick at 0.6 makes 1.3, which is clamped to 1.
    return std::clamp(axes_[static_cast<size_t>(i)] + stick(i), -1.0f, 1.0f);
}

float Input::GetAxisRaw(std::string_view name) const {
    const int i = axisIndex(name);
    if (i < 0) return 0;
    return std::clamp(digital(i) + stick(i), -1.0f, 1.0f);
}

// ---- frame --------------------------------------------------------------------------------

void Input::beginFrame(double realSeconds) {
    // A clock that steps back counts as no time passed, since a negative step would push the axes
    // away from their targets.
    const float dt = static_cast<float>(std::max(0.0, realSeconds - lastFrame_));
    lastFrame_ = realSeconds;

    // Only buttons with something to report; the rest would step to what they are.
    size_t kept = 0;
    // Compacts the list in place: kept never gets ahead of i, so no unread entry is overwritten.
    // Clearing listed lets feed add the button again later.
    for (size_t i = 0; i < touchedCount_; ++i) {
        ButtonState& b = buttonAt(touched_[i]);
        b.step();
        if (b.idle()) {
            b.listed = false;
        } else {
            touched_[kept++] = touched_[i];
        }
    }
    touchedCount_ = kept;
    padAxes_ = fed_.padAxes;
    mousePosition_ = fed_.mousePosition;
    wheel_ = fed_.wheel;
    // The wheel is movement rather than a position, so it must not be reported again next frame.
    fed_.wheel = {};
    acceleration_ = fed_.acceleration;
    stepTouches();

    for (int a : {kHorizontal, kVertical}) {
        float& v = axes_[static_cast<size_t>(a)];
        const float target = digital(a);
        if (target == 0) {
            v = moveTowards(v, 0, kAxisGravity * dt);
            continue;
        }
        // Turning round starts from the middle rather than ramping through it.
        if (v * target < 0) v = 0;
        // The rate is per second, so the ramp takes the same time at any frame rate.
        v = moveTowards(v, target, kAxisSensitivity * dt);
    }
}

// ---- recording and replay -------------------------------------------------------------------

bool Input::admit(const InputEvent& e) {
    // Replayed events are tested first: they pass even while live input is blocked, and they are
    // not recorded a second time.
    if (applying_) return true;
    if (liveBlocked_) return false;
    if (recorder_) recorder_(e);
    return true;
}

void Input::apply(const InputEvent& e) {
    using Kind = InputEvent::Kind;
    applying_ = true;
    // Codes are cast without a check here, because the setters do their own range checks.
    switch (e.kind) {
        case Kind::Key:
            setKey(static_cast<Key>(e.code), e.on);
            break;
        case Kind::MouseButton:
            setMouseButton(e.code, e.on);
            break;
        case Kind::MousePosition:
            setMousePosition(e.x, e.y);
            break;
        case Kind::Wheel:
            addWheel(e.x, e.y);
            break;
        case Kind::TouchBegin:
            beginTouch(e.id, e.x, e.y);
            break;
        case Kind::TouchMove:
            moveTouch(e.id, e.x, e.y);
            break;
        case Kind::TouchEnd:
        case Kind::TouchCancel:
            endTouch(e.id, e.x, e.y, e.kind == Kind::TouchCancel);
            break;
        case Kind::Acceleration:
            setAcceleration({e.x, e.y, e.z});
            break;
        case Kind::GamepadConnected:
            setGamepadConnected(e.on);
            break;
        case Kind::GamepadButton:
            setGamepadButton(static_cast<GamepadButton>(e.code), e.on);
            break;
        case Kind::GamepadAxis:
            setGamepadAxis(static_cast<GamepadAxis>(e.code), e.x);
            break;
        case Kind::ReleaseAll:
            releaseAll();
            break;
        default:
            break;
    }
    // Left set, it would let live events past both the block and the recorder.
    applying_ = false;
}

}  // namespace engine
