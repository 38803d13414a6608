// The shipped interface in the real main scene: every page and display the page manager and
// the HUD hold is there, the game opens on the landing page, the keyboard reaches the buttons
// and a player gets from the landing page into a race, pauses it and comes back; the HUD
// stays on screen at another window size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Catalogue.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "engine/input/Input.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiSprites.h"
#include "game/base/GameSetup.h"
#include "game/base/TimeManager.h"
#include "game/race/DailyBonusCalendar.h"
#include "game/race/DataForUI.h"
#include "game/race/GamePlay.h"
#include "game/race/MissionMan.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/support/MainSceneTest.h"
#include "game/track/LevelRoot.h"
#include "game/ui/GameOverItem.h"
#include "game/ui/GameOverPage.h"
#include "game/ui/InGameUIPage.h"
#include "game/ui/LandingPage.h"
#include "game/ui/PopupsMan.h"
#include "game/ui/RankMan.h"
#include "game/ui/Timer.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIRankItem.h"
#include "game/ui/UIWorldItem.h"

using engine::GameObject;
using engine::Key;
using game::UIManager;
using game::UIPages;

namespace {

// Drives the loaded main scene the way a player does, by clicks and key presses, and reads the
// result from the pages, the profile and the game's managers.
class InterfaceContentTest : public testing_support::MainSceneTest {
  protected:
    // Unless asked for a fresh day, today's daily bonus is already claimed: the game opens on
    // the landing page alone.
    explicit InterfaceContentTest(bool bonusDue = false) {
        // The claim date has to be stored before loadMain, because the landing page decides on
        // opening whether the bonus is due.
        if (!bonusDue)
            game::LevelRoot::SetUtcDate(game::DailyBonusCalendar::kDateKey,
                                        eng().calendar().nowTicks());
        loadMain();
    }

