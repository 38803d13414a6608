/*
 * Drives the menu controller through the shared page fixture and checks what a player would meet:
 * which pages are visible, which page is current and what reached the other systems. A test puts
 * the pages into a known state, calls the controller, then compares the set from shown(), currPage
 * and the journal j.lines, where the fixture's listeners write in call order. Most cases are table
 * rows, so a new page, link or Back step is usually a new row. Calls that open pages write to the
 * journal too, so tests that compare it whole clear it after their setup.
 */
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/base/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/base/MissionType.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/support/PageKit.h"
#include "game/vehicles/PlayerDynamics.h"
#include "support/NamedCase.h"

using game::UIManager;
using game::UIPages;
using PageNames = std::set<std::string>;
using State = game::GamePlay::GameplayStates;
using testing_support::CaseName;
using testing_support::PrintTo;

namespace {

class UIManagerTest : public page_kit::PageTest {
  protected:
    // Filters the journal by substring and keeps its order. It suits tests that run for seconds
    // and care about one event only, where comparing the whole journal would also pin unrelated
    // lines.
    std::vector<std::string> linesWith(const std::string& part) const {
        std::vector<std::string> out;
        for (const std::string& l : j.lines) {
            if (l.find(part) != std::string::npos) out.push_back(l);
        }
        return out;
    }
};

// ---- the page table -------------------------------------------------------------------------

struct PageRowCase {
    const char* name;
    UIPages page;
    // Pages this one turns off when everything was visible before the call. Its own page must not
    // be listed here.
    PageNames hidden;
    // The full set visible after the call when nothing was visible before. It is empty for a page
    // that has no object of its own to show.
    PageNames shown;
};

class PageTableRow : public UIManagerTest, public testing::WithParamInterface<PageRowCase> {};

// Two passes are needed because each one is blind to half of the rule. Starting with everything
// shown reveals what is hidden but not whether the page is switched on; starting with nothing
// shown reveals the reverse. For Map the first pass must leave all pages but garage, hud, popups
// and quit, and the second must give just map.
TEST_P(PageTableRow, HidesWhatItNamesShowsItsPageAndLeavesTheRest) {
    const PageRowCase& c = GetParam();
    // From everything shown: only the named pages go.
    showOnly(allPages());
    ui->ShowPage(c.page);
    PageNames expected = allPages();
    // Erasing a name that is not in the set does nothing, so a misspelt page in a row is not
    // reported here; it shows up as a mismatch in the comparison below.
    for (const std::string& name : c.hidden)
        expected.erase(name);
    EXPECT_EQ(shown(), expected);
    // From everything hidden: only its own page comes.
    showOnly({});
    ui->ShowPage(c.page);
    EXPECT_EQ(shown(), c.shown);
    // currPage takes the requested value even for a row with no table entry, such as 42.
    EXPECT_EQ(ui->currPage, c.page);
    const std::string line = "page:" + std::string(toString(c.page));
    // Showing the HUD resets the race (the journal hears that too); the listener hears each ask.
    std::vector<std::string> pages;
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    for (const std::string& l : j.lines)
        if (l.rfind("page:", 0) == 0) pages.push_back(l);
    // One line for each of the two ShowPage calls. showOnly must add none, or the count would be
    // off.
    EXPECT_EQ(pages, (std::vector<std::string>{line, line}));
}

// A page missing from a row's hidden set stays up. LandingPage, for example, leaves map and
// gameMode alone, so pages can pile up when they are opened one after another. The last two rows
// have both sets empty: the call is still recorded and announced, but no page changes.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageTableRow,
    testing::Values(
        PageRowCase{"Map", UIPages::Map, {"garage", "hud", "popups", "quit"}, {"map"}},
        PageRowCase{
            "Garage", UIPages::Garage, {"landing", "hud", "map", "quit", "booster"}, {"garage"}},
        PageRowCase{"BuyBooster", UIPages::BuyBooster, {"garage", "quit"}, {"booster"}},
        PageRowCase{
            "InGame", UIPages::InGame, {"garage", "gameMode", "map", "quit", "booster"}, {"hud"}},
        PageRowCase{
            "LandingPage", UIPages::LandingPage, {"garage", "hud", "popups", "quit"}, {"landing"}},
        PageRowCase{
            "GameMode", UIPages::GameMode, {"garage", "hud", "popups", "quit"}, {"gameMode"}},
        PageRowCase{"DailyBonus", UIPages::DailyBonus, {}, {"daily"}},
        PageRowCase{
            "QuitPage", UIPages::QuitPage, {"garage", "hud", "popups", "landing"}, {"quit"}},
        PageRowCase{"TopBar", UIPages::TopBar, {}, {}},
        PageRowCase{"OutsideTheTable", static_cast<UIPages>(42), {}, {}}),
    CaseName{});

