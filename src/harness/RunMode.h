// A way of running the game other than playing it: what it starts in the engine, how it wants
// the window, whether it got what it ran for, and what it adds to the --report summary.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {
class Engine;
struct WindowOptions;
struct WindowRunReport;
}  // namespace engine

namespace harness {

class RunMode {
  public:
    virtual ~RunMode() = default;

    // Before the first frame, with the scene of index `mainScene` loading (at once, or behind
    // the splash): sets up what drives the run once that scene is active.
    virtual void start(engine::Engine& engine, int mainScene) = 0;
    // True when the mode shows the game as a player sees it, from the splash screen; false when
    // it goes straight into the main scene.
    virtual bool startsAtSplash() const { return false; }
    // How the window runs for this mode (a simulated clock, a picture to save, frames to time).
    virtual void configureWindow(engine::WindowOptions& window) const { (void)window; }
    // After a run in a window: false, with what went wrong in `error`, when the mode did not get
    // what it ran for. Prints the mode's own result line, if it has one.
    virtual bool finishWindowRun(const engine::WindowRunReport& run, double simulatedSeconds,
                                 std::string& error) {
        (void)run;
        (void)simulatedSeconds;
        (void)error;
        return true;
    }
    // Adds what the run measured to the report.
    virtual void writeReport(nlohmann::json& report) const = 0;
};

}  // namespace harness
