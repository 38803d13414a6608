// The run of --screenshot FILE --at S: the window on a simulated clock saves the frame at
// second S and stops. Shoots whatever runs inside it: the menus, or a race (then its report).
#pragma once

#include <memory>
#include <string>

#include "harness/RunMode.h"

namespace harness {

class ScreenshotRun : public RunMode {
  public:
    // `inner` (may be null: the menus) is the run the picture is taken of.
    ScreenshotRun(std::unique_ptr<RunMode> inner, std::string file, double at);

    void start(engine::Engine& engine, int mainScene) override;
    // Without a run inside, the picture is of the game itself.
    bool startsAtSplash() const override { return !inner_ || inner_->startsAtSplash(); }
    void configureWindow(engine::WindowOptions& window) const override;
    bool finishWindowRun(const engine::WindowRunReport& run, double simulatedSeconds,
                         std::string& error) override;
    void writeReport(nlohmann::json& report) const override;

  private:
    std::unique_ptr<RunMode> inner_;
    std::string file_;
    double at_;
};

}  // namespace harness
