// The run's mission: drawn from a catalogue of eleven before each run, written into the
// booster page and the HUD, counted from the race's reports and marked done at its target.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "game/base/Singleton.h"
#include "game/base/links/RaceMissions.h"
#include "game/race/GameMission.h"

namespace engine {
class Text;
}

namespace game {

// The catalogue is built when the manager is created; a copy builds its own.
struct MissionManRun {
    std::vector<GameMission> missions;
};

class MissionMan : public Singleton<MissionMan>,
                   public RaceMissions,
                   public engine::ResetOnCopyBase<MissionManRun> {
  public:
    using Roles = engine::RoleList<RaceMissions>;

    engine::Ref<engine::Text> missionProgress;
    engine::Ref<engine::Text> missionDescGameUI;
    std::vector<engine::Ref<engine::Text>> missionTitle;
    std::vector<engine::Ref<engine::Text>> missionDesc;
    std::vector<engine::Ref<engine::Text>> rewardDesc;

    // The run's mission, or null before the first draw.
    GameMission* CurrentMission();
    const GameMission* CurrentMission() const;
    int CurrentIndex() const { return run_->current; }

    void Init();
    void SelectAndFillMission();
    // Draws catalogue entry `index` (tests and the autoplay pick it); outside the catalogue
    // nothing changes.
    void SelectMission(int index);
    void RegisterMissionEvent(MissionType type) override;
    void OnLaneChanged(int /*laneChange*/) override {}
    int MissionProgress() const;
    // Also writes "progress/target" into the HUD's label, without allocating: the distance
    // mission sets it at every refresh of the HUD.
    void SetMissionProgress(int progress);
    void NotifyMissionCompleted();
    static const char* GetPostFix(int index);

    void awake() override;

  private:
    struct Runtime {
        int current = -1;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
