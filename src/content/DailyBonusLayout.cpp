// The daily bonus page, laid over the landing page: the five days with their rewards, today's
// one lit and larger, the claim and a close button.
#include <string>

#include "content/InterfacePages.h"
#include "content/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/DailyBonusItem.h"
#include "game/ui/UIDailyBonusPage.h"
#include "game/ui/UIManager.h"

namespace content::ui {

using engine::GameObject;
using game::UIManager;

namespace {

// The icon list in buildDailyBonusPage has one entry per day, so change both together. A sixth day
// would make the row 5 * 196 + 170 = 1150 wide, more than the 1040 of the card.
constexpr int kDays = 5;
constexpr engine::UiVec kDaySize{170, 210};

void dayEntry(GameObject& days, int index) {
    // Centres the row on the middle day: the step is 170 + 26 = 196, so index 0 lands at -392,
    // index 2 at 0 and index 4 at 392.
    const float x = (static_cast<float>(index) - (kDays - 1) * 0.5f) * (kDaySize.x + 26);
    engine::Image& bg = panel(days, "Day" + std::to_string(index + 1),
                              {{0.5f, 0.5f}, {x, 0}, kDaySize}, colors::kPanelLight, 0);
    bg.sprite = "card";
    GameObject& o = bg.gameObject();
    // The item holds plain pointers to the background, labels and icon, which sit on or under the
    // same object. The texts and the icon's sprite start empty.
    auto& item = o.addComponent<game::DailyBonusItem>();
    item.bgImg = &bg;
    item.dayTextField =
        &label(o, "Day", {{0.5f, 0}, {0, 14}, {150, 36}, {0.5f, 0}}, "", 28, colors::kWhite);
    item.iconImg = &icon(o, "Icon", {{0.5f, 0.5f}, {0, 6}, {78, 78}}, "", colors::kAmber);
    item.prizeTextField =
        &label(o, "Prize", {{0.5f, 1}, {0, -14}, {150, 40}, {0.5f, 1}}, "", 32, colors::kAmber);
}

}  // namespace

void buildDailyBonusPage(GameObject& canvas, UIManager& ui) {
    GameObject& p = menuPage(canvas, "DailyBonusPage");
    auto& page = p.addComponent<game::UIDailyBonusPage>();
    ui.dailyBonusPage = &p;
    page.dailyBonusIcons = {"icon_coin", "icon_coin", "icon_coins", "icon_coins", "icon_gift"};
    // The first sprite is the one dayEntry gives every card at the start.
    page.bonusBgSp = {"card", "card_lit"};
    engine::Image& card =
        panel(p, "Card", {{0.5f, 0.5f}, {0, 0}, {1040, 540}}, {0.08f, 0.10f, 0.15f, 0.99f}, 26);
    GameObject& c = card.gameObject();
    icon(c, "Star", {{0.5f, 0}, {0, 24}, {56, 56}, {0.5f, 0}}, "icon_star", colors::kAmber);
    page.title = &label(c, "Title", {{0.5f, 0}, {0, 86}, {960, 56}, {0.5f, 0}}, "", 40);
    page.title->bestFit = true;
    GameObject& days = group(c, "Days", {{0.5f, 0.5f}, {0, 20}, {1000, 260}});
    page.bonusItemParent = &days;
    for (int i = 0; i < kDays; ++i)
        dayEntry(days, i);
    // The capture refers to the component itself, not to the local name, so the click still works
    // after this function returns, as long as the page exists.
    engine::Button& claim =
        button(c, "Claim", {{0.5f, 1}, {0, -30}, {300, 84}, {0.5f, 1}},
               game::UIDailyBonusPage::kClaimCaption, [&page] { page.DailyItemClicked(); });
    page.claimButton = &claim;
    page.claimCaption = captionOf(claim);
    // A local copy of the style, so the icon set here stays with this button. Closing only
    // deactivates the page, which keeps its objects and the pointer in the UIManager.
    ButtonStyle close = secondary();
    close.sprite = "icon_close";
    button(
        c, "Close", {{1, 0}, {-20, 20}, {72, 72}, {1, 0}}, "", [&p] { p.setActive(false); }, close);
}

}  // namespace content::ui