// The three pages add up because Map does not hide gameMode and DailyBonus hides nothing. Adding
// gameMode to Map's hidden set would break this, and also Back from the map, which relies on that
// page still being there.
TEST_F(UIManagerTest, TheDailyBonusComesOverThePageShowing) {
    showOnly({});
    ui->ShowPage(UIPages::GameMode);
    ui->ShowPage(UIPages::Map);
    ui->ShowPage(UIPages::DailyBonus);
    EXPECT_EQ(shown(), (PageNames{"gameMode", "map", "daily"}));
}

// No page call and no frame is made here, so both results have to hold as soon as the fixture is
// set up. mainMenu is static: it belongs to the class and not to one manager.
TEST_F(UIManagerTest, BeforeTheFirstFrameTheFirstScreenShowsAndTheMenusAreUp) {
    EXPECT_EQ(shown(), PageNames{"landing"});
    EXPECT_TRUE(UIManager::mainMenu);
}

// The two numberings differ: as a screen, 0 is the landing page and 1 the garage, while page 0 is
// the top bar. ShowScreen switches the visible object only. It leaves currPage at TopBar and
// announces nothing, which matters to code that decides by currPage afterwards.
TEST_F(UIManagerTest, AScreenIndexIsNotAPage) {
    ui->ShowScreen(1);
    EXPECT_EQ(shown(), PageNames{"garage"});
    ui->ShowScreen(0);
    EXPECT_EQ(shown(), PageNames{"landing"});
    EXPECT_EQ(ui->currPage, UIPages::TopBar);
    EXPECT_EQ(j.lines, std::vector<std::string>{});

    // The page numbered 0 is the top bar, which changes nothing.
    ui->ShowPage(UIPages::TopBar);
    EXPECT_EQ(shown(), PageNames{"landing"});

    engine::LogCapture log;
    ui->ShowScreen(2);
    ui->ShowScreen(-1);
    EXPECT_EQ(shown(), PageNames{"landing"});
    // One warning each for 2 and -1. A rejected index must leave the present screen up instead of
    // blanking it.
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "no screen"), 2u);
}

// ---- leaving a race -------------------------------------------------------------------------

struct RaceLeaveCase {
    const char* name;
    // Pointer to the method that leaves the race, so both ways out share one test body and must
    // agree on everything but the destination.
    void (UIManager::*leave)();
    UIPages page;
    const char* shownPage;
};

class LeavingARace : public UIManagerTest, public testing::WithParamInterface<RaceLeaveCase> {};

