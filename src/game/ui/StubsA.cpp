// Skeleton bodies (A); each is replaced by its component's own file.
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
// ---- GameOverPage, GameOverItem (helper A) ----
void GameOverItem::SetValue(int) {}
void GameOverItem::SetValueMission_GameOver() {}
void GameOverItem::awake() {}
void GameOverPage::SetActive(bool state) {
    // Drives the object's active state, so hiding the page affects its other components as well.
    gameObject().setActive(state);
}
void GameOverPage::ComputeProgress() {}
int GameOverPage::GetRandomHighSpeedCount() {
    // Always 0, so a caller gets no variation between calls.
    return 0;
}
void GameOverPage::OnClickSaveMe() {}
void GameOverPage::OnClickAgainstCoins() {}
void GameOverPage::PlayAd() {}
void GameOverPage::DontContinue() {}
// The flag is unnamed and unread: both values leave the run as it is.
void GameOverPage::OnClickQuitRestart(bool) {}
void GameOverPage::BacktoMainMenu() {}
void GameOverPage::awake() {}
// Empty like onDisable below, so switching the page through SetActive neither fills it in on
// opening nor tidies up on closing.
void GameOverPage::onEnable() {}
void GameOverPage::onDisable() {}

}  // namespace game
