// The run's mission: drawn from a catalogue of eleven before each run, written into the
// booster page and the HUD, counted from the race's reports and marked done at its target.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/base/Singleton.h"
#include "game/base/links/RaceMissions.h"
#include "game/race/GameMission.h"

namespace engine {
class Text;
}

namespace game {

class MissionMan : public Singleton<MissionMan>, public RaceMissions {
  public:
    using Roles = engine::RoleList<RaceMissions>;

    engine::Ref<engine::Text> missionProgress;
    engine::Ref<engine::Text> missionDescGameUI;
    std::vector<engine::Ref<engine::Text>> missionTitle;
    std::vector<engine::Ref<engine::Text>> missionDesc;
    std::vector<engine::Ref<engine::Text>> rewardDesc;
    std::vector<GameMission> missions;

    // The run's mission, or null before the first draw.
    GameMission* CurrentMission();
    const GameMission* CurrentMission() const;
    int CurrentIndex() const { return current_; }

    void Init();
    void SelectAndFillMission();
    // Draws catalogue entry `index` (tests and the autoplay pick it).
    void SelectMission(int index);
    void RegisterMissionEvent(MissionType type) override;
    void OnLaneChanged(int /*laneChange*/) override {}
    int MissionProgress() const;
    void SetMissionProgress(int progress);
    void NotifyMissionCompleted();
    static const char* GetPostFix(int index);

    void awake() override;

  private:
    int current_ = -1;
};

}  // namespace game