    // A null object counts as not shown, so expecting something to be hidden also passes when it
    // does not exist.
    static bool shown(const GameObject* o) { return o && o->activeInHierarchy(); }
    // A key pressed for one frame and let go in the next.
    void press(Key k) {
        // The frame between down and up lets the game see the press, and the frame after the
        // release lets a second press of the same key count as a new one.
        eng().input().setKey(k, true);
        frame();
        eng().input().setKey(k, false);
        frame();
    }
    engine::UiEventSystem* events() { return eng().findObjectOfType<engine::UiEventSystem>(); }
    std::string focused() {
        // The selected item is held by a type other than Component, hence the cast. With nothing
        // selected the cast yields null and the name is empty.
        auto* c = dynamic_cast<engine::Component*>(events()->selected());
        return c ? c->gameObject().name() : "";
    }
    // Waits (a minute of frames at most) for the HUD of a run.
    bool waitForRace() {
        // 3600 frames are a minute at 60 per second. The HUD is asked first, so GamePlay is not
        // touched until a run is up.
        for (int i = 0;
             i < 3600 && !(ui->IsHudActive() && game::GamePlay::Existing()->PlayerObject()); ++i)
            frame();
        return ui->IsHudActive();
    }
};

// Checks the references that the page manager, the HUD, the results page, the popups and the
// missions hold, so a renamed or dropped layout object shows up here and not as a null in the
// middle of a game.
TEST_F(InterfaceContentTest, EveryPageAndDisplayIsInTheLayout) {
    ASSERT_TRUE(ui);
    EXPECT_TRUE(ui->landingPage && ui->garagePage && ui->gameModePage && ui->mapPage &&
                ui->getBoosterPage && ui->dailyBonusPage && ui->QuitPanelMode && ui->inGamePage &&
                ui->popupsMan && ui->data4UI);
    // Fatal, as the first screen is read next; that screen must be the landing page.
    ASSERT_EQ(ui->gameScreens.size(), 5u);
    EXPECT_EQ(ui->gameScreens[0].get(), &ui->landingPage->gameObject());
    EXPECT_GE(ui->coinCountText.size(), 5u) << "a coin label on every menu page";
    game::InGameUIPage& hud = *ui->inGamePage;
    EXPECT_TRUE(hud.coinsText && hud.timeText && hud.mileStoneDistance && hud.speedText &&
                hud.countDownPanel && hud.missionDisplayPanel && hud.tickTockBar &&
                hud.timerHighSpeed && hud.gameOverPage && hud.checkBarFill && hud.timerBarFill &&
                hud.nitroBarIndicator && hud.SpeedBar && hud.healthBar && hud.pauseButton &&
                hud.nitroBtn && hud.dipperBtn && hud.mileStoneBar && hud.nitroCountText);
    EXPECT_EQ(hud.inputModeUI.size(), 3u);
    // Fatal, unlike the HUD checks before it: the test stops here if the list is empty.
    ASSERT_FALSE(hud.tankNonTankBtn.empty());
    game::GameOverPage& results = *hud.gameOverPage;
    EXPECT_TRUE(results.saveMePanel && results.gameOverPanel && results.totalScoreText &&
                results.totalCurrencyWonText && results.gameOverItemsParent);
    // The results page has its rows laid out in advance, one for each of the kRows items.
    EXPECT_EQ(results.gameOverItemsParent->children().size(),
              static_cast<size_t>(game::GameOverItem::kRows));
    game::PopupsMan& popups = *ui->popupsMan;
    // The popups are reached by index, so the order of the list matters: the names below tie the
    // constants to the right panels.
    ASSERT_EQ(popups.popups.size(), 4u);
    EXPECT_EQ(popups.popups[game::PopupsMan::kOptions]->name(), "Options");
    EXPECT_EQ(popups.popups[game::PopupsMan::kPurchase]->name(), "Store");
    EXPECT_EQ(popups.tgls.size(), 3u) << "one toggle per input mode";
    auto* missions = game::MissionMan::Existing();
    ASSERT_TRUE(missions);
    EXPECT_TRUE(missions->missionProgress && missions->missionDescGameUI);
    EXPECT_EQ(missions->missionDesc.size(), 2u) << "the booster shop and the HUD";
}

TEST_F(InterfaceContentTest, TheGameOpensOnTheLandingPageWithTheProfilesCoins) {
    ASSERT_TRUE(ui);
    EXPECT_TRUE(shown(&ui->landingPage->gameObject()));
    // Everything listed must be hidden at the start, the in-game page and the popups' parent
    // included, or it would lie over the landing page.
    for (GameObject* page :
         {ui->garagePage.get(), ui->gameModePage.get(), ui->mapPage.get(), ui->getBoosterPage.get(),
          ui->dailyBonusPage.get(), ui->QuitPanelMode.get(), &ui->inGamePage->gameObject(),
          &ui->popupsMan->gameObject()})
        EXPECT_FALSE(shown(page)) << page->name();
    // The label is compared with the live profile and not with a fixed number, so a change to the
    // starting coins does not break the test.
    engine::Text* coins = at("MenuCanvas/LandingPage/Coins/Count")->getComponent<engine::Text>();
    EXPECT_EQ(coins->text, std::to_string(game::PlayerDataPersistant::Instance().Coins()));
    // The store's test label is there for whoever opens it.
    EXPECT_NE(at("PopupCanvas/Popups/Store/Card/TestStore"), nullptr);
}

// The walk checks keyboard navigation on its own, with no click to set the focus first.
TEST_F(InterfaceContentTest, TheArrowsReachEveryButtonOfTheLandingPageAndEnterPressesIt) {
    ASSERT_TRUE(ui);
    std::vector<std::string> seen;
    // Records a name the first time it has the focus; an empty focus and repeats are left out.
    auto note = [&] {
        const std::string f = focused();
        if (!f.empty() && std::find(seen.begin(), seen.end(), f) == seen.end()) seen.push_back(f);
    };
    for (Key k : {Key::Down, Key::Down, Key::Right, Key::Right, Key::Down, Key::Up, Key::Up}) {
        press(k);
        note();
    }
    // Sorted so the comparison is about which buttons were reached and not about the order. An
    // extra focusable widget would fail it just like a missing one.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"DailyBonus", "Options", "Play", "Quit", "Ranks"}));
    // Up to Play and in: the garage.
    for (int i = 0; i < 3 && focused() != "Play"; ++i)
        press(Key::Up);
    // Enter acts on whatever has the focus, so the test stops here if Play was not reached within
    // three presses.
    ASSERT_EQ(focused(), "Play");
    press(Key::Enter);
    EXPECT_TRUE(shown(ui->garagePage.get()));
    EXPECT_FALSE(shown(&ui->landingPage->gameObject()));
}

// One test for the whole loop, since the faults it looks for lie between the steps: a clock left
// paused or a run not cleared away would show when the second race is started.
TEST_F(InterfaceContentTest, FromTheLandingPageIntoARacePausedAndBack) {
    ASSERT_TRUE(ui);
    button("MenuCanvas/LandingPage/Play")->Click();
    // The default car is already owned, so Play is offered here and no purchase is needed.
    button("MenuCanvas/GaragePage/Play")->Click();
    button("MenuCanvas/GameModePage/OneWay")->Click();
    EXPECT_TRUE(shown(ui->mapPage.get()));
    button("MenuCanvas/MapPage/World0")->Click();
    // The booster shop waits for Play.
    frame();
    button("MenuCanvas/BoosterPage/Play")->Click();
    // The run does not appear at once, so frames are stepped until the HUD and the player's car
    // are there.
    ASSERT_TRUE(waitForRace());
    game::InGameUIPage& hud = *ui->inGamePage;
    // The mission drawn by the booster shop is on the HUD.
    const game::GameMission* mission = game::MissionMan::Existing()->CurrentMission();
    // The pointer is read on the next line, so a missing mission ends the test here.
    ASSERT_TRUE(mission);
    EXPECT_EQ(at("HudCanvas/HUD/Mission/Title")->getComponent<engine::Text>()->text,
              mission->prefixString);
    EXPECT_FALSE(UIManager::mainMenu);
    // Pause is refused until the race has started, then Escape pauses and resumes.
    for (int i = 0; i < 600 && !hud.CanPause(); ++i)
        frame();
    // Stops if the race has not become pausable within 600 frames, ten seconds at 60 per second;
    // Escape would be refused and the checks below would mislead.
    ASSERT_TRUE(hud.CanPause());
    press(Key::Escape);
    game::PopupsMan& popups = *ui->popupsMan;
    EXPECT_EQ(popups.OpenPopup(), game::PopupsMan::kOptions);
    EXPECT_TRUE(shown(popups.gamePauseBtns.get())) << "resume and quit, from a race";
    // The popup being open is not enough: the game itself has to be in the paused state.
    EXPECT_EQ(game::GamePlay::Existing()->GameState(), game::GameplayStates::Paused);
    press(Key::Escape);
    // OpenPopup gives -1 when no popup is open.
    EXPECT_EQ(popups.OpenPopup(), -1);
    EXPECT_EQ(game::GamePlay::Existing()->GameState(), game::GameplayStates::Racing);
    // Quit from the pause popup: the map.
    press(Key::Escape);
    // Quit is pressed while the game is paused, the case in which a stopped clock could be carried
    // over into the menus.
    button("PopupCanvas/Popups/Options/Card/GamePauseButtons/Quit")->Click();
    frame();
    EXPECT_TRUE(shown(ui->mapPage.get()));
    EXPECT_FALSE(ui->IsHudActive());
    EXPECT_TRUE(UIManager::mainMenu);
    // The menus run on a clock that goes, and the next run starts.
    EXPECT_FALSE(game::TimeManager::Existing()->MasterSource().IsPaused());
    // The second run starts from the map, where quitting left the player, and must come up like
    // the first.
    button("MenuCanvas/MapPage/World0")->Click();
    frame();
    button("MenuCanvas/BoosterPage/Play")->Click();
    EXPECT_TRUE(waitForRace());
}

// Starts three pages deep, on the map, and presses Escape four times, checking after each press
// both what appears and what goes away.
TEST_F(InterfaceContentTest, EscapeGoesBackOnePageAtATimeAndTheTopPageIsTheOneLeftFor) {
    ASSERT_TRUE(ui);
    button("MenuCanvas/LandingPage/Play")->Click();
    button("MenuCanvas/GaragePage/Play")->Click();
    button("MenuCanvas/GameModePage/OneWay")->Click();
    // What one press of Escape must show and, unless null, what it must hide.
    struct Step {
        GameObject* shows;
        GameObject* left;
    };
    // The order is the order of the presses: map to mode page, to garage, to landing page, to the
    // quit panel. The last has no page to hide.
    const Step steps[] = {{ui->gameModePage.get(), ui->mapPage.get()},
                          {ui->garagePage.get(), ui->gameModePage.get()},
                          {&ui->landingPage->gameObject(), ui->garagePage.get()},
                          {ui->QuitPanelMode.get(), nullptr}};
    for (const Step& s : steps) {
        press(Key::Escape);
        EXPECT_TRUE(shown(s.shows)) << s.shows->name();
        if (s.left) {
            EXPECT_FALSE(shown(s.left)) << s.left->name() << " stays over it";
        }
    }
}

TEST_F(InterfaceContentTest, EachInputModeShowsItsControls) {
    ASSERT_TRUE(ui);
    // Indexed by input mode. Mode 0 has no controls to look for, and mode 2 is mode 1 without Up.
    const std::vector<std::vector<std::string>> controls = {
        {}, {"Left", "Right", "Down", "Up"}, {"Left", "Right", "Down"}};
    // The HUD is switched on directly, so the layouts can be checked without starting a race.
    ui->inGamePage->gameObject().setActive(true);
    for (int mode = 0; mode < 3; ++mode) {
        ui->SetInputMode(mode);
        // All three layouts are visited for each mode, so one left on from the mode before is
        // caught as well as one that fails to come on.
        for (int other = 0; other < 3; ++other) {
            GameObject* layout = at("HudCanvas/HUD/InputMode" + std::to_string(other));
            ASSERT_TRUE(layout);
            EXPECT_EQ(layout->activeSelf(), other == mode) << mode << " " << other;
        }
        GameObject* layout = at("HudCanvas/HUD/InputMode" + std::to_string(mode));
        for (const std::string& name : controls[static_cast<size_t>(mode)])
            EXPECT_NE(layout->findChild(name), nullptr) << mode << " " << name;
    }
}

// The size is 4 to 3, narrower than a wide screen, which is where widgets anchored to the sides or
// given fixed offsets would run off.
TEST_F(InterfaceContentTest, TheHudStaysOnScreenAt1024By768) {
    ASSERT_TRUE(ui);
    eng().render().screenWidth = 1024;
    eng().render().screenHeight = 768;
    // Shown before the frame, so the HUD is active while that frame runs.
    ui->inGamePage->gameObject().setActive(true);
    frame();
    GameObject* hud = &ui->inGamePage->gameObject();
    auto* canvas = hud->getComponent<engine::RectTransform>()->canvas();
    ASSERT_TRUE(canvas);
    // The canvas is given the size directly as well, so the rectangles read below belong to 1024
    // by 768.
    canvas->setScreenSize({1024, 768});
    const engine::UiRect screen = canvas->safeRect();
    int checked = 0;
    // Walks the HUD's tree with an explicit stack; the order of visits does not matter, as each
    // object is judged alone.
    std::vector<GameObject*> stack{hud};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Skipping happens before the children are pushed, so a hidden object or a nested canvas
        // drops out with everything under it. The HUD's own canvas is let through, or the walk
        // would end at once.
        if (!o->activeInHierarchy() || (o != hud && o->getComponent<engine::Canvas>())) continue;
        for (GameObject* c : o->children())
            stack.push_back(c);
        // Plain containers and images are not measured, but their children are already on the
        // stack and still get their turn.
        if (!o->getComponent<engine::Text>() && !o->getComponent<engine::Button>()) continue;
        const engine::UiRect r = o->getComponent<engine::RectTransform>()->canvasRect();
        // Half a unit of slack on each side absorbs rounding in the layout: a left edge at -0.3
        // passes on a screen starting at 0, one at -0.6 fails.
        EXPECT_TRUE(r.x >= screen.x - 0.5f && r.y >= screen.y - 0.5f &&
                    r.right() <= screen.right() + 0.5f && r.bottom() <= screen.bottom() + 0.5f)
            << o->name() << " leaves the screen";
        ++checked;
    }
    // Guards against a walk that finds next to nothing and so passes without testing the layout.
    EXPECT_GT(checked, 20);
}

