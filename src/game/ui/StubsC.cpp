// Skeleton bodies (C); each is replaced by its component's own file.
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
// ---- pages (helper C) ----
void UIManager::ShowPage(UIPages p) {
    // Only the request is recorded. The body in UIManager.cpp also tells the listeners, switches
    // the page objects and updates backPage and mainMenu.
    currPage = p;
}
void UIManager::ShowScreen(int) {}
void UIManager::ShowPopup(int) {}
void UIManager::ShowPurchaseScreen() {}
void UIManager::UpdateCoinsCount() {}
// No routine begins here, so RaceStarted is not sent; the body in UIManager.cpp sends it after two
// waits.
void UIManager::StartReadyRoutine() {}
bool UIManager::IsHudActive() const {
    // RaceOnScreen in UIManager.cpp begins with this test, so with this answer it reports no race
    // on screen either.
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
    // IsOn follows the new state, but sprite and colour stay as they were; the body in Tgl.cpp
    // repaints the image too.
    on_ = on;
}
int PopupsMan::OpenPopup() const {
    // Ids from 0 up count as an open popup in UIManager::OnBack, so -1 sends it on to its race and
    // page cases.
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
// The garage, map and booster bodies below ignore their arguments and lead to no other page.
void StandInGaragePage::MoveLeftRightGarage(bool) {}
void StandInGaragePage::SetCar(int) {}
void StandInGaragePage::OnClickPlay() {}
void StandInGaragePage::onEnable() {}
void StandInMapPage::BtnClickedPlay(int) {}
void StandInMapPage::onEnable() {}
void StandInBoosterPage::OnClickedPlay() {}
void StandInBoosterPage::StartGameNow() {}
void StandInBoosterPage::OnLevelLoaded() {}
void StandInBoosterPage::onEnable() {}
void StandInBoosterPage::update() {}

}  // namespace game
