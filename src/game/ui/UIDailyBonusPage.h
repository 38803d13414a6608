// The daily bonus page: the five daily rewards with today's one highlighted, and the claim,
// which pays today's reward once per UTC day (DailyBonusCalendar keeps the days and the
// streak). Opened on the landing page when a claim is due, and by its button at any time;
// then it shows today's state, and after today's claim the claim button reads "CLAIMED" and
// does nothing.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "game/race/DailyBonusCalendar.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class DailyBonusItem;

class UIDailyBonusPage : public engine::Component {
  public:
    static constexpr const char* kTitleFormat = "CONGRATS!YOU EARNED DAILY BONUS OF {0}";
    static constexpr const char* kClaimedTitle = "COME BACK TOMORROW FOR MORE COINS";
    static constexpr const char* kClaimCaption = "CLAIM";
    static constexpr const char* kClaimedCaption = "CLAIMED";

    engine::Ref<engine::GameObject> bonusItemParent;
    engine::Ref<engine::GameObject> bonusItemPrefab;  // not used by code
    engine::Ref<engine::Text> title;
    std::vector<std::string> dailyBonusIcons;  // per day
    // Day background: element 0 normal, element 1 today.
    std::array<std::string, 2> bonusBgSp{};
    // The day entries under bonusItemParent, in hierarchy order; collected on creation.
    std::vector<engine::Ref<DailyBonusItem>> bonusObj;
    int currDayIndx = 0;
    // The claim control and its caption; the claim is bound to it in the layout.
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Text> claimCaption;

    // Pays today's reward when the calendar allows it, then hides the page either way.
    void DailyItemClicked();
    // Reads today from the calendar and shows it: title, highlighted day, claim button.
    void HighlightCurrentBonus();
    bool ClaimDue() const { return run_->claimDue; }
    // What the last claim on this page did (None before any).
    DailyBonusCalendar::Outcome LastOutcome() const { return run_->lastOutcome; }

    void awake() override;
    void onEnable() override;

  private:
    DailyBonusItem* entry(int index) const;

    struct Runtime {
        bool claimDue = false;
        DailyBonusCalendar::Outcome lastOutcome = DailyBonusCalendar::Outcome::None;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
