// The run of --bench-render N: a race in the window on a simulated clock, N frames timed after
// a warm-up; prints their median and 95th percentile time, draw calls and triangles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "harness/RunMode.h"

namespace harness {

class RenderBenchRun : public RunMode {
  public:
    // `race` is the run whose frames are timed.
    RenderBenchRun(std::unique_ptr<RunMode> race, uint64_t frames);

    void start(engine::Engine& engine, int mainScene) override;
    void configureWindow(engine::WindowOptions& window) const override;
    bool finishWindowRun(const engine::WindowRunReport& run, double simulatedSeconds,
                         std::string& error) override;
    void writeReport(nlohmann::json& report) const override;

    // The summary line of the timed frames, without the line end:
    // "bench-render: WxH frames N median M ms p95 P ms draw calls C triangles T".
    static std::string summary(const engine::WindowRunReport& run);

  private:
    std::unique_ptr<RunMode> race_;
    uint64_t frames_;
};

}  // namespace harness
