// Skeleton bodies (B); each is replaced by its component's own file.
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
// ---- HUD (helper B) ----
void InGameUIPage::UpdateIngameCoinsText() {}
// The empty HUD handlers in this group accept a call and change nothing, so a caller gets no
// refreshed label, bar or panel from them.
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
// UIManager::OnBack asks this before it calls PauseClicked, so with this answer a Back press
// during a race is used up without pausing.
bool InGameUIPage::CanPause() const {
    return false;
}
void InGameUIPage::ActivatePausePanel(bool) {}
void InGameUIPage::OnClickResume() {}
void InGameUIPage::OnClickQuit() {}
// The result is an empty string whatever number is passed, since the parameter is never read.
std::string InGameUIPage::MillisecondsToSeconds(float) {
    return {};
}
void InGameUIPage::SetTickTockBar(int) {}
void InGameUIPage::SetSpeedData(bool) {}
void InGameUIPage::UpdateDistanceTime() {}
// The table is left exactly as it was handed in: this body binds no event to the page.
void InGameUIPage::registerEvents(engine::EventTable&) {}
void InGameUIPage::awake() {}
void InGameUIPage::onEnable() {}
void InGameUIPage::onDisable() {}
void InGameUIPage::lateUpdate() {}
// The digit is dropped here, whereas the body in TickTock.cpp writes it into the label.
void TickTock::SetValue(std::string_view) {}
// Timer.cpp defines this member with the same effect. A program may hold only one non-inline
// definition of it, so a build links one or the other.
void Timer::ShowHighSpeed(bool val) {
    gameObject().setActive(val);
}
// The three Ispress bodies keep no pressed state between pointer down and pointer up.
void Ispress::start() {}
void Ispress::OnPointerDown() {}
void Ispress::OnPointerUp() {}
void DisableAnim::start() {}

}  // namespace game