// ---- the map, the daily bonus and the rank list as shipped ----------------------------------

TEST_F(InterfaceContentTest, TheMapHasACardPerWorldThatIsItsButton) {
    ASSERT_TRUE(ui);
    ui->ShowPage(UIPages::Map);
    const auto& worlds = game::GameSetup::Instance().worldInfo;
    // Two are needed because the second world is examined below as the locked one.
    ASSERT_GE(worlds.size(), 2u);
    std::vector<std::string> icons;
    for (size_t w = 0; w < worlds.size(); ++w) {
        const std::string path = "MenuCanvas/MapPage/World" + std::to_string(w);
        // The button must sit on the card itself and not on a child, so the whole card can be
        // pressed.
        ASSERT_TRUE(button(path)) << path;
        auto* item = at(path)->getComponent<game::UIWorldItem>();
        ASSERT_TRUE(item) << path;
        // The index has to match the position in worldInfo, as the name and price shown on the
        // card come from there.
        EXPECT_EQ(item->myIndex, static_cast<int>(w));
        EXPECT_EQ(item->worldTitle->text, worlds[w].worldName);
        // A sprite name that the engine does not know resolves to None, so this catches a misspelt
        // icon.
        EXPECT_NE(engine::spriteNamed(item->worldIcon->sprite), engine::UiSprite::None);
        icons.push_back(item->worldIcon->sprite);
    }
    // std::unique compares neighbours only, so the names are sorted first: a, b, a would pass
    // unsorted, but a, a, b shows the repeat.
    std::sort(icons.begin(), icons.end());
    EXPECT_EQ(std::unique(icons.begin(), icons.end()), icons.end()) << "an icon per world";
    // The second world is closed on a fresh profile: price and lock show.
    auto* second = at("MenuCanvas/MapPage/World1")->getComponent<game::UIWorldItem>();
    EXPECT_TRUE(shown(second->lockOverlay.get()));
    EXPECT_EQ(second->priceText->text, std::to_string(worlds[1].coinsNeededToUnlock));
    EXPECT_TRUE(shown(&second->priceText->gameObject()));
}

