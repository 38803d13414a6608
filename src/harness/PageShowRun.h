// The run of --page NAME (with --screenshot): the game as it starts, then one page of the menus
// or a popup opened as a player would reach it, or a test advert shown over the landing page
// once the networks have one, so that each can be pictured.
#pragma once

#include <string>

#include "engine/routines/Routine.h"
#include "harness/RunMode.h"

namespace harness {

class PageShowRun : public RunMode {
  public:
    static constexpr float kLandingSeconds = 1.5f;
    // The names --page takes.
    static bool known(std::string_view page);
    static const char* names() {
        return "landing, garage, gamemode, map, booster, daily, ranks, "
               "options, store, interstitial, rewarded";
    }

    // `page`: one of the names --page takes (another opens nothing); `car`: the car the
    // garage shows.
    PageShowRun(std::string page, int car);
    void start(engine::Engine& engine, int mainScene) override;
    bool startsAtSplash() const override { return true; }
    void writeReport(nlohmann::json& report) const override;

  private:
    engine::Routine openPage(engine::Engine& engine, int mainScene);
    std::string page_;
    int car_;
    bool shown_ = false;
};

}  // namespace harness
