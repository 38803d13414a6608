// A plain booster shop until the real one comes: opening it draws the run's mission and
// requests the run; when the level is loaded it shows the HUD, makes the car and starts the
// ready sequence. No boosters are sold yet. Its play button (bound on creation unless the
// layout did) is off while a run is on its way.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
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
    // Asks the race controller for the run; ignored while one is asked for or loading.
    void StartGameNow();
    void OnLevelLoaded() override;
    void EquipBoosters() override {}
    bool Requested() const { return run_->requested; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    void refreshPlayButton();
    // The car the garage shows, or the first one.
    engine::GameObject* chosenCarTemplate();

    struct Runtime {
        bool requested = false;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