TEST_P(LeavingARace, EndsTheRunAndBringsTheMenusBack) {
    const RaceLeaveCase& c = GetParam();
    showOnly({});
    ui->ShowPage(UIPages::InGame);
    // The run starts after the HUD is shown, because showing the HUD resets the race.
    startRun();
    EXPECT_FALSE(UIManager::mainMenu) << "the HUD shows: traffic and police see the player";
    (ui->*c.leave)();
    EXPECT_EQ(gp->GameState(), State::Offgame);
    EXPECT_FALSE(gp->PlayerObject()->activeSelf());
    // Once for the state, once for the reset of the environment.
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "env:OnGameover"), 2);
    // The whole set is compared, so a HUD or popup left over from the race fails the test as well.
    EXPECT_EQ(shown(), PageNames{c.shownPage});
    EXPECT_EQ(ui->currPage, c.page);
    EXPECT_TRUE(UIManager::mainMenu);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingARace,
                         testing::Values(RaceLeaveCase{"ToTheMap", &UIManager::QuitFromGame,
                                                       UIPages::Map, "map"},
                                         RaceLeaveCase{"ToTheLandingPage", &UIManager::BacktoMain,
                                                       UIPages::LandingPage, "landing"}),
                         CaseName{});

// ---- controls -------------------------------------------------------------------------------

struct BackButtonCase {
    const char* name;
    UIPages from;
    UIPages to;  // `from` again: nothing happens
};

class BackButton : public UIManagerTest, public testing::WithParamInterface<BackButtonCase> {};

// The on-screen back button decides by the current page. Rows whose two pages are equal expect
// complete silence; the others expect exactly one page change.
TEST_P(BackButton, LeadsFromTheBoosterShopAndTheGarageOnly) {
    const BackButtonCase& c = GetParam();
    ui->ShowPage(c.from);
    const PageNames before = shown();
    // ShowPage above has already written a line; dropping it leaves only what the click causes.
    j.lines.clear();
    ui->OnClickBackBtn();
    EXPECT_EQ(ui->currPage, c.to);
    if (c.to == c.from) {
        // currPage alone would not show that a click hid or opened something without recording it,
        // so the visible set and the journal are checked too.
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(j.lines, std::vector<std::string>{});
    } else {
        EXPECT_EQ(j.lines, std::vector<std::string>{"page:" + std::string(toString(c.to))});
    }
}

// This button takes the garage to the map, whereas OnBack, tested further down, takes it to the
// landing page. The two are separate rules, and a change to one should not be copied to the other.
INSTANTIATE_TEST_SUITE_P(
    From, BackButton,
    testing::Values(BackButtonCase{"BuyBooster", UIPages::BuyBooster, UIPages::Garage},
                    BackButtonCase{"Garage", UIPages::Garage, UIPages::Map},
                    BackButtonCase{"Map", UIPages::Map, UIPages::Map},
                    BackButtonCase{"GameMode", UIPages::GameMode, UIPages::GameMode},
                    BackButtonCase{"LandingPage", UIPages::LandingPage, UIPages::LandingPage},
                    BackButtonCase{"InGame", UIPages::InGame, UIPages::InGame}),
    CaseName{});

struct TrafficChoiceCase {
    const char* name;
    // The raw number handed over by the button: 0, 1 and 2 are accepted, and anything else must
    // change nothing.
    int choice;
    game::TrafficDirection stored;  // TwoWay before the choice
    UIPages page;
};

class TrafficChoice : public UIManagerTest,
                      public testing::WithParamInterface<TrafficChoiceCase> {};

