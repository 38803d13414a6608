#include "game/ui/LandingPage.h"

#include "game/ui/PopupsMan.h"
#include "game/ui/UIManager.h"

namespace game {

void LandingPage::OnClickPlay() {
    if (UIManager* ui = UIManager::Existing()) ui->ShowPage(UIPages::Garage);
}

void LandingPage::OnClickOptions() {
    if (UIManager* ui = UIManager::Existing()) ui->ShowPopup(PopupsMan::kOptions);
}

}  // namespace game
