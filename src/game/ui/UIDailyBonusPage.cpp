/*
 * Fills the daily entries once from the configured rewards, then paints the calendar's current day
 * each time the page is enabled. awake collects the entries and writes their labels, so it has to
 * run before HighlightCurrentBonus can style them. A claim reads the calendar afresh, pays through
 * it, keeps the outcome in run_ and hides the page; the next opening paints the new state.
 */
#include "game/ui/UIDailyBonusPage.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/base/GameSetup.h"
#include "game/base/TextFormat.h"
#include "game/ui/DailyBonusItem.h"

namespace game {

void UIDailyBonusPage::awake() {
    // Emptied first, so entries already in the public list are not kept beside the ones found
    // here.
    bonusObj.clear();
    if (engine::GameObject* parent = bonusItemParent.get()) {
        for (engine::GameObject* child : parent->children()) {
            if (auto* item = child->getComponent<DailyBonusItem>()) bonusObj.emplace_back(item);
        }
    }
    const auto& rewards = GameSetup::Instance().dailyRewardPrices;
    if (bonusObj.size() > rewards.size())
        engine::Log::warning("[UIDailyBonusPage] ", bonusObj.size(), " day entries for ",
                             rewards.size(), " daily rewards; the entries past them stay empty");
    // Stops at the shorter list: with 7 entries and 5 rewards, i runs from 0 to 4 and entries 5
    // and 6 are not filled.
    for (size_t i = 0; i < bonusObj.size() && i < rewards.size(); ++i) {
        DailyBonusItem* item = bonusObj[i].get();
        if (!item) continue;
        const std::string icon = i < dailyBonusIcons.size() ? dailyBonusIcons[i] : std::string();
        item->SetValues("Day" + std::to_string(i + 1), std::to_string(rewards[i]), icon);
    }
}

void UIDailyBonusPage::onEnable() {
    HighlightCurrentBonus();
}

// Gives null for an index outside the list, so a layout with fewer entries than days simply
// highlights nothing.
DailyBonusItem* UIDailyBonusPage::entry(int index) const {
    if (index < 0 || index >= static_cast<int>(bonusObj.size())) return nullptr;
    return bonusObj[static_cast<size_t>(index)].get();
}

void UIDailyBonusPage::HighlightCurrentBonus() {
    const DailyBonusCalendar calendar = DailyBonusCalendar::Read();
    currDayIndx = calendar.DayIndex();
    run_->claimDue = calendar.CanClaim();
    const auto& rewards = GameSetup::Instance().dailyRewardPrices;
    if (title) {
        title->text = run_->claimDue
                          ? formatText(kTitleFormat, {std::to_string(rewards[currDayIndx])})
                          : std::string(kClaimedTitle);
    }
    // Each entry goes back to the plain look first, so an earlier day's highlight is gone before
    // today's is drawn.
    for (const engine::Ref<DailyBonusItem>& item : bonusObj) {
        if (item) item->ShowAsOtherDay(bonusBgSp[0]);
    }
    if (DailyBonusItem* today = entry(currDayIndx)) today->HighlightPrizeDay(bonusBgSp[1]);
    if (claimButton) claimButton->interactable = run_->claimDue;
    if (claimCaption) claimCaption->text = run_->claimDue ? kClaimCaption : kClaimedCaption;
}

void UIDailyBonusPage::DailyItemClicked() {
    DailyBonusCalendar calendar = DailyBonusCalendar::Read();
    // The day shown is the day paid: the calendar is read again in case midnight passed.
    currDayIndx = calendar.DayIndex();
    run_->lastOutcome = calendar.Claim(GameSetup::Instance().dailyRewardPrices);
    // Asked again after the claim, so ClaimDue reports the calendar as the claim left it.
    run_->claimDue = calendar.CanClaim();
    if (DailyBonusItem* today = entry(currDayIndx)) today->SetScale(1);
    gameObject().setActive(false);
}

}  // namespace game