// An accepted choice is stored and opens the map; a refused one leaves the stored direction and
// the page as they were and warns once. With choice 1 the stored value equals the starting one, so
// there the move to the map is what proves acceptance.
TEST_P(TrafficChoice, IsStoredInTheGameCoreAndLeadsToTheMap) {
    const TrafficChoiceCase& c = GetParam();
    ui->ShowPage(UIPages::GameMode);
    // A known starting value makes "unchanged" testable: after choice 5 the direction must still
    // read TwoWay.
    core->SetAskUserDir(game::TrafficDirection::TwoWay);
    engine::LogCapture log;
    ui->SetTrafficDirection(c.choice);
    EXPECT_EQ(core->AskUserDir(), c.stored);
    EXPECT_EQ(ui->currPage, c.page);
    // The page tells the two outcomes apart: a row that ends on Map was accepted and expects no
    // warning, any other expects exactly one.
    EXPECT_EQ(log.count(engine::LogLevel::Warning), c.page == UIPages::Map ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, TrafficChoice,
    testing::Values(
        TrafficChoiceCase{"OneWay", 0, game::TrafficDirection::OneWay, UIPages::Map},
        TrafficChoiceCase{"TwoWay", 1, game::TrafficDirection::TwoWay, UIPages::Map},
        TrafficChoiceCase{"OneOnOne", 2, game::TrafficDirection::OneOnOne, UIPages::Map},
        TrafficChoiceCase{"NoSuchRule", 5, game::TrafficDirection::TwoWay, UIPages::GameMode},
        TrafficChoiceCase{"Negative", -1, game::TrafficDirection::TwoWay, UIPages::GameMode}),
    CaseName{});

// The dialog replaces the landing page rather than lying over it, so answering no has to bring
// that page back. Only answering yes may set the application's quit request, which is why the flag
// is read after both answers.
TEST_F(UIManagerTest, TheQuitDialogAsksOverTheLandingPage) {
    ui->ShowPage(UIPages::LandingPage);
    ui->QuitGamePanel();
    EXPECT_EQ(shown(), PageNames{"quit"});
    ui->QuitNo();
    EXPECT_EQ(shown(), PageNames{"landing"});
    EXPECT_FALSE(eng().application().quitRequested());
    ui->QuitGamePanel();
    ui->QuitYes();
    EXPECT_TRUE(eng().application().quitRequested());
}

// The entire journal is compared: each button plays one click sound and triggers no page change or
// other recorded call.
TEST_F(UIManagerTest, RestartButtonsOnlyClick) {
    ui->OnClickRestart();
    ui->RestartFromGame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"sounds:sfx(0)", "sounds:sfx(0)"}));
}

struct OptionsLinkCase {
    const char* name;
    // Pointer to the string member that holds the link, so the test can fill in exactly the
    // setting that the method in the next field reads.
    std::string UIManager::*setting;
    void (UIManager::*open)();
    // Text the warning must contain, so that whoever set up the scene learns which link is wrong.
    const char* settingName;
    std::string url;
    bool opened;
};

class OptionsLink : public UIManagerTest, public testing::WithParamInterface<OptionsLinkCase> {};

// Writes the address into the setting, presses the link, then reads the list of addresses the
// application was asked to open. An accepted link must arrive there unchanged and without a
// warning; a refused one must leave the list empty and give one warning that names the setting.
TEST_P(OptionsLink, OpensOnlyWebPagesAndNamesTheSettingOfOneItRefuses) {
    const OptionsLinkCase& c = GetParam();
    ui->*c.setting = c.url;
    engine::LogCapture log;
    (ui->*c.open)();
    const auto& opened = eng().application().openedUrls();
    if (c.opened) {
        EXPECT_EQ(opened, std::vector<std::string>{c.url});
        EXPECT_EQ(log.count(engine::LogLevel::Warning), 0u);
    } else {
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(log.count(engine::LogLevel::Warning, c.settingName), 1u);
    }
}

// Both http and https are accepted, while an empty setting and other schemes are refused. The last
// row has an accepted scheme but a space and an option after it, so the scheme alone does not
// decide.
INSTANTIATE_TEST_SUITE_P(
    Links, OptionsLink,
    testing::Values(
        OptionsLinkCase{"RateUs", &UIManager::rateUsUrl, &UIManager::FncLinkRateUs, "rateUsUrl",
                        "https://rushline.example/rate", true},
        OptionsLinkCase{"MoreGamesOverHttp", &UIManager::moreGamesUrl, &UIManager::FncLinkMoreGames,
                        "moreGamesUrl", "http://rushline.example/more", true},
        OptionsLinkCase{"Privacy", &UIManager::privacyPolicyUrl, &UIManager::FncLinkPrivacyPolicy,
                        "privacyPolicyUrl", "https://rushline.example/privacy", true},
        OptionsLinkCase{"RateUsUnset", &UIManager::rateUsUrl, &UIManager::FncLinkRateUs,
                        "rateUsUrl", "", false},
        OptionsLinkCase{"MoreGamesAFile", &UIManager::moreGamesUrl, &UIManager::FncLinkMoreGames,
                        "moreGamesUrl", "file:///etc/passwd", false},
        OptionsLinkCase{"PrivacyAScript", &UIManager::privacyPolicyUrl,
                        &UIManager::FncLinkPrivacyPolicy, "privacyPolicyUrl", "javascript:alert(1)",
                        false},
        OptionsLinkCase{"RateUsTwoArguments", &UIManager::rateUsUrl, &UIManager::FncLinkRateUs,
                        "rateUsUrl", "https://rushline.example --new-window", false}),
    CaseName{});

