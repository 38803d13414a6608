// The garage page: the stat rows in a panel on the left, the car's name and price over the
// open right part of the screen where its preview turns, the arrows beside it and Play or Buy
// under it.
#include <array>
#include <string>

#include "content/InterfacePages.h"
#include "content/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/GarageCarPowerData.h"
#include "game/ui/UIGaragePage.h"
#include "game/ui/UIManager.h"

namespace content::ui {

using engine::GameObject;
using game::UIGaragePage;
using game::UIManager;

namespace {

// The middle of the part of the screen the stat panel leaves free, from the canvas's middle.
constexpr float kCarAreaX = 258;
constexpr int kSteps = UIGaragePage::MAX_PROGRESS;
constexpr float kStepPitch = 22;
constexpr float kRowPitch = 76;

// The rows' names, also their titles until the row sets its own, and their colours.
constexpr std::array<const char*, 4> kRows = {"Power", "Speed", "Brake", "Nitro"};
constexpr std::array<engine::Color, 4> kRowColors = {colors::kAmber, colors::kCyan, colors::kRed,
                                                     colors::kGreen};
constexpr engine::Color kEmptyStep = colors::kTrack;

// The upgrade control: "+" and the price of one step in coins.
engine::Button& upgradeButton(GameObject& row, game::GarageCarPowerData& bar) {
    ButtonStyle style = secondary();
    engine::Button& b = button(
        row, "Upgrade", {{1, 0.5f}, {0, 0}, {120, 52}, {1, 0.5f}}, "",
        [&bar] { bar.IncrementValue(); }, style);
    GameObject& o = b.gameObject();
    label(o, "Plus", {{0, 0.5f}, {8, 0}, {30, 48}, {0, 0.5f}}, "+", 40, colors::kWhite);
    icon(o, "CoinIcon", {{0, 0.5f}, {52, 0}, {24, 24}, {0.5f, 0.5f}}, "icon_coin", colors::kAmber);
    label(o, "Price", {{0, 0.5f}, {66, 0}, {48, 40}, {0, 0.5f}},
          std::to_string(UIGaragePage::CAR_UPGRADE_COST), 24, colors::kWhite,
          engine::Text::Align::Left);
    return b;
}

void statRow(GameObject& stats, int i) {
    GameObject& row = group(stats, kRows[static_cast<size_t>(i)],
                            {{0, 0}, {16, static_cast<float>(i) * kRowPitch}, {468, 64}, {0, 0}});
    auto& bar = row.addComponent<game::GarageCarPowerData>();
    bar.titleTxt = &label(row, "Title", {{0, 0.5f}, {0, 0}, {110, 40}, {0, 0.5f}},
                          kRows[static_cast<size_t>(i)], 28, kRowColors[static_cast<size_t>(i)],
                          engine::Text::Align::Left);
    GameObject& steps =
        group(row, "Steps", {{0, 0.5f}, {116, 0}, {kSteps * kStepPitch, 24}, {0, 0.5f}});
    for (int k = 0; k < kSteps; ++k) {
        panel(steps, "Step" + std::to_string(k),
              {{0, 0.5f}, {static_cast<float>(k) * kStepPitch, 0}, {18, 18}, {0, 0.5f}}, kEmptyStep,
              9);
    }
    bar.parentObj = &steps;
    upgradeButton(row, bar);
}

void statPanel(GameObject& page, UIGaragePage& g) {
    engine::Image& card =
        panel(page, "StatsPanel", {{0, 0.5f}, {24, 30}, {500, 384}, {0, 0.5f}}, colors::kPanel);
    GameObject& c = card.gameObject();
    label(c, "Heading", {{0.5f, 0}, {0, 18}, {460, 36}, {0.5f, 0}}, "UPGRADES", 26, colors::kAmber);
    GameObject& stats = group(c, "Stats", {{0, 0}, {0, 70}, {500, 4 * kRowPitch}, {0, 0}});
    for (int i = 0; i < 4; ++i)
        statRow(stats, i);
    g.parentBarData = &stats;
    // Filled steps are discs in the row's colour; empty ones dim rounded squares.
    for (size_t i = 0; i < kRows.size(); ++i) {
        g.dotSprites[i] = "round";
        g.dotColors[i] = kRowColors[i];
    }
    g.dotSprites[4] = "";
    g.dotColors[4] = kEmptyStep;
}

void carInfo(GameObject& page, UIGaragePage& g) {
    g.carTitleTxt =
        &label(page, "CarName", {{0.5f, 0}, {kCarAreaX, 96}, {600, 64}, {0.5f, 0}}, "", 56);
    GameObject& price = group(page, "Price", {{0.5f, 0}, {kCarAreaX, 164}, {240, 44}, {0.5f, 0}});
    icon(price, "CoinIcon", {{0, 0.5f}, {20, 0}, {34, 34}, {0.5f, 0.5f}}, "icon_coin",
         colors::kAmber);
    g.priceTxt = &label(price, "Amount", {{0, 0.5f}, {46, 0}, {190, 44}, {0, 0.5f}}, "", 36,
                        colors::kAmber, engine::Text::Align::Left);
}

void arrows(GameObject& page, UIGaragePage& g) {
    ButtonStyle arrow = secondary();
    arrow.sprite = "icon_left";
    button(
        page, "Previous", {{0.5f, 0.5f}, {kCarAreaX - 300, 20}, {84, 84}}, "",
        [&g] { g.MoveLeftRightGarage(false); }, arrow);
    arrow.sprite = "icon_right";
    button(
        page, "Next", {{0.5f, 0.5f}, {kCarAreaX + 300, 20}, {84, 84}}, "",
        [&g] { g.MoveLeftRightGarage(true); }, arrow);
}

// Play and Buy share a place: the page shows one of them and binds both itself.
void playOrBuy(GameObject& page, UIGaragePage& g) {
    const Place place{{0.5f, 1}, {kCarAreaX, -40}, {340, 96}, {0.5f, 1}};
    ButtonStyle play;
    play.sprite = "icon_play";
    g.playBtn = &button(page, "Play", place, "PLAY", {}, play);
    ButtonStyle buy;
    buy.fill = colors::kGreen;
    buy.sprite = "icon_coin";
    g.purchaseBtn = &button(page, "Buy", place, "BUY", {}, buy);
    g.purchaseBtn->gameObject().setActive(false);
}

}  // namespace

void buildGaragePage(GameObject& canvas, UIManager& ui) {
    // No backdrop: the car turns on its stage in the open part of the screen.
    GameObject& p = menuPage(canvas, "GaragePage", false);
    auto& g = p.addComponent<UIGaragePage>();
    ui.garagePage = &p;
    label(p, "Title", {{0, 0}, {124, 26}, {320, 56}, {0, 0}}, "GARAGE", 44, colors::kAmber,
          engine::Text::Align::Left);
    statPanel(p, g);
    carInfo(p, g);
    arrows(p, g);
    playOrBuy(p, g);
    backArrow(p, [&g] { g.OnClickBackBtn(); });
    coinsPill(p, ui);
}

}  // namespace content::ui
