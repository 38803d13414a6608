// The booster shop, the last page before a run: opening it draws the run's mission and asks
// for the run's world, which loads while the player shops (a world loads within a frame or
// two, so the shop waits for Play rather than vanishing before anything can be bought). Play,
// off until the level is loaded, shows the HUD, makes the car the garage shows and starts the
// ready sequence, which equips the boosters bought.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "game/base/BoosterType.h"
#include "game/base/links/RaceBoosters.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class Booster;

class BoosterManager : public engine::Component, public RaceBoosters {
  public:
    using Roles = engine::RoleList<RaceBoosters>;
    // The page's child that holds the booster buttons, one per BoosterType, in type order.
    static constexpr std::string_view kBoostersPath = "bg/AllBoosters";

    engine::Ref<engine::Button> PlayButton;
    engine::Ref<engine::Text> boosterInfoTitleText;
    engine::Ref<engine::Text> boosterInfoDescText;
    // Sprite per BoosterType.
    std::vector<std::string> boosterSp;
    // The buttons under kBoostersPath in child order, found at every opening.
    std::vector<engine::Ref<Booster>> boosters;

    struct BoosterInfo {
        std::string_view title;
        std::string_view description;
    };
    // What the info panel says of a booster; empty for a value outside the list.
    static BoosterInfo InfoOf(BoosterType type);

    // The booster page of the scene, hidden or not; cached once found.
    static BoosterManager* Instance();

    // Play: starts the run (the level is loaded by then; pressed while it loads, the run
    // starts once it is there).
    void OnClickedPlay();
    // Asks the race controller for the run; ignored while one is asked for or loading.
    void StartGameNow();
    bool BuyBoosterIfCan(BoosterType type);
    void ShowBoosterInfoPanel(BoosterType type);
    void UpdateAllButtons();
    void LevelLoaded();
    // Switches a car of the scene on or off with its driving parts; a template is left as it
    // is, since every later copy would inherit the change.
    static void ActivatePlayer(engine::GameObject* playerRef, bool activate);
    // Every equipped booster reaches the run, then must be bought again.
    void ActivateEquippedBoosters();
    // A run has been asked for and its level has not come yet.
    bool Requested() const { return run_->requested; }
    // The level is loaded and the shop waits for Play.
    bool ReadyToPlay() const;

    // ---- RaceBoosters ----
    void OnLevelLoaded() override;
    void EquipBoosters() override { ActivateEquippedBoosters(); }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    void findBoosters();
    void refreshPlayButton();
    // The template of the car the garage shows, or of the first car.
    engine::GameObject* chosenCarTemplate();

    struct Runtime {
        bool requested = false;
        // Play was pressed: the race starts as soon as the level is there.
        bool startOnLoad = false;
        // A short layout is reported once.
        bool layoutReported = false;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
