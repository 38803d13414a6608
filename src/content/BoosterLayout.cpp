// The booster shop, the last page before a run: five boosters to buy for the run, what the one
// pressed does, the run's mission and Play.
#include <string>

#include "content/InterfacePages.h"
#include "content/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/base/BoosterType.h"
#include "game/race/MissionMan.h"
#include "game/ui/Booster.h"
#include "game/ui/BoosterManager.h"
#include "game/ui/UIManager.h"

namespace content::ui {

using engine::GameObject;
using game::UIManager;

namespace {

struct BoosterLook {
    const char* name;     // the button's object, in BoosterType order
    const char* caption;  // under the icon
    const char* sprite;
    engine::Color tint;
};

// Rows are found by booster number, and their sprites go to the shop in the same order, so a row
// must stay at its booster's place.
constexpr BoosterLook kBoosters[game::kBoosterTypeCount] = {
    {"Nitro", "NITRO", "icon_nitro", colors::kCyan},
    {"Shield", "SHIELD", "icon_heart", colors::kGreen},
    {"StartMagnet", "MAGNET", "icon_flash", colors::kRed},
    {"DoubleCoins", "2X COINS", "icon_coin", colors::kAmber},
    {"DoubleExp", "2X XP", "icon_star", colors::kWhite},
};

// A step of 232 leaves 22 between buttons of 210. Five of them span 4 * 232 + 210 = 1138, which
// fits the row's width of 1180.
constexpr float kButtonWidth = 210;
constexpr float kButtonHeight = 196;
constexpr float kButtonStep = 232;

// One booster button: its icon and name, the price while it is for sale, a badge once bought.
void boosterButton(GameObject& row, int index, const BoosterLook& look) {
    // Centres the row on the page: with five boosters, index 0 lands at -2 * 232 = -464, index 2
    // at 0 and index 4 at 464.
    const float x =
        (static_cast<float>(index) - (game::kBoosterTypeCount - 1) * 0.5f) * kButtonStep;
    ButtonStyle style = secondary();
    engine::Button& b =
        button(row, look.name, {{0.5f, 0}, {x, 0}, {kButtonWidth, kButtonHeight}, {0.5f, 0}}, "",
               nullptr, style);
    GameObject& o = b.gameObject();
    auto& booster = o.addComponent<game::Booster>();
    booster.infoBuyBtn = &b;
    booster.iconImage =
        &icon(o, "Icon", {{0.5f, 0}, {0, 16}, {72, 72}, {0.5f, 0}}, look.sprite, look.tint);
    label(o, "Name", {{0.5f, 0}, {0, 96}, {kButtonWidth - 16, 34}, {0.5f, 0}}, look.caption, 26);

    // The price and the badge share this place at the button's foot, so only one of them should be
    // active at a time.
    const Place foot{{0.5f, 1}, {0, -12}, {kButtonWidth - 28, 46}, {0.5f, 1}};
    engine::Image& buy = panel(o, "buyBtn", foot, colors::kAmber, 23);
    icon(buy.gameObject(), "CoinIcon", {{0, 0.5f}, {28, 0}, {30, 30}, {0.5f, 0.5f}}, "icon_coin",
         colors::kInk);
    booster.ButtonPriceTf =
        &label(buy.gameObject(), "Price", {{0, 0.5f}, {48, 0}, {120, 40}, {0, 0.5f}}, "0", 28,
               colors::kInk, engine::Text::Align::Left);
    booster.buyBtn = &buy.gameObject();

    engine::Image& badge = panel(o, "purchasedImg", foot, colors::kGreen, 23);
    label(badge.gameObject(), "Equipped", {{0.5f, 0.5f}, {0, 0}, {kButtonWidth - 40, 40}},
          "EQUIPPED", 26, colors::kInk);
    booster.purchasedImg = &badge.gameObject();
    // Hidden at first, because a booster starts out for sale and the badge would cover its price.
    badge.gameObject().setActive(false);
}

void missionCard(GameObject& page) {
    engine::Image& card =
        panel(page, "Mission", {{0.5f, 0}, {0, 470}, {760, 118}, {0.5f, 0}}, colors::kPanel);
    GameObject& c = card.gameObject();
    label(c, "Heading", {{0.5f, 0}, {0, 8}, {700, 26}}, "YOUR MISSION", 22, colors::kAmber);
    engine::Text& desc = label(c, "Description", {{0.5f, 0}, {0, 38}, {700, 40}}, "", 32);
    engine::Text& reward =
        label(c, "Reward", {{0.5f, 0}, {0, 82}, {700, 28}}, "", 24, colors::kMuted);
    // With no mission component to be found, the card is still built but its texts stay empty. The
    // labels are appended to the lists, so labels already registered there are kept.
    if (auto* missions = missionsAbove(page)) {
        missions->missionDesc.emplace_back(&desc);
        missions->rewardDesc.emplace_back(&reward);
    }
}

}  // namespace

// Builds the page and hands its parts to the BoosterManager on it. The component is added first
// because the steps below store their labels, sprites and Play button in it.
void buildBoosterPage(GameObject& canvas, UIManager& ui) {
    // Over the map, whose titles must not show through.
    GameObject& p = menuPage(canvas, "BoosterPage", false);
    // Alpha 1 makes the backdrop opaque, which is what hides the map beneath.
    backdrop(p, {0.03f, 0.04f, 0.07f, 1.0f});
    auto& shop = p.addComponent<game::BoosterManager>();
    ui.getBoosterPage = &p;
    pageTitle(p, "GET READY", "Boosters bought here serve this run");

    GameObject& bg = group(p, "bg");
    GameObject& row =
        group(bg, "AllBoosters", {{0.5f, 0}, {0, 160}, {1180, kButtonHeight}, {0.5f, 0}});
    // One pass builds the button and records its sprite, so the position in boosterSp equals the
    // button's index.
    for (int i = 0; i < game::kBoosterTypeCount; ++i) {
        boosterButton(row, i, kBoosters[i]);
        shop.boosterSp.push_back(kBoosters[i].sprite);
    }

    // The blocks are placed by hand from the top: the row ends at 160 + 196 = 356, this panel runs
    // from 372 to 458, and the mission card starts at 470. Making one taller means moving those
    // below it.
    engine::Image& info =
        panel(p, "Info", {{0.5f, 0}, {0, 372}, {760, 86}, {0.5f, 0}}, colors::kPanelLight);
    shop.boosterInfoTitleText = &label(info.gameObject(), "Title", {{0.5f, 0}, {0, 10}, {720, 32}},
                                       "BOOSTERS", 28, colors::kAmber);
    shop.boosterInfoDescText =
        &label(info.gameObject(), "Description", {{0.5f, 1}, {0, -10}, {720, 30}},
               "Tap a booster to buy it for this run", 22, colors::kWhite);

    missionCard(p);
    ButtonStyle play;
    play.sprite = "icon_play";
    // Bound by the page itself.
    shop.PlayButton =
        &button(p, "Play", {{0.5f, 1}, {0, -20}, {340, 96}, {0.5f, 1}}, "PLAY", nullptr, play);
    backArrow(p);
    coinsPill(p, ui);
}

}  // namespace content::ui
