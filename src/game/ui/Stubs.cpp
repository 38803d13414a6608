// Skeleton bodies; each is replaced by its component's own file.
#include "engine/scene/GameObject.h"
#include "game/race/MissionMan.h"
#include "game/ui/CustomAnim.h"
#include "game/ui/DisableAnim.h"
#include "game/ui/GameOverItem.h"
#include "game/ui/GameOverPage.h"
#include "game/ui/InGameUIPage.h"
#include "game/ui/Ispress.h"
#include "game/ui/LandingPage.h"
#include "game/ui/PopupsMan.h"
#include "game/ui/ScreenNeverSleep.h"
#include "game/ui/StandInBoosterPage.h"
#include "game/ui/StandInGaragePage.h"
#include "game/ui/StandInMapPage.h"
#include "game/ui/Tgl.h"
#include "game/ui/TickTock.h"
#include "game/ui/Timer.h"
#include "game/ui/UIManager.h"

namespace game {

// ---- MissionMan (helper A) ----
GameMission* MissionMan::CurrentMission() {
    // With this body no mission is ever current, so callers have to test the pointer before they
    // use it.
    return nullptr;
}
const GameMission* MissionMan::CurrentMission() const {
    return nullptr;
}
void MissionMan::Init() {}
// StandInBoosterPage::onEnable calls this just before it asks for the run; the empty body draws no
// mission and does not hold the run up.
void MissionMan::SelectAndFillMission() {}
void MissionMan::SelectMission(int) {}
void MissionMan::RegisterMissionEvent(MissionType) {}
int MissionMan::MissionProgress() const {
    // Stays 0 whatever SetMissionProgress is given, because that body drops its argument.
    return 0;
}
void MissionMan::SetMissionProgress(int) {}
void MissionMan::NotifyMissionCompleted() {}
const char* MissionMan::GetPostFix(int) {
    // The same literal for every argument. It has static storage, so a caller may keep the pointer
    // and must not free it.
    return "Times";
}
void MissionMan::awake() {}

// ---- GameOverPage, GameOverItem (helper A) ----
void GameOverItem::SetValue(int) {}
void GameOverItem::SetValueMission_GameOver() {}
void GameOverItem::awake() {}
void GameOverPage::SetActive(bool state) {
    // Acts on the whole game object, not on this component alone.
    gameObject().setActive(state);
}
void GameOverPage::ComputeProgress() {}
int GameOverPage::GetRandomHighSpeedCount() {
    // A constant: no random number is drawn, so repeated calls agree.
    return 0;
}
void GameOverPage::OnClickSaveMe() {}
void GameOverPage::OnClickAgainstCoins() {}
void GameOverPage::PlayAd() {}
void GameOverPage::DontContinue() {}
void GameOverPage::OnClickQuitRestart(bool) {}
void GameOverPage::BacktoMainMenu() {}
void GameOverPage::awake() {}
void GameOverPage::onEnable() {}
void GameOverPage::onDisable() {}

// ---- HUD (helper B) ----
void InGameUIPage::UpdateIngameCoinsText() {}
void InGameUIPage::UpdateHealth() {}
void InGameUIPage::OnNitroActive(bool) {}
void InGameUIPage::OnNitroBarUpdate(float) {}
void InGameUIPage::OnCoinsForCollision(const Tessel::Vector3G&, int, bool) {}
void InGameUIPage::EnableDisableUIButtons(bool) {}
void InGameUIPage::OnTimeEnded() {}
void InGameUIPage::OnScoreForCollision(const Tessel::Vector3G&) {}
void InGameUIPage::OnPoliceDestroyed() {}
void InGameUIPage::MissionCompleted() {}
void InGameUIPage::TrueMainMenu() {}
void InGameUIPage::ShowNitroCount(int) {}
void InGameUIPage::SetPauseButtonInteractable(bool) {}
void InGameUIPage::OnLeftPointer(bool) {}
void InGameUIPage::OnRightPointer(bool) {}
void InGameUIPage::OnUpPointer(bool) {}
void InGameUIPage::OnDownPointer(bool) {}
void InGameUIPage::OnClickHorn() {}
void InGameUIPage::OnClickActivateDipper() {}
void InGameUIPage::OnClickFireTank() {}
void InGameUIPage::ActivateNitro() {}
void InGameUIPage::PauseClicked() {}
bool InGameUIPage::CanPause() const {
    // Refuses a pause to callers that ask first; PauseClicked itself does nothing either way.
    return false;
}
void InGameUIPage::ActivatePausePanel(bool) {}
void InGameUIPage::OnClickResume() {}
void InGameUIPage::OnClickQuit() {}
std::string InGameUIPage::MillisecondsToSeconds(float) {
    // The braces build an empty string, so a label filled from this shows no text, not a zero
    // time.
    return {};
}
void InGameUIPage::SetTickTockBar(int) {}
void InGameUIPage::SetSpeedData(bool) {}
void InGameUIPage::UpdateDistanceTime() {}
// Adds no handler to the table, so this call binds none of the HUD methods above to an event.
void InGameUIPage::registerEvents(engine::EventTable&) {}
void InGameUIPage::awake() {}
void InGameUIPage::onEnable() {}
void InGameUIPage::onDisable() {}
void InGameUIPage::lateUpdate() {}
void TickTock::SetValue(std::string_view) {}
void Timer::ShowHighSpeed(bool val) {
    // Shows or hides the timer's whole object; no time is set or counted here.
    gameObject().setActive(val);
}
void Ispress::start() {}
void Ispress::OnPointerDown() {}
void Ispress::OnPointerUp() {}
void DisableAnim::start() {}

// ---- pages (helper C) ----
void UIManager::ShowPage(UIPages p) {
    // Only records the page. No object is switched on or off, so this call by itself does not lead
    // to a page's onEnable or onDisable.
    currPage = p;
}
void UIManager::ShowScreen(int) {}
void UIManager::ShowPopup(int) {}
void UIManager::ShowPurchaseScreen() {}
void UIManager::UpdateCoinsCount() {}
void UIManager::StartReadyRoutine() {}
bool UIManager::IsHudActive() const {
    // Does not look at currPage: the answer is false even after ShowPage(UIPages::InGame).
    return false;
}
void UIManager::QuitFromGame() {}
void UIManager::BacktoMain() {}
void UIManager::OnClickBackBtn() {}
void UIManager::OnBack() {}
void UIManager::SetTrafficDirection(int) {}
void UIManager::QuitGamePanel() {}
void UIManager::QuitYes() {}
void UIManager::QuitNo() {}
void UIManager::OnClickRestart() {}
void UIManager::RestartFromGame() {}
void UIManager::FncLinkRateUs() {}
void UIManager::FncLinkMoreGames() {}
void UIManager::FncLinkPrivacyPolicy() {}
void UIManager::start() {}
void UIManager::update() {}
void Tgl::SetOn(bool on) {
    // Keeps the state only; no graphic is changed and no listener is told.
    on_ = on;
}
int PopupsMan::OpenPopup() const {
    // -1 and not 0, so the result cannot be mistaken for the first entry of a list counted from 0.
    return -1;
}
void PopupsMan::SetPanelActive(int, bool) {}
void PopupsMan::OnClickInputMode(int) {}
void PopupsMan::OnClickQuitResume(bool) {}
void PopupsMan::OnClickBack() {}
void PopupsMan::AddIAPCoins(int) {}
void PopupsMan::SetTrue(engine::GameObject*) {}
void PopupsMan::SetFalse(engine::GameObject*) {}
void PopupsMan::onEnable() {}
void LandingPage::OnClickPlay() {}
void LandingPage::OnClickOptions() {}
void CustomAnim::GoBack() {}
void CustomAnim::start() {}
void ScreenNeverSleep::start() {}
void StandInGaragePage::MoveLeftRightGarage(bool) {}
// Drops the index without a warning, so the current choice is left as it was.
void StandInGaragePage::SetCar(int) {}
void StandInGaragePage::OnClickPlay() {}
void StandInGaragePage::onEnable() {}
// Leaves the current world and page unchanged, whichever world is passed.
void StandInMapPage::BtnClickedPlay(int) {}
void StandInMapPage::onEnable() {}
void StandInBoosterPage::OnClickedPlay() {}
// Makes no request: the requested flag is not touched and the race controller is not called.
void StandInBoosterPage::StartGameNow() {}
void StandInBoosterPage::OnLevelLoaded() {}
void StandInBoosterPage::onEnable() {}
void StandInBoosterPage::update() {}

}  // namespace game
