// The results: a save-me panel first (continue for coins, or for a rewarded video while one is
// ready), then six rows counted up, the totals and the ways out, which show an interstitial.
#include <string>

#include "content/Adverts.h"
#include "content/InterfacePages.h"
#include "content/UiKit.h"
#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/ui/GameOverItem.h"
#include "game/ui/GameOverPage.h"
#include "game/ui/InGameUIPage.h"

namespace content::ui {

namespace {

using engine::GameObject;
using engine::Text;
using game::GameOverPage;

// Wires the three answers to the offer: coins, a video, or no. The handlers refer to the results
// component, which sits on the same page as the buttons and so shares their life.
void saveMe(GameObject& page, GameOverPage& results) {
    engine::Image& card =
        panel(page, "SaveMe", {{0.5f, 0.5f}, {0, 0}, {720, 520}}, colors::kPanel, 28);
    GameObject& c = card.gameObject();
    // Time out or a wrecked car: the same offer.
    label(c, "Title", {{0.5f, 0}, {0, 62}, {660, 70}}, "KEEP RACING?", 60, colors::kAmber);
    label(c, "Question", {{0.5f, 0}, {0, 124}, {660, 40}}, "Continue from where you are", 28,
          colors::kMuted);
    ButtonStyle pay;
    pay.sprite = "icon_coin";
    pay.fontSize = 38;
    // The caption takes the price from the constant when the page is built, so a new cost needs no
    // change to the text here.
    results.saveMeBtn = &button(
        c, "Continue", {{0.5f, 0}, {0, 190}, {460, 96}, {0.5f, 0}},
        "CONTINUE  " + std::to_string(GameOverPage::SAVE_ME_COST),
        [&results] { results.OnClickAgainstCoins(); }, pay);
    ButtonStyle ad = secondary();
    ad.sprite = "icon_play";
    ad.fontSize = 30;
    // Has no action yet: the rewarded video hook below adds it, so a plain click by itself grants
    // nothing.
    engine::Button& advert = button(c, "WatchAdvert", {{0.5f, 0}, {0, 300}, {460, 80}, {0.5f, 0}},
                                    "WATCH AN ADVERT", nullptr, ad);
    results.saveMeAdBtn = &advert.gameObject();
    // The continue a rewarded video pays for: the same as the coins buy.
    rewardedOnClick(advert.gameObject(), [&results] {
        // This path does not go through OnClickAgainstCoins, the handler of the coin button; it
        // reports the advert first and then continues the race.
        results.PlayAd();
        results.OnClickSaveMe();
    });
    button(
        c, "NoThanks", {{0.5f, 1}, {0, -36}, {300, 76}, {0.5f, 1}}, "NO THANKS",
        [&results] { results.DontContinue(); }, secondary());
    // Left active, unlike the results card, so the offer is what shows when the page opens.
    results.saveMePanel = &c;
}

void rows(GameObject& card, GameOverPage& results) {
    // The height is written for six rows and does not follow kRows. The list runs from 108 to 408,
    // just above the score caption at 420, so more rows would run into the totals.
    GameObject& list = group(card, "Rows", {{0.5f, 0}, {0, 108}, {760, 6 * 50.0f}, {0.5f, 0}});
    // The rows are its only children, in index order.
    results.gameOverItemsParent = &list;
    for (int i = 0; i < game::GameOverItem::kRows; ++i) {
        // Rows 44 high at a step of 50 leave a gap of 6: row 5 starts at 250 and ends at 294. Even
        // rows get the stronger tint, which keeps neighbours apart.
        engine::Image& row =
            panel(list, "Row" + std::to_string(i), {{0, 0}, {0, i * 50.0f}, {760, 44}, {0, 0}},
                  i % 2 ? engine::Color{1, 1, 1, 0.04f} : engine::Color{1, 1, 1, 0.09f}, 10);
        GameObject& r = row.gameObject();
        auto& item = r.addComponent<game::GameOverItem>();
        // The texts are only placeholders here; the pointers let the row's component fill them in
        // later.
        item.titleItem = &label(r, "Title", {{0, 0.5f}, {20, 0}, {330, 40}, {0, 0.5f}}, "", 28,
                                colors::kWhite, Text::Align::Left);
        item.valueText = &label(r, "Count", {{0, 0.5f}, {360, 0}, {180, 40}, {0, 0.5f}}, "0", 28,
                                colors::kMuted, Text::Align::Right);
        icon(r, "Coin", {{1, 0.5f}, {-20, 0}, {26, 26}, {1, 0.5f}}, "icon_coin", colors::kAmber);
        // Ends 56 from the right edge. The coin icon takes the space from 20 to 46, so a gap of 10
        // stays between number and coin however long the number is.
        item.valueCurrency = &label(r, "Coins", {{1, 0.5f}, {-56, 0}, {170, 40}, {1, 0.5f}}, "0",
                                    28, colors::kAmber, Text::Align::Right);
    }
}

// Fills in the results component's pointers to the rows, the totals and the card itself, then
// hides the card.
void summary(GameObject& page, GameOverPage& results) {
    engine::Image& card =
        panel(page, "Results", {{0.5f, 0.5f}, {0, 0}, {840, 660}}, colors::kPanel, 28);
    GameObject& c = card.gameObject();
    label(c, "Title", {{0.5f, 0}, {0, 52}, {700, 64}}, "RESULTS", 52);
    rows(c, results);
    label(c, "ScoreCaption", {{0, 0}, {60, 420}, {200, 36}, {0, 0}}, "SCORE", 26, colors::kMuted,
          Text::Align::Left);
    results.totalScoreText = &label(c, "Score", {{0, 0}, {60, 450}, {330, 56}, {0, 0}}, "0", 50,
                                    colors::kWhite, Text::Align::Left);
    label(c, "CoinsCaption", {{1, 0}, {-60, 420}, {300, 36}, {1, 0}}, "COINS WON", 26,
          colors::kMuted, Text::Align::Right);
    results.totalCurrencyWonText = &label(c, "TotalCoins", {{1, 0}, {-60, 450}, {330, 56}, {1, 0}},
                                          "0", 50, colors::kAmber, Text::Align::Right);
    ButtonStyle map;
    map.sprite = "icon_flag";
    // The two exits are 280 wide and centred 150 either side of the middle, which leaves 20
    // between them.
    engine::Button& toMap = button(
        c, "Map", {{0.5f, 1}, {150, -30}, {280, 84}, {0.5f, 1}}, "WORLD MAP",
        [&results] { results.OnClickQuitRestart(false); }, map);
    // Hooked on apart from the page's own handler. Both exits carry it, while the buttons of the
    // save-me panel do not.
    interstitialOnClick(toMap.gameObject());
    ButtonStyle home = secondary();
    home.sprite = "icon_back";
    engine::Button& toMenu = button(
        c, "MainMenu", {{0.5f, 1}, {-150, -30}, {280, 84}, {0.5f, 1}}, "MAIN MENU",
        [&results] { results.BacktoMainMenu(); }, home);
    interstitialOnClick(toMenu.gameObject());
    results.gameOverPanel = &c;
    c.setActive(false);
}

}  // namespace

// Builds the page as a hidden child of the HUD. The results component has to be added before the
// two panels, because they store their buttons and texts in it.
void buildResults(GameObject& hud) {
    GameObject& page = hud.engine().createObject("Results", &hud);
    page.setActive(false);
    // Its own canvas above the HUD, taking the keyboard focus the HUD leaves to the steering.
    auto& canvas = page.addComponent<engine::Canvas>();
    canvas.sortingOrder = 20;
    // Added before the panels, so it comes behind them and dims the race.
    group(page, "Shade").addComponent<engine::Image>().color = colors::kShade;
    auto& results = page.addComponent<GameOverPage>();
    saveMe(page, results);
    summary(page, results);
    // This link is how the HUD gets to the page. A HUD object without the in-game component still
    // gets the page, but no pointer to it.
    if (auto* h = hud.getComponent<game::InGameUIPage>()) h->gameOverPage = &results;
}

}  // namespace content::ui
