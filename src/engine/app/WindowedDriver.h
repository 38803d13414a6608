// Runs the engine in a window: an SDL2 window with an OpenGL 3.3 core context, the real
// clock, the frame rate cap, window events turned into application pause and focus, the 3D
// scene drawn by the forward renderer and the in-game log console (toggled with the backquote
// key) drawn with Dear ImGui. The window resizes, F11 or Alt+Enter switch fullscreen, and both
// are remembered in the preference store. For screenshots and benchmarks it can run on a
// simulated clock, at a fixed size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderWorld.h"

namespace engine {

class Engine;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    // The size came from the command line: it wins over the one the player left the window at.
    bool sizeGiven = false;
    std::string title = "Rushline";
    bool vsync = true;
    // > 0: a simulated clock that every frame advances by exactly this much, whatever the wall
    // clock does; frames are neither paced nor synchronised to the display.
    double simulatedFrameSeconds = 0;
    // Not empty: the first frame drawn at or after screenshotAt seconds of the clock is saved
    // here as PNG, and the run stops.
    std::string screenshotFile;
    double screenshotAt = 0;
    // > 0: once the clock has passed benchWarmupSeconds, this many frames are timed (each up
    // to glFinish), and the run stops.
    int benchFrames = 0;
    double benchWarmupSeconds = 3;
};

// What a run measured and saved.
struct WindowRunReport {
    bool screenshotTaken = false;
    std::string screenshotError;  // set when the picture could not be written
    int drawableWidth = 0;
    int drawableHeight = 0;
    // One entry per timed frame.
    std::vector<double> frameSeconds;
    std::vector<RenderStats> frameStats;
};

class WindowedDriver {
  public:
    WindowedDriver(Engine& engine, WindowOptions options);
    ~WindowedDriver();
    WindowedDriver(const WindowedDriver&) = delete;
    WindowedDriver& operator=(const WindowedDriver&) = delete;

    // Creates the window and GL context; false with a message when there is no display.
    bool open(std::string& error);
    // Runs until the window is closed, the application quits, or the limits are reached
    // (0: no limit; seconds of the driver's clock, real or simulated). Returns the frames run.
    uint64_t run(uint64_t maxFrames, double maxSeconds);
    bool consoleVisible() const;
    const WindowRunReport& report() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