// ---- coins and the input mode ---------------------------------------------------------------

TEST_F(UIManagerTest, EveryCoinLabelFollowsTheProfile) {
    game::PlayerDataPersistant& profile = game::PlayerDataPersistant::Instance();
    profile.SetCoins(1234);
    EXPECT_EQ(labels[0]->text, "1234");
    EXPECT_EQ(labels[1]->text, "1234");
    profile.AddCoins(66);
    EXPECT_EQ(labels[0]->text, "1300");
    profile.BuyItem(1300);
    EXPECT_EQ(labels[1]->text, "0");
    // A label gone from the layout is passed over.
    eng().destroy(&labels[0]->gameObject());
    frame();
    profile.SetCoins(7);
    EXPECT_EQ(labels[1]->text, "7");
}

// Reading with -1 as the fallback separates a stored 2 from a missing key, so this proves the
// default was written and not merely returned.
TEST_F(UIManagerTest, AnEmptyStoreGivesAutomaticThrottleAndStoresIt) {
    EXPECT_EQ(ui->InputMode(), 2);
    EXPECT_EQ(eng().prefs().getInt(UIManager::INPUT_MODE, -1), 2);
}

struct InputModeCase {
    const char* name;
    int set;
    int mode;
};

class InputModeChoice : public UIManagerTest, public testing::WithParamInterface<InputModeCase> {};

// Values are limited to 0 through 2: 7 becomes 2 and -3 becomes 0. The limited value, not the one
// passed in, must be what is returned, stored and displayed.
TEST_P(InputModeChoice, IsClampedStoredAndShownOnTheHud) {
    ui->SetInputMode(GetParam().set);
    const int mode = GetParam().mode;
    EXPECT_EQ(ui->InputMode(), mode);
    EXPECT_EQ(eng().prefs().getInt(UIManager::INPUT_MODE, -1), mode);
    // Exactly one of the three layouts may be active, so choosing a mode also has to switch off
    // the other two.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hudPage->inputModeUI[i]->activeSelf(), i == mode) << "layout " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, InputModeChoice,
                         testing::Values(InputModeCase{"Tilt", 0, 0},
                                         InputModeCase{"Buttons", 1, 1},
                                         InputModeCase{"Automatic", 2, 2},
                                         InputModeCase{"TooHigh", 7, 2},
                                         InputModeCase{"Negative", -3, 0}),
                         CaseName{});

namespace fs = std::filesystem;

// The preference file on disk: what a new start of the game reads.
class InputModeOnDisk : public testing_support::EngineTest {
  protected:
    // The folder goes in through the configuration because the base class needs it at
    // construction. That is also why both helpers are static: no member of this class exists yet
    // at this point.
    InputModeOnDisk() : EngineTest(configIn(folder())) {}
    // The driver and the engine go first, so nothing of theirs is still using the folder when it
    // is deleted.
    ~InputModeOnDisk() override {
        driver_.reset();
        engine_.reset();
        fs::remove_all(folder());
    }
    // The path is worked out once per process and shared by the tests in it. The process id keeps
    // parallel runs apart, and the first removal clears what an earlier process with the same id
    // may have left.
    static const fs::path& folder() {
        static const fs::path dir = [] {
            fs::path d =
                fs::temp_directory_path() / ("rl-input-mode-" + std::to_string(::getpid()));
            fs::remove_all(d);
            fs::create_directories(d);
            return d;
        }();
        return dir;
    }
    static engine::EngineConfig configIn(const fs::path& dir) {
        // folder() creates the directory only once, but the destructor deletes it after each test,
        // so it has to be made again here for the next one.
        fs::create_directories(dir);
        engine::EngineConfig c = defaultConfig();
        c.dataDir = dir.string();
        return c;
    }
    // Opens a second store on the same folder, so the answer comes from what has been written out
    // and not from the running engine's memory. A missing key gives -1.
    int stored() const {
        return engine::PreferenceStore(folder().string()).getInt(UIManager::INPUT_MODE, -1);
    }
};

