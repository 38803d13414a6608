// The run of --autoplay: the game from its landing page, played by the menu pilot for a
// number of runs; the report lists the pages it saw and how each run went.
#pragma once

#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "harness/MenuPilot.h"
#include "harness/RunMode.h"

namespace harness {

class AutoplayRun : public RunMode {
  public:
    AutoplayRun(int runs, const BotLevel& level);
    void start(engine::Engine& engine, int mainScene) override;
    bool startsAtSplash() const override { return true; }
    void writeReport(nlohmann::json& report) const override;

  private:
    engine::Routine joinMainScene(engine::Engine& engine, int mainScene);
    int runs_;
    BotLevel level_;
    engine::Ref<MenuPilot> pilot_;
};

}  // namespace harness
