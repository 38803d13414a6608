// A plain booster shop until the real one comes: opening it draws the run's mission and
// requests the run; when the level is loaded it shows the HUD, makes the car and starts the
// ready sequence. No boosters are sold yet.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/base/links/RaceBoosters.h"

namespace engine {
class Button;
}

namespace game {

class StandInBoosterPage : public engine::Component, public RaceBoosters {
  public:
    using Roles = engine::RoleList<RaceBoosters>;

    engine::Ref<engine::Button> PlayButton;
    void OnClickedPlay();
    void StartGameNow();
    void OnLevelLoaded() override;
    void EquipBoosters() override {}
    bool Requested() const { return requested_; }

    void onEnable() override;
    void update() override;

  private:
    bool requested_ = false;
};

}  // namespace game
