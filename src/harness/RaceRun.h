// The run of --race (and of the render benchmark): a race without the menus, directed by a
// RaceDirector that joins the main scene once it has loaded; reports how the race went.
#pragma once

#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "harness/RaceDirector.h"
#include "harness/RunMode.h"

namespace harness {

class RaceRun : public RunMode {
  public:
    struct Settings {
        int world = 0;
        int car = 0;
        float gatesEvery = 0;  // 0: no gates
        int nitro = 0;
        // The driving script holds the wheel (where nobody plays: headless, screenshots and
        // benchmarks).
        bool scriptedDriving = false;
        // An empty road: the spawner goes before the run starts.
        bool noTraffic = false;
        // How traffic drives in a world that lets the player choose (a TrafficDirection);
        // -1: as the game left it.
        int mode = -1;
        // The race bot drives at this level (instead of the driving script); null: it does not.
        const BotLevel* bot = nullptr;
    };

    explicit RaceRun(const Settings& settings);

    void start(engine::Engine& engine, int mainScene) override;
    void writeReport(nlohmann::json& report) const override;

  private:
    engine::Routine joinMainScene(engine::Engine& engine, int mainScene);

    Settings settings_;
    engine::Engine* engine_ = nullptr;
    engine::Ref<RaceDirector> director_;
};

}  // namespace harness