// The first click on a locked card buys the world and goes no further; entering it takes another
// click.
TEST_F(InterfaceContentTest, BuyingAWorldOnTheMapStaysOnTheMap) {
    ASSERT_TRUE(ui);
    ui->ShowPage(UIPages::Map);
    game::PlayerDataPersistant& profile = game::PlayerDataPersistant::Instance();
    const int price = game::GameSetup::Instance().worldInfo[1].coinsNeededToUnlock;
    const int coins = profile.Coins();
    // Without enough coins the purchase could not go through, so this is checked before the click
    // and not read as a failure of the map.
    ASSERT_GE(coins, price);
    button("MenuCanvas/MapPage/World1")->Click();
    EXPECT_EQ(profile.Coins(), coins - price);
    EXPECT_FALSE(profile.IsWorldLocked(1));
    EXPECT_TRUE(shown(ui->mapPage.get()));
    // The booster shop is the page an open world leads to, so it must stay closed after a
    // purchase.
    EXPECT_FALSE(shown(ui->getBoosterPage.get()));
}

TEST_F(InterfaceContentTest, TheRankListShowsFiveOfItsTwentyFiveRowsAndPages) {
    ASSERT_TRUE(ui);
    button("MenuCanvas/LandingPage/Ranks")->Click();
    frame();
    auto* ranks = at("PopupCanvas/Popups/Ranks")->getComponent<game::RankMan>();
    ASSERT_TRUE(ranks);
    // Fatal, since row 0 is read below. All 25 rows exist at once, and paging changes which of
    // them show.
    ASSERT_EQ(ranks->rankItems.size(), 25u);
    int inView = 0;
    // Rows outside the window must be inactive and not just out of sight, as the count goes by
    // shown().
    for (const auto& row : ranks->rankItems)
        inView += shown(&row->gameObject()) ? 1 : 0;
    EXPECT_EQ(inView, 5);
    EXPECT_EQ(ranks->rankItems[0]->rankPrizeDesc->text, "You'll Get 20 Fuel");
    EXPECT_EQ(ranks->rankItems[0]->prizeIcon->sprite, "icon_fuel");
    button("PopupCanvas/Popups/Ranks/Card/PageDown")->Click();
    // A page moves by four while five rows show, so one row carries over: rows 0 to 4 are followed
    // by rows 4 to 8, counted from zero.
    EXPECT_EQ(ranks->FirstShownRow(), 4);
}

