/*
 * Turns the opening of the page into a request for a run, then sets the run up once the level is
 * there. onEnable goes through the same path as the play button to StartGameNow, which prepares
 * the player and asks GamePlay for the level; OnLevelLoaded then finishes the job. The requested
 * flag spans that gap: it blocks a second request and keeps the button off, and is cleared by
 * OnLevelLoaded or by closing the page.
 */
#include "game/ui/StandInBoosterPage.h"

#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/base/GameEvents.h"
#include "game/base/GameSetup.h"
#include "game/base/SoundTypes.h"
#include "game/base/links/RaceSounds.h"
#include "game/race/GamePlay.h"
#include "game/race/MissionMan.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/ui/StandInGaragePage.h"
#include "game/ui/UIGaragePage.h"
#include "game/ui/UIManager.h"

namespace game {

using State = GamePlay::GameplayStates;

void StandInBoosterPage::awake() {
    if (PlayButton && PlayButton->listenerCount() == 0) {
        // The listener holds a Ref instead of a bare this, and tests it, so a click after the page
        // is gone does nothing.
        PlayButton->addListener([page = engine::Ref<StandInBoosterPage>(this)] {
            if (page) page->OnClickedPlay();
        });
    }
}

void StandInBoosterPage::onEnable() {
    // The mission has to be chosen first, because OnClickedPlay may carry the run all the way
    // through OnLevelLoaded before it returns.
    if (MissionMan* missions = MissionMan::Instance()) missions->SelectAndFillMission();
    // The run is asked for at once, as if Play had been pressed.
    OnClickedPlay();
    refreshPlayButton();
}

void StandInBoosterPage::onDisable() {
    // Left before the level came: the next opening asks again.
    run_->requested = false;
}

void StandInBoosterPage::update() {
    // Polled each frame, since IsLoadingLevel can change without a call to this page.
    refreshPlayButton();
}

void StandInBoosterPage::refreshPlayButton() {
    if (!PlayButton) return;
    const GamePlay* gp = GamePlay::Existing();
    PlayButton->interactable = !run_->requested && !(gp && gp->IsLoadingLevel());
}

void StandInBoosterPage::OnClickedPlay() {
    if (RaceSounds* s = engine::findRole<RaceSounds>()) s->PlaySFX(SFXType::Click);
    StartGameNow();
}

void StandInBoosterPage::StartGameNow() {
    GamePlay* gp = GamePlay::Existing();
    if (!gp) {
        engine::Log::warning("StandInBoosterPage: no race controller; the run cannot start");
        return;
    }
    // A second request would find the world unchanged and start a run without one.
    if (run_->requested || gp->IsLoadingLevel()) return;
    // Set before LoadNewLevel: OnLevelLoaded may clear it inside that call, and setting it
    // afterwards would leave the button off and later requests ignored.
    run_->requested = true;
    engine::send(&gp->gameObject(), GameEvents::ReactivatePlayer);
    gp->ResetRunParameter();
    PlayerDataPersistant::Instance().Save();
    // The same world again is ready at once: OnLevelLoaded runs inside this call.
    gp->LoadNewLevel(false);
}

engine::GameObject* StandInBoosterPage::chosenCarTemplate() {
    const auto& cars = GameSetup::Instance().GameCars;
    int index = 0;
    UIManager* ui = UIManager::Existing();
    engine::GameObject* garageObject = ui ? ui->garagePage.get() : nullptr;
    if (auto* garage = garageObject ? garageObject->getComponent<UIGaragePage>() : nullptr)
        index = garage->CurrCarID();
    else if (auto* standIn =
                 garageObject ? garageObject->getComponent<StandInGaragePage>() : nullptr)
        index = standIn->CurrCarID();
    if (index < 0 || index >= static_cast<int>(cars.size())) return nullptr;
    return engine().findTemplate(cars[index].car);
}

void StandInBoosterPage::OnLevelLoaded() {
    // Cleared before the controller check, so the page can ask again even when there is no
    // controller to set up.
    run_->requested = false;
    GamePlay* gp = GamePlay::Existing();
    if (!gp) return;
    if (UIManager* ui = UIManager::Existing()) ui->ShowPage(UIPages::InGame);
    gp->ChangeState(State::Racing);
    gp->ChangeState(State::Start);
    engine::GameObject* camera = gp->MainCamera();
    engine::send(camera, GameEvents::OnSlideshowEvent);
    engine::send(camera, GameEvents::OnResetCameraEvent);
    gp->CreatePlayerCarByRef(chosenCarTemplate());
    gp->ChangeState(State::ReadyToRace);
    gp->ChangeState(State::Racing);
    gp->StartReadyGoSequence();
}

}  // namespace game
