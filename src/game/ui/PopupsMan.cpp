/*
 * Switches between the panels under one holder object and carries their button actions to the UI
 * manager, the HUD, the race and the profile. SetPanelActive opens a panel: it records whether a
 * race asked for it, then activates the holder, whose onEnable relights the input toggles. That
 * recorded flag later decides in OnClickBack whether closing must also resume the race. Resuming
 * goes through the HUD when there is one, otherwise straight to the clock and the race state.
 */
#include "game/ui/PopupsMan.h"

#include <algorithm>

#include "engine/app/RoleRef.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameSetup.h"
#include "game/base/SoundTypes.h"
#include "game/base/TimeManager.h"
#include "game/base/links/RaceSounds.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/ui/InGameUIPage.h"
#include "game/ui/Tgl.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

void playClick() {
    if (RaceSounds* s = engine::findRole<RaceSounds>()) s->PlaySFX(SFXType::Click);
}

InGameUIPage* hud() {
    UIManager* ui = UIManager::Existing();
    return ui ? ui->inGamePage.get() : nullptr;
}

}  // namespace

int PopupsMan::OpenPopup() const {
    // Closing hides only the holder and leaves the popup's own active flag set, so activeSelf
    // alone would still report a panel that is off screen.
    if (!gameObject().activeInHierarchy()) return -1;
    for (size_t i = 0; i < popups.size(); ++i) {
        if (popups[i] && popups[i]->activeSelf()) return static_cast<int>(i);
    }
    return -1;
}

void PopupsMan::SetPanelActive(int id, bool fromGame) {
    if (id < 0 || id >= static_cast<int>(popups.size()) || !popups[id]) {
        engine::Log::warning("PopupsMan: there is no popup ", id, "; nothing opens");
        return;
    }
    // Written on each accepted open, since closing does not clear it; an id refused above leaves
    // the old value.
    run_->fromGame = fromGame;
    if (gamePauseBtns) gamePauseBtns->setActive(fromGame);
    gameObject().setActive(true);
    for (size_t i = 0; i < popups.size(); ++i) {
        if (popups[i]) popups[i]->setActive(static_cast<int>(i) == id);
    }
}

void PopupsMan::onEnable() {
    if (UIManager* ui = UIManager::Existing()) OnClickInputMode(ui->InputMode());
}

void PopupsMan::OnClickInputMode(int id) {
    UIManager* ui = UIManager::Existing();
    // Used only without a UI manager: id 5 then lights toggle 2. With one, the mode it reports
    // after the call decides, so the toggles match what it holds.
    int mode = std::clamp(id, 0, 2);
    if (ui) {
        ui->SetInputMode(id);
        mode = ui->InputMode();
    }
    for (size_t i = 0; i < tgls.size(); ++i) {
        Tgl* tgl = tgls[i].get();
        if (!tgl) continue;
        if (ui) {
            tgl->offSprite = ui->toggleOptionsBg[0];
            tgl->onSprite = ui->toggleOptionsBg[1];
        }
        tgl->SetOn(static_cast<int>(i) == mode);
    }
}

void PopupsMan::OnClickQuitResume(bool quit) {
    playClick();
    InGameUIPage* page = hud();
    if (quit) {
        if (page) {
            page->OnClickQuit();
        } else if (UIManager* ui = UIManager::Existing()) {
            ui->QuitFromGame();
        }
    } else if (page) {
        page->OnClickResume();
    } else {
        resumeWithoutHud();
    }
    gameObject().setActive(false);
}

// As the HUD's resume does, so that a race never stays frozen once its panel is gone.
void PopupsMan::resumeWithoutHud() {
    if (TimeManager* tm = TimeManager::Existing()) {
        TimeSource& master = tm->MasterSource();
        if (master.IsPaused()) master.Resume();
    }
    GamePlay* gp = GamePlay::Existing();
    if (gp && gp->GameState() == GamePlay::GameplayStates::Paused) {
        gp->ChangeState(GamePlay::GameplayStates::Racing);
    }
}

void PopupsMan::OnClickBack() {
    const bool fromGame = FromGamePlay();
    gameObject().setActive(false);
    // From a race this resumes and hides the holder again, which the call above already did; from
    // a menu, hiding it is all.
    if (fromGame) OnClickQuitResume(false);
}

void PopupsMan::AddIAPCoins(int i) {
    const auto& items = GameSetup::Instance().iapItems;
    if (i < 0 || i >= static_cast<int>(items.size())) {
        engine::Log::warning("PopupsMan: there is no coin pack ", i, "; no coins are added");
        return;
    }
    // A test store: no payment stands behind it. The profile stores the coins at once.
    PlayerDataPersistant::Instance().AddCoins(items[i].coins);
}

void PopupsMan::SetTrue(engine::GameObject* target) {
    if (target) target->setActive(true);
}

void PopupsMan::SetFalse(engine::GameObject* target) {
    if (target) target->setActive(false);
}

}  // namespace game