// No frame runs and nothing is shut down between a call and its check, so a write put off until
// later would fail. The value on disk is the limited one: 7 is stored as 2.
TEST_F(InputModeOnDisk, TheFirstStartAndEveryChoiceAreWrittenAtOnce) {
    auto& ui = make("UI").addComponent<UIManager>();
    EXPECT_EQ(stored(), 2);
    ui.SetInputMode(0);
    EXPECT_EQ(stored(), 0);
    ui.SetInputMode(7);
    EXPECT_EQ(stored(), 2);
}

// ---- the checkpoint -------------------------------------------------------------------------

struct CheckpointEntryCase {
    const char* name;
    bool nitro;
    // Expected mission events, in order. The nitro event comes in addition to the plain one, not
    // in its place.
    std::vector<game::MissionType> missions;
};

class CheckpointEntry : public UIManagerTest,
                        public testing::WithParamInterface<CheckpointEntryCase> {};

// Pins the order of the checkpoint's steps across several systems by letting them all write into
// one journal. The journal is the same with and without nitro; only the mission events differ.
TEST_P(CheckpointEntry, RunsItsStepsInOrder) {
    engine::GameObject& car = make("NitroCar");
    car.addComponent<engine::Rigidbody>().setUseGravity(false);
    car.addComponent<game::PlayerDynamics>().nitroActive = GetParam().nitro;
    // Writes the events sent to this car into the shared journal under the given name, which
    // places the car's own step among the others.
    car.addComponent<page_kit::FlowLog>(&j, "nitroCar");
    ui->player = &car;
    // Drops whatever building the car recorded, since the comparison below is exact.
    j.lines.clear();
    ui->OnCheckpointEnter();
    const std::vector<std::string> expected = {"stats:milestone",
                                               "gameplay:OnChangeVehicleSpawnData",
                                               "gameplay:OnUpdateGameplayTime(0)",
                                               "nitroCar:OnCheckpointEnter",
                                               "sounds:checkpoint",
                                               "sounds:stopEndingTime"};
    EXPECT_EQ(j.lines, expected);
    EXPECT_EQ(missions->events, GetParam().missions);
}

INSTANTIATE_TEST_SUITE_P(
    Cars, CheckpointEntry,
    testing::Values(CheckpointEntryCase{"Plain", false, {game::MissionType::ReachCheckpoint}},
                    CheckpointEntryCase{"WithNitro",
                                        true,
                                        {game::MissionType::ReachCheckpoint,
                                         game::MissionType::CheckPointWithNitro}}),
    CaseName{});

// ---- the ready routine ----------------------------------------------------------------------

struct ReadyRoutineCase {
    const char* name;
    // Run one second into the routine. It takes the base fixture because ReadyRoutine is declared
    // only after this struct; the rows cast back to it, which is valid as only ReadyRoutine tests
    // use them.
    std::function<void(UIManagerTest&)> atOneSecond;
};

class ReadyRoutine : public UIManagerTest, public testing::WithParamInterface<ReadyRoutineCase> {
  public:
    // Public, since the lambdas in the table call these from outside the class.
    void hideTheInterface() { root->setActive(false); }
    void pause() { master().Pause(); }
};

