// The page manager. For now it holds the input mode and the checkpoint handler: what passing a
// checkpoint does to the race; its pages come later.
#pragma once

#include "engine/app/RoleRef.h"
#include "engine/scene/Ref.h"
#include "game/base/Singleton.h"
#include "game/base/links/RaceControls.h"
#include "game/base/links/RaceMissions.h"
#include "game/base/links/RaceSounds.h"
#include "game/base/links/RaceStats.h"

namespace game {

class PlayerDynamics;

class UIManager : public Singleton<UIManager>, public RaceControls {
  public:
    using Roles = engine::RoleList<RaceControls>;
    static constexpr const char* INPUT_MODE = "INPUT_MODE";

    engine::Ref<engine::GameObject> player;
    engine::Ref<PlayerDynamics> playerKinematics;

    // 0 tilt steering, 1 on-screen steering with manual throttle, 2 with automatic throttle.
    int InputMode() const override { return _inputMode; }
    // Clamped to 0..2 and stored at once.
    void SetInputMode(int mode);

    // Passing a checkpoint: the next target, the next traffic settings, more time, the car
    // leaves its stopping state, missions and the checkpoint sound.
    void OnCheckpointEnter() override;
    void RefreshPlayerReferences();

    void awake() override;

    engine::RoleRef<RaceStats> stats;
    engine::RoleRef<RaceMissions> missions;
    engine::RoleRef<RaceSounds> sounds;

  private:
    int _inputMode = 2;
};

}  // namespace game
