// Runs the engine in a window: an SDL2 window with an OpenGL 3.3 core context, the real
// clock, the frame rate cap, window events turned into application pause and focus, and the
// in-game log console (toggled with the backquote key) drawn with Dear ImGui.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Engine;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Rushline";
    bool vsync = true;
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
    // (0: no limit; seconds are real seconds). Returns the frames run.
    uint64_t run(uint64_t maxFrames, double maxSeconds);
    bool consoleVisible() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
