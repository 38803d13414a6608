/*
 * Links each world's button to its index and shows which worlds are open. awake binds the buttons,
 * onEnable reads the locks afresh at each opening, and BtnClickedPlay stores the chosen world
 * before it leads on to the booster page.
 */
#include "game/ui/StandInMapPage.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/base/GameSetup.h"
#include "game/race/GameCore.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/ui/UIManager.h"

namespace game {

void StandInMapPage::awake() {
    for (size_t w = 0; w < worldButtons.size(); ++w) {
        engine::Button* button = worldButtons[w].get();
        if (!button || button->listenerCount() > 0) continue;
        // Copied into the listener by value, so each button keeps its own world after the loop
        // moves on.
        const int world = static_cast<int>(w);
        button->addListener([page = engine::Ref<StandInMapPage>(this), world] {
            if (page) page->BtnClickedPlay(world);
        });
    }
}

void StandInMapPage::onEnable() {
    GameSetup& setup = GameSetup::Instance();
    const int worlds = setup.WorldCount();
    const PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    for (int w = 0; w < worlds; ++w) {
        const bool locked = profile.IsWorldLocked(w);
        // The layout may have fewer labels or buttons than there are worlds, or empty slots; those
        // are skipped.
        if (w < static_cast<int>(worldLabels.size()) && worldLabels[w]) {
            worldLabels[w]->text = locked ? kLockedLabel : setup.worldInfo[w].worldName;
        }
        if (w < static_cast<int>(worldButtons.size()) && worldButtons[w]) {
            worldButtons[w]->interactable = !locked;
        }
    }
}

void StandInMapPage::BtnClickedPlay(int worldID) {
    GameSetup& setup = GameSetup::Instance();
    if (worldID < 0 || worldID >= setup.WorldCount()) return;
    // Tested again here, because a call can arrive without going through a button that onEnable
    // has turned off.
    if (PlayerDataPersistant::Instance().IsWorldLocked(worldID)) return;
    // The world must be set before the page changes: the booster page asks for its run as soon as
    // it is enabled.
    if (GameCore* core = GameCore::Existing()) core->SetCurrentWorld(worldID);
    if (UIManager* ui = UIManager::Existing()) ui->ShowPage(UIPages::BuyBooster);
}

}  // namespace game
