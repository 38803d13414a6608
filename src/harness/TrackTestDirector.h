// The track test: drives a stand-in car down a world's endless road at a set speed, with the
// race controller's own flow, and counts what the road does (for --track-test and its report).
#pragma once

#include <cstddef>
#include <limits>

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "game/base/links/RaceBoosters.h"
#include "game/base/links/RacePages.h"

namespace harness {

class TrackTestDirector : public engine::Component,
                          public game::RaceBoosters,
                          public game::RacePages {
  public:
    using Roles = engine::RoleList<game::RaceBoosters, game::RacePages>;

  public:
    int world = 0;
    float speed = 100;

    // What the report says.
    bool started = false;
    size_t createdAtLoad = 0;
    size_t createdAtFirstCycle = std::numeric_limits<size_t>::max();
    size_t activeMax = 0;
    float distance() const;
    size_t createdTotal() const;
    int ambienceChanges() const;

    void start() override;
    engine::Routine requestRun();
    void lateUpdate() override;

    // The booster page's part: when the world is ready, start a run with the stand-in car.
    void OnLevelLoaded() override;
    void EquipBoosters() override {}
    // The page manager's part: the race is on screen once it started.
    void RefreshPlayerReferences() override {}
    void StartReadyRoutine() override {}
    void UpdateCoinsCount() override {}
    bool IsHudActive() const override { return started; }
};

}  // namespace harness
