/*
 * Stamps input changes, pause, focus, screen size and clock readings with the frame that first
 * sees them, and on replay hands them back at that same frame. The engine calls beginFrame()
 * before the frame reads input or time; it counts the frame, then either records its state or
 * plays its entries. Entries are appended in rising frame order, which playback relies on because
 * it only walks forward. The engine holds a pointer to the tape while attached, so detach() must
 * run before the tape goes away; the destructor sees to that.
 */
#include "engine/app/InputTape.h"

#include <utility>

#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RenderWorld.h"
#include "engine/time/Clock.h"

namespace engine {

using Kind = InputEvent::Kind;

void InputTape::record(Engine& engine, InputRecording header) {
    detach();
    engine_ = &engine;
    mode_ = Mode::Recording;
    recording_ = std::move(header);
    recording_.entries.clear();
    recording_.frames = 0;
    // The negated test also turns NaN and negative steps into 0, the value that stands for a real
    // clock.
    if (!(recording_.clockStep > 0)) recording_.clockStep = 0;
    // Room for a long run's changes up front; a run that goes past it grows the list now and
    // then, which only a recording run does.
    recording_.entries.reserve(1 << 14);
    engine.input().setRecorder([this](const InputEvent& e) {
        // Fed between frames: the next frame is the first to see it.
        recording_.entries.push_back({frame_ + 1, e});
    });
    engine.setInputTape(this);
}

void InputTape::replay(Engine& engine, InputRecording recording) {
    detach();
    engine_ = &engine;
    mode_ = Mode::Replaying;
    recording_ = std::move(recording);
    engine.input().setLiveFeedBlocked(true);
    engine.setInputTape(this);
}

void InputTape::detach() {
    if (engine_) {
        engine_->input().setRecorder(nullptr);
        engine_->input().setLiveFeedBlocked(false);
        engine_->setInputTape(nullptr);
    }
    engine_ = nullptr;
    mode_ = Mode::Off;
    frame_ = 0;
    next_ = 0;
    screen_[0] = screen_[1] = 0;
    clock_.reset();
    source_.reset();
}

InputRecording InputTape::finishRecording() {
    auto& entries = recording_.entries;
    // Changes are stamped frame_ + 1, so one fed after frame 10 carries 11; if frame 11 never
    // began, it is dropped here.
    while (!entries.empty() && entries.back().frame > frame_)
        entries.pop_back();
    recording_.frames = frame_;
    InputRecording done = std::move(recording_);
    // detach() zeroes frame_, so the count and the entries have to be taken first.
    detach();
    return done;
}

bool InputTape::admitLive(const InputEvent& e) {
    if (mode_ == Mode::Replaying) return false;
    if (mode_ == Mode::Recording) recording_.entries.push_back({frame_ + 1, e});
    return true;
}

void InputTape::beginFrame() {
    if (!engine_) return;
    ++frame_;
    // A real clock is read here, once a frame, and the engine's time runs on that reading, so
    // that the replay's frames last what the recorded ones did.
    if (recording_.clockStep == 0 && frame_ == 1) {
        // Both modes swap in the simulated clock, but only recording reads a real one; a replay
        // sets it from the Clock entries.
        clock_ = std::make_shared<SimulatedClock>();
        engine_->time().setClock(clock_);
        if (mode_ == Mode::Recording) source_ = std::make_shared<SteadyClock>();
    }
    if (mode_ == Mode::Recording) {
        noteFrameState();
        recording_.frames = frame_;
    } else if (mode_ == Mode::Replaying) {
        playFrame();
    }
}

void InputTape::noteFrameState() {
    RenderWorld& screen = engine_->render();
    // screen_ starts at 0 by 0, so the first frame notes any other size and later frames note only
    // changes.
    if (screen.screenWidth != screen_[0] || screen.screenHeight != screen_[1]) {
        screen_[0] = screen.screenWidth;
        screen_[1] = screen.screenHeight;
        InputEvent e{.kind = Kind::Screen, .code = screen_[0], .id = screen_[1]};
        recording_.entries.push_back({frame_, e});
    }
    if (clock_ && source_) {
        const double now = source_->now();
        clock_->set(now);
        recording_.entries.push_back({frame_, InputEvent{.kind = Kind::Clock, .time = now}});
    }
}

void InputTape::playFrame() {
    const auto& entries = recording_.entries;
    // Entries for later frames wait for a later call; after the last entry the loop does nothing.
    for (; next_ < entries.size() && entries[next_].frame <= frame_; ++next_) {
        const InputEvent& e = entries[next_].event;
        switch (e.kind) {
            case Kind::Pause:
                engine_->deliverApplicationPause(e.on);
                break;
            case Kind::Focus:
                engine_->deliverApplicationFocus(e.on);
                break;
            case Kind::Screen:
                engine_->render().screenWidth = e.code;
                engine_->render().screenHeight = static_cast<int>(e.id);
                break;
            case Kind::Clock:
                if (clock_) clock_->set(e.time);
                break;
            default:
                engine_->input().apply(e);
                break;
        }
    }
}

}  // namespace engine
