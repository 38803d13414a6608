/*
 * Opens popups through the holder and the page manager, then checks which are active and what
 * closing them does to a race. Whether a popup was opened from the game is remembered from opening
 * to closing: a race's panel resumes state and clock, the menus' options touch neither. The later
 * tests use the holder's other duties, the toggles for the input mode and the coin packs, and
 * compare the display with what is stored. A pause has to be set up completely before the panel is
 * closed, or there is nothing to resume.
 */
#include "game/ui/PopupsMan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/support/PageKit.h"
#include "support/NamedCase.h"

using game::PopupsMan;
using game::UIPages;
using State = game::GamePlay::GameplayStates;
using testing_support::CaseName;
using testing_support::PrintTo;

namespace {

// The holder on its own, as the HUD's pause and the menus open it: without a HUD page the
// holder resumes a race itself, so the race's side shows without one.
class PopupsManTest : public page_kit::PageTest {
  protected:
    PopupsManTest() { ui->inGamePage = nullptr; }

    // One flag per popup in the order of their indexes. Comparing the whole list also catches a
    // second popup that was left open.
    std::vector<bool> popupStates() const {
        std::vector<bool> states;
        for (const auto& p : popups->popups)
            states.push_back(p->activeSelf());
        return states;
    }
    // A race paused from the HUD: the state, then the clock, then the panel.
    void pauseFromTheHud() {
        startRun();
        gp->ChangeState(State::Paused);
        master().Pause();
        popups->ShowPauseInGame();
    }
};

// ---- one popup at a time --------------------------------------------------------------------

struct PopupOpenCase {
    const char* name;
    int id;
    // Also decides whether the resume and quit buttons are shown.
    bool fromGame;
};

class PopupOpening : public PopupsManTest, public testing::WithParamInterface<PopupOpenCase> {};

// Opening a popup has to close the one before it. For the store, index 3, the flags must be false,
// false, false, true although popup 2 was open first.
TEST_P(PopupOpening, ShowsTheHolderWithThatPopupAlone) {
    const PopupOpenCase& c = GetParam();
    popups->SetPanelActive(2, false);  // another one was open
    popups->SetPanelActive(c.id, c.fromGame);
    EXPECT_TRUE(holder->activeSelf());
    std::vector<bool> expected(4, false);
    expected[c.id] = true;
    EXPECT_EQ(popupStates(), expected);
    EXPECT_EQ(popups->OpenPopup(), c.id);
    EXPECT_EQ(popups->FromGamePlay(), c.fromGame);
    EXPECT_EQ(pauseButtons->activeSelf(), c.fromGame);
}

// Index 0 comes twice because options and pause are the same popup; only the origin, and with it
// the buttons, differs.
INSTANTIATE_TEST_SUITE_P(Popups, PopupOpening,
                         testing::Values(PopupOpenCase{"OptionsFromTheMenus", 0, false},
                                         PopupOpenCase{"PauseOfARace", 0, true},
                                         PopupOpenCase{"Ranks", 1, false},
                                         PopupOpenCase{"Store", 3, false}),
                         CaseName{});

// With four popups, 4 is just past the end and -1 below the start. Both leave the holder hidden
// and each gives a warning, hence two.
TEST_F(PopupsManTest, APopupTheLayoutDoesNotHaveOpensNothing) {
    engine::LogCapture log;
    popups->SetPanelActive(4, true);
    popups->SetPanelActive(-1, false);
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_EQ(popups->OpenPopup(), -1);
    EXPECT_FALSE(popups->FromGamePlay());
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "no popup"), 2u);
}

TEST_F(PopupsManTest, ThePageManagerOpensTheOptionsAndTheStoreFromTheMenus) {
    ui->ShowPurchaseScreen();
    EXPECT_EQ(popups->OpenPopup(), PopupsMan::kPurchase);
    EXPECT_FALSE(popups->FromGamePlay());
    ui->ShowPopup(1);
    EXPECT_EQ(popups->OpenPopup(), 1);
    ui->ShowPage(UIPages::Map);
    EXPECT_EQ(popups->OpenPopup(), -1) << "the map closes the popups";
}

// ---- options from the menus, pause from a race ----------------------------------------------

TEST_F(PopupsManTest, OptionsFromTheLandingPageHideResumeAndQuitAndBackResumesNothing) {
    ui->ShowPage(UIPages::LandingPage);
    ui->landingPage->OnClickOptions();
    EXPECT_EQ(popups->OpenPopup(), PopupsMan::kOptions);
    EXPECT_FALSE(pauseButtons->activeSelf());
    // Whatever holds the clock, the menus' options leave it alone.
    master().Pause();
    popups->OnClickBack();
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_TRUE(master().IsPaused());
    EXPECT_EQ(j.count("sounds:sfx(0)"), 0u) << "not even a click";
}

// The counterpart of the options test above: the same Back now resumes clock and race, and plays
// one click.
TEST_F(PopupsManTest, ThePausePanelShowsResumeAndQuitAndBackResumesTheRace) {
    pauseFromTheHud();
    EXPECT_TRUE(pauseButtons->activeSelf());
    EXPECT_EQ(eng().time().timeScale(), 0.0f);
    popups->OnClickBack();
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_FALSE(master().IsPaused());
    // The helper paused once, so a single resume brings the counter back to exactly 0.
    EXPECT_EQ(master().pauseCounter, 0) << "resumed once";
    EXPECT_EQ(eng().time().timeScale(), 1.0f);
    EXPECT_EQ(gp->GameState(), State::Racing);
    EXPECT_EQ(j.count("sounds:sfx(0)"), 1u);
}