// Brackets the delay: nothing may have been sent at 1 + 2.4 = 3.4 seconds, and both messages must
// be there at 3.6, the car's before the race's. Five more seconds show that the routine does not
// repeat.
TEST_P(ReadyRoutine, SendsRaceStartedToTheCarThenTheRaceThreeAndAHalfSecondsOn) {
    ui->StartReadyRoutine();
    seconds(1);
    GetParam().atOneSecond(*this);
    seconds(2.4f);
    EXPECT_EQ(linesWith("RaceStarted"), std::vector<std::string>{});
    seconds(0.2f);
    EXPECT_EQ(linesWith("RaceStarted"),
              (std::vector<std::string>{"car:RaceStarted", "gameplay:RaceStarted"}));
    seconds(5);
    EXPECT_EQ(linesWith("RaceStarted").size(), 2u) << "once";
}

INSTANTIATE_TEST_SUITE_P(
    While, ReadyRoutine,
    testing::Values(ReadyRoutineCase{"NothingHappens", [](UIManagerTest&) {}},
                    // It runs on the race controller: hiding the pages does not end it.
                    ReadyRoutineCase{
                        "TheInterfaceIsHidden",
                        [](UIManagerTest& t) { static_cast<ReadyRoutine&>(t).hideTheInterface(); }},
                    // Menu time: a paused clock does not hold it up.
                    ReadyRoutineCase{
                        "TheRaceIsPaused",
                        [](UIManagerTest& t) { static_cast<ReadyRoutine&>(t).pause(); }}),
    CaseName{});

TEST_F(UIManagerTest, TheReadyRoutineStartsTheRaceClock) {
    startRun();
    // Clears the flag after the run has started, so that a true value at the end can only come
    // from the routine.
    gp->gameplaystarted = false;
    ui->StartReadyRoutine();
    seconds(3.6f);
    EXPECT_TRUE(gp->Gameplaystarted());
}

// The player object has no component that handles the message. The routine must treat that as
// normal: it logs no error and still goes on to notify the race.
TEST_F(UIManagerTest, ACarThatDoesNotListenIsNoError) {
    engine::GameObject& mute = make("Mute");
    ui->player = &mute;
    engine::LogCapture log;
    ui->StartReadyRoutine();
    seconds(3.6f);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(linesWith("RaceStarted"), std::vector<std::string>{"gameplay:RaceStarted"});
}

// ---- Back (Escape, the gamepad's B) ---------------------------------------------------------

struct BackKeyCase {
    const char* name;
    // Brings up the situation before Back is pressed. It runs after all pages have been hidden, so
    // what is visible at the end comes from the setup and from Back alone.
    std::function<void(UIManagerTest&)> setup;
    UIPages page;  // currPage afterwards
    PageNames shown;
};

class BackKey : public UIManagerTest, public testing::WithParamInterface<BackKeyCase> {
  public:
    // A paused race is several things at once: the HUD page, a running race, the paused state, the
    // stopped clock and the panel. All are set here so that Back meets the situation as a whole.
    void pauseFromTheHud() {
        ui->ShowPage(UIPages::InGame);
        startRun();
        gp->ChangeState(State::Paused);
        master().Pause();
        popups->ShowPauseInGame();
    }
};

// One press of Back per case, checked by the current page and by the visible set. Both are needed,
// because in some rows they disagree on purpose.
TEST_P(BackKey, GoesOneStepBack) {
    showOnly({});
    GetParam().setup(*this);
    ui->OnBack();
    EXPECT_EQ(ui->currPage, GetParam().page);
    EXPECT_EQ(shown(), GetParam().shown);
}

using PageT = UIManagerTest;

