// The run of --track-test: a TrackTestDirector joins the main scene once it has loaded and
// drives a stand-in car down a world's road; reports what the road did.
#pragma once

#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "harness/RunMode.h"
#include "harness/TrackTestDirector.h"

namespace harness {

class TrackTestRun : public RunMode {
  public:
    TrackTestRun(int world, float speed);

    void start(engine::Engine& engine, int mainScene) override;
    void writeReport(nlohmann::json& report) const override;

  private:
    engine::Routine joinMainScene(engine::Engine& engine, int mainScene);

    int world_;
    float speed_;
    engine::Ref<TrackTestDirector> director_;
};

}  // namespace harness