TEST_F(PopupsManTest, ResumeGoesOnWithTheRace) {
    pauseFromTheHud();
    // One handler serves both buttons: false resumes, true quits.
    popups->OnClickQuitResume(false);
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_FALSE(master().IsPaused());
    EXPECT_EQ(gp->GameState(), State::Racing);
}

TEST_F(PopupsManTest, QuitLeavesTheRaceForTheMap) {
    // Starts from the HUD's page, so that arriving at the map is a real change of page.
    ui->ShowPage(UIPages::InGame);
    pauseFromTheHud();
    popups->OnClickQuitResume(true);
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_EQ(gp->GameState(), State::Offgame);
    EXPECT_FALSE(master().IsPaused()) << "leaving the paused state resumes the clock";
    EXPECT_EQ(ui->currPage, UIPages::Map);
    EXPECT_TRUE(game::UIManager::mainMenu);
}

// ---- input mode toggles ---------------------------------------------------------------------

struct ModeToggleCase {
    const char* name;
    // What the click passes in, which need not be a valid mode; the next field is the mode that
    // must result.
    int clicked;
    int mode;
};

class ModeToggles : public PopupsManTest, public testing::WithParamInterface<ModeToggleCase> {};

TEST_P(ModeToggles, StoreTheModeAndLightItsToggleAlone) {
    // Index 0 is the background of an unlit toggle, index 1 that of a lit one.
    ui->toggleOptionsBg = {"opt_off", "opt_on"};
    popups->OnClickInputMode(GetParam().clicked);
    const int mode = GetParam().mode;
    EXPECT_EQ(ui->InputMode(), mode);
    EXPECT_EQ(eng().prefs().getInt(game::UIManager::INPUT_MODE, -1), mode);
    // Looks at all three toggles, as lighting the new one is only half of it: the one lit before
    // has to go out.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("toggle " + std::to_string(i));
        const game::Tgl& tgl = *popups->tgls[i];
        EXPECT_EQ(tgl.IsOn(), i == mode);
        EXPECT_EQ(images[i]->sprite, i == mode ? "opt_on" : "opt_off");
        const engine::Color& colour = i == mode ? tgl.onColor : tgl.offColor;
        EXPECT_EQ(images[i]->color.r, colour.r);
        EXPECT_EQ(images[i]->color.g, colour.g);
    }
}

// A click value of 7 ends as mode 2, the highest of the three, and is stored as 2 and not as 7.
INSTANTIATE_TEST_SUITE_P(Clicks, ModeToggles,
                         testing::Values(ModeToggleCase{"Tilt", 0, 0},
                                         ModeToggleCase{"Buttons", 1, 1},
                                         ModeToggleCase{"Automatic", 2, 2},
                                         ModeToggleCase{"OutOfRange", 7, 2}),
                         CaseName{});

// The mode changes while the holder is closed, so the toggles have to be brought up to date on
// opening and not only on a click.
TEST_F(PopupsManTest, OpeningTheHolderShowsTheStoredMode) {
    ui->SetInputMode(1);
    ui->ShowPopup(PopupsMan::kOptions);
    EXPECT_FALSE(popups->tgls[0]->IsOn());
    EXPECT_TRUE(popups->tgls[1]->IsOn());
    EXPECT_FALSE(popups->tgls[2]->IsOn());
}

// ---- the test store -------------------------------------------------------------------------

struct CoinPackCase {
    const char* name;
    int pack;
    // 0 stands for a pack that does not exist; the test then also expects a warning.
    int added;
};

class TestStore : public PopupsManTest, public testing::WithParamInterface<CoinPackCase> {
  protected:
    // Exactly two packs, which makes index 2 the first one past the end. The fixed 1000 coins give
    // the sums a known start.
    TestStore() {
        game::GameSetup::IAPItem small{"small", "Few", 500, "0.99"};
        game::GameSetup::IAPItem big{"big", "Many", 25000, "4.99"};
        game::GameSetup::Instance().iapItems = {small, big};
        game::PlayerDataPersistant::Instance().SetCoins(1000);
    }
};

// The first pack makes 1000 + 500 = 1500, and that number must appear in the profile, in the
// preferences and on the label. An unknown pack leaves 1000 in all three places.
TEST_P(TestStore, AddsThePacksCoinsAndSavesThemAtOnce) {
    engine::LogCapture log;
    popups->AddIAPCoins(GetParam().pack);
    const int coins = 1000 + GetParam().added;
    EXPECT_EQ(game::PlayerDataPersistant::Instance().Coins(), coins);
    EXPECT_EQ(eng().prefs().getInt("_COINS_", -1), coins);
    EXPECT_EQ(labels[0]->text, std::to_string(coins));
    EXPECT_EQ(log.count(engine::LogLevel::Warning), GetParam().added ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Packs, TestStore,
                         testing::Values(CoinPackCase{"First", 0, 500},
                                         CoinPackCase{"Second", 1, 25000},
                                         CoinPackCase{"PastTheList", 2, 0},
                                         CoinPackCase{"Negative", -1, 0}),
                         CaseName{});

}  // namespace