// Anything lying over a page closes first and the page stays. Leaving the garage or the daily
// bonus uncovers the landing page but keeps currPage as it was, so after that step currPage no
// longer names what is visible. From GameMode, Back leads to the garage though it was never
// opened, so the target is fixed and not taken from a history.
INSTANTIATE_TEST_SUITE_P(
    On, BackKey,
    testing::Values(BackKeyCase{"TheFirstScreen",
                                [](PageT& t) { t.ui->ShowScreen(0); },
                                UIPages::QuitPage,
                                {"quit"}},
                    BackKeyCase{"OptionsOverTheLandingPage",
                                [](PageT& t) {
                                    t.ui->ShowPage(UIPages::LandingPage);
                                    t.ui->ShowPopup(game::PopupsMan::kOptions);
                                },
                                UIPages::LandingPage,
                                {"landing"}},
                    BackKeyCase{"ThePausePanelOfARace",
                                [](PageT& t) { static_cast<BackKey&>(t).pauseFromTheHud(); },
                                UIPages::InGame,
                                {"hud"}},
                    BackKeyCase{"TheResults",
                                [](PageT& t) {
                                    t.ui->ShowPage(UIPages::InGame);
                                    t.results->setActive(true);
                                },
                                UIPages::InGame,
                                {"hud"}},
                    BackKeyCase{"TheQuitDialog",
                                [](PageT& t) { t.ui->QuitGamePanel(); },
                                UIPages::LandingPage,
                                {"landing"}},
                    BackKeyCase{"TheLandingPage",
                                [](PageT& t) { t.ui->ShowPage(UIPages::LandingPage); },
                                UIPages::QuitPage,
                                {"quit"}},
                    BackKeyCase{"TheGarage",
                                [](PageT& t) { t.ui->ShowPage(UIPages::Garage); },
                                UIPages::Garage,
                                {"landing"}},
                    BackKeyCase{"TheLandingPageAfterTheGarage",
                                [](PageT& t) {
                                    t.ui->ShowPage(UIPages::Garage);
                                    // After this first Back currPage is still Garage, yet the next
                                    // one must open the quit page instead of repeating the
                                    // garage's step. Deciding by currPage alone would fail here.
                                    t.ui->OnBack();
                                },
                                UIPages::QuitPage,
                                {"quit"}},
                    // Back closes the page it leaves, which would otherwise stay over the one
                    // it goes back to.
                    BackKeyCase{"TheGameModePage",
                                [](PageT& t) { t.ui->ShowPage(UIPages::GameMode); },
                                UIPages::Garage,
                                {"garage"}},
                    BackKeyCase{"TheMap",
                                [](PageT& t) {
                                    t.ui->ShowPage(UIPages::GameMode);
                                    // Opening the map leaves the game mode page up beneath it, so
                                    // closing the map is enough to return there.
                                    t.ui->ShowPage(UIPages::Map);
                                },
                                UIPages::GameMode,
                                {"gameMode"}},
                    BackKeyCase{"TheDailyBonus",
                                [](PageT& t) {
                                    t.ui->ShowPage(UIPages::LandingPage);
                                    t.ui->ShowPage(UIPages::DailyBonus);
                                },
                                UIPages::DailyBonus,
                                {"landing"}},
                    BackKeyCase{"TheLandingPageAfterTheDailyBonus",
                                [](PageT& t) {
                                    t.ui->ShowPage(UIPages::LandingPage);
                                    t.ui->ShowPage(UIPages::DailyBonus);
                                    // The same mismatch as after the garage: the landing page is
                                    // visible while currPage still says DailyBonus, and the second
                                    // Back must go by what is visible.
                                    t.ui->OnBack();
                                },
                                UIPages::QuitPage,
                                {"quit"}},
                    BackKeyCase{"TheBoosterShopWhileARunLoads",
                                [](PageT& t) {
                                    t.ui->ShowPage(UIPages::Map);
                                    // Back does nothing in this situation: the shop and the map
                                    // below it both stay. The on-screen back button, by contrast,
                                    // leads from the shop to the garage.
                                    t.ui->ShowPage(UIPages::BuyBooster);
                                },
                                UIPages::BuyBooster,
                                {"map", "booster"}}),
    CaseName{});

}  // namespace