// A fresh profile on a new day: the daily bonus greets the player.
class InterfaceFreshDayTest : public InterfaceContentTest {
  protected:
    // Passing true leaves the claim date unset, so the bonus is still due when the scene loads in
    // the base constructor.
    InterfaceFreshDayTest() : InterfaceContentTest(true) {}
};

TEST_F(InterfaceFreshDayTest, TheDailyBonusOpensOverTheLandingPageAndPaysOnce) {
    ASSERT_TRUE(ui);
    // The bonus page opens on top, and the landing page stays active beneath it.
    EXPECT_TRUE(shown(&ui->landingPage->gameObject()));
    ASSERT_TRUE(shown(ui->dailyBonusPage.get()));
    // It takes the keyboard: the claim is in reach of Enter.
    for (int i = 0; i < 4 && focused() != "Claim"; ++i)
        press(Key::Down);
    // Enter would press some other widget if the focus were elsewhere, so the claim must be
    // reached within four presses.
    ASSERT_EQ(focused(), "Claim");
    game::PlayerDataPersistant& profile = game::PlayerDataPersistant::Instance();
    const int coins = profile.Coins();
    press(Key::Enter);
    // A first claim pays the first entry of the reward list, and the page then closes by itself.
    EXPECT_EQ(profile.Coins(), coins + game::GameSetup::Instance().dailyRewardPrices[0]);
    EXPECT_FALSE(shown(ui->dailyBonusPage.get()));
    // Opened again from its button: claimed for today.
    button("MenuCanvas/LandingPage/DailyBonus")->Click();
    // The page can still be opened after the claim; it is the claim button that is disabled.
    EXPECT_TRUE(shown(ui->dailyBonusPage.get()));
    EXPECT_FALSE(button("MenuCanvas/DailyBonusPage/Card/Claim")->interactable);
    button("MenuCanvas/DailyBonusPage/Card/Close")->Click();
    EXPECT_FALSE(shown(ui->dailyBonusPage.get()));
    // The same total as after the claim: opening and closing the page a second time has paid
    // nothing more.
    EXPECT_EQ(profile.Coins(), coins + game::GameSetup::Instance().dailyRewardPrices[0]);
}

}  // namespace
