// Records what reaches the game each frame (the Input's changes, the application's pause and
// focus, the screen size, on a real clock the clock's reading) into an InputRecording, or plays
// one back in place of the live inputs, which are then dropped, so that a run can be repeated
// exactly. The engine hands every frame's start and every live application event to it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/input/InputRecording.h"

namespace engine {

class Engine;
class Clock;
class SimulatedClock;

class InputTape {
  public:
    enum class Mode { Off, Recording, Replaying };

    InputTape() = default;
    ~InputTape() { detach(); }
    InputTape(const InputTape&) = delete;
    InputTape& operator=(const InputTape&) = delete;

    // Records from the next frame on. header: the run's options, profile, driver and clock step
    // (0: a real clock); the inputs and the frames are filled in.
    void record(Engine& engine, InputRecording header);
    // Plays `recording` from the next frame on. A recording on a real clock brings its own
    // clock along.
    void replay(Engine& engine, InputRecording recording);
    // Lets go of the engine: stops recording or playing.
    void detach();

    Mode mode() const { return mode_; }
    // Frames begun since record() or replay().
    uint64_t frames() const { return frame_; }
    // What was recorded, up to the last frame begun; its frames count included.
    const InputRecording& recording() const { return recording_; }
    // Recording: ends it at the last frame begun (changes fed after it are nobody's) and hands
    // over what was recorded.
    InputRecording finishRecording();
    // Playing: past the recording's last frame.
    bool replayOver() const { return mode_ == Mode::Replaying && frame_ >= recording_.frames; }

    // From the engine, before the frame reads its input and its clock.
    void beginFrame();
    // From the engine, a live pause or focus change: false when it must be dropped (a replay
    // plays the recorded ones instead).
    bool admitLive(const InputEvent& e);

  private:
    void noteFrameState();
    void playFrame();

    Engine* engine_ = nullptr;
    Mode mode_ = Mode::Off;
    InputRecording recording_;
    uint64_t frame_ = 0;
    size_t next_ = 0;  // playing: the next entry
    int screen_[2] = {0, 0};
    // On a real clock: the engine's clock, set every frame, and (recording) the real one.
    std::shared_ptr<SimulatedClock> clock_;
    std::shared_ptr<Clock> source_;
};

}  // namespace engine
