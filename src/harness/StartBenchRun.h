// The run of --bench-start: the game starts in its window as a player starts it, and the run
// stops after the first frame that shows the landing page; prints how long that took from the
// start of the process, and when the main scene came up on the way.
#pragma once

#include "engine/routines/Routine.h"
#include "harness/RunMode.h"

namespace harness {

class StartBenchRun : public RunMode {
  public:
    StartBenchRun();

    void start(engine::Engine& engine, int mainScene) override;
    bool startsAtSplash() const override { return true; }
    bool finishWindowRun(const engine::WindowRunReport& run, double simulatedSeconds,
                         std::string& error) override;
    void writeReport(nlohmann::json& report) const override;

    // Seconds since this process started (from the kernel's record of its start, to the
    // scheduler's tick), or since the first call where there is no such record.
    static double processSeconds();

  private:
    engine::Routine watch(engine::Engine& engine, int mainScene);
    double engineAt_ = 0;
    double mainSceneAt_ = -1;
    double landingAt_ = -1;
};

}  // namespace harness
