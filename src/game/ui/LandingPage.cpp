#include "game/ui/LandingPage.h"

#include "game/race/DailyBonusCalendar.h"
#include "game/ui/PopupsMan.h"
#include "game/ui/UIDailyBonusPage.h"
#include "game/ui/UIManager.h"

namespace game {

void LandingPage::OnClickPlay() {
    if (UIManager* ui = UIManager::Existing()) ui->ShowPage(UIPages::Garage);
}

void LandingPage::OnClickOptions() {
    if (UIManager* ui = UIManager::Existing()) ui->ShowPopup(PopupsMan::kOptions);
}

void LandingPage::onEnable() {
    UIManager* ui = UIManager::Existing();
    // Only a page that pays the bonus is offered.
    if (!ui || !ui->dailyBonusPage || !ui->dailyBonusPage->getComponent<UIDailyBonusPage>()) return;
    const DailyBonusCalendar calendar = DailyBonusCalendar::Read();
    // Once a day: coming back from a race without claiming does not ask again.
    if (!calendar.CanClaim() || calendar.Today() == run_->offeredOnDay) return;
    run_->offeredOnDay = calendar.Today();
    ui->ShowPage(UIPages::DailyBonus);
}

}  // namespace game
