#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/support/PageKit.h"
#include "game/ui/StandInBoosterPage.h"
#include "game/ui/StandInGaragePage.h"
#include "game/ui/StandInMapPage.h"
#include "support/NamedCase.h"

using game::UIPages;
using State = game::GamePlay::GameplayStates;
using testing_support::CaseName;
using testing_support::PrintTo;

namespace {

// Marks the cars made from the second template.
class SecondModel : public engine::Component {};

// Four cars (free, priced, free, bought), three worlds (the last one locked) and the stand-in
// garage, map and booster pages in the page manager's layout.
class StandInPagesTest : public page_kit::PageTest {
  protected:
    StandInPagesTest() {
        // Cars 0 and 2 are owned because they cost nothing and car 3 through its profile record
        // further down, which leaves car 1 as the only one not owned.
        game::GameSetup& setup = game::GameSetup::Instance();
        setup.GameCars.resize(4);
        const char* names[] = {"Starter", "Pricey", "Freebie", "Bought"};
        const int costs[] = {0, 500, 0, 700};
        for (int i = 0; i < 4; ++i) {
            setup.GameCars[i]._name = names[i];
            setup.GameCars[i].cost = costs[i];
            setup.GameCars[i].car = i < 2 ? "TestCar" : "SecondCar";
        }
        // Copies of this template write to the same journal, and SecondModel lets a test tell them
        // from the car made from "TestCar".
        engine::GameObject& second = eng().createTemplate("SecondCar");
        second.addComponent<race_fakes::FakeCar>(&j);
        second.addComponent<race_fakes::Recorder>(&j, "car");
        second.addComponent<page_kit::FlowLog>(&j, "car");
        second.addComponent<SecondModel>();
        game::PlayerDataPersistant& profile = game::PlayerDataPersistant::Instance();
        // The profile is loaded before the two edits below, so they change the loaded records. Car
        // ids run one ahead of the list index: Car_4 is car 3.
        profile.Load();
        profile.GetPlayerData(game::CarId::Car_4).owned = true;
        profile.worldLockStatus[2] = true;

        // These tests drive the stand-in garage: it takes the real one's place on the page.
        eng().destroy(garagePage);
        // The component is gone, so the base fixture's pointer must not be left pointing at it.
        garagePage = nullptr;
        standInGarage = &garage->addComponent<game::StandInGaragePage>();
        carName = &make("CarName", garage).addComponent<engine::Text>();
        standInGarage->carName = carName;

        mapPage = &map->addComponent<game::StandInMapPage>();
        // One object carries both the button and the label, and the position w is the world's
        // number in both lists.
        for (int w = 0; w < 3; ++w) {
            engine::GameObject& entry = make("World" + std::to_string(w), map);
            mapPage->worldButtons.emplace_back(&entry.addComponent<engine::Button>());
            mapPage->worldLabels.emplace_back(&entry.addComponent<engine::Text>());
        }

        boosterPage = &booster->addComponent<game::StandInBoosterPage>();
        playButton = &make("Play", booster).addComponent<engine::Button>();
        boosterPage->PlayButton = playButton;
        boosters->setEnabled(false);  // the booster page hears the level load
        // Tests that compare the whole journal must see only what they caused themselves, not
        // lines from the setup.
        j.lines.clear();
    }

    std::string label(int world) const { return mapPage->worldLabels[world]->text; }
    // Steps at most ten frames, so a load that never ends fails the checks after the call instead
    // of hanging the test.
    void untilLoaded() {
        for (int i = 0; i < 10 && gp->IsLoadingLevel(); ++i)
            frame();
    }
    // Position of a line in the journal, or -1 if it was not logged; a larger number means it came
    // later.
    long at(const std::string& line) const { return j.indexOf(line); }

    game::StandInGaragePage* standInGarage = nullptr;
    engine::Text* carName = nullptr;
    game::StandInMapPage* mapPage = nullptr;
    game::StandInBoosterPage* boosterPage = nullptr;
    engine::Button* playButton = nullptr;
};

// ---- garage ---------------------------------------------------------------------------------

struct ArrowCase {
    // GoogleTest accepts only letters, digits and underscores in a parameter's name, and no
    // duplicates within a suite.
    const char* name;
    bool next;
    std::vector<std::string> names;  // after each press
};

class GarageArrows : public StandInPagesTest, public testing::WithParamInterface<ArrowCase> {};

// The owned cars are 0, 2 and 3. Next from 0 skips car 1 and gives 2, 3, then 0 again; Previous
// gives 3, 2, then passes car 1 to reach 0. The fourth press shows that the round repeats.
TEST_P(GarageArrows, WrapRoundTheOwnedCarsOnly) {
    ui->ShowPage(UIPages::Garage);
    EXPECT_EQ(carName->text, "Starter");
    std::vector<std::string> seen;
    for (size_t i = 0; i < GetParam().names.size(); ++i) {
        standInGarage->MoveLeftRightGarage(GetParam().next);
        seen.push_back(carName->text);
    }
    EXPECT_EQ(seen, GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GarageArrows,
    testing::Values(ArrowCase{"Next", true, {"Freebie", "Bought", "Starter", "Freebie"}},
                    ArrowCase{"Previous", false, {"Bought", "Freebie", "Starter", "Bought"}}),
    CaseName{});

// Car 1 is in the list but not owned, 4 is one past the end and -1 lies below it. All three are
// refused the same way, with one warning each and the selection left at car 0.
TEST_F(StandInPagesTest, TheGarageTakesOnlyACarTheProfileOwns) {
    ui->ShowPage(UIPages::Garage);
    engine::LogCapture log;
    standInGarage->SetCar(1);
    standInGarage->SetCar(4);
    standInGarage->SetCar(-1);
    EXPECT_EQ(standInGarage->CurrCarID(), 0);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "not owned"), 3u);
    // Car 3 costs 700, so only the owned flag in its record lets it through.
    standInGarage->SetCar(3);
    EXPECT_EQ(standInGarage->CurrCarID(), 3);
    EXPECT_EQ(carName->text, "Bought");
}

TEST_F(StandInPagesTest, WithOneOwnedCarTheArrowsStay) {
    // Car 3 loses its flag and car 2 its zero price, so car 0 is the only owned car left and a
    // search in either direction has to come back to it.
    game::PlayerDataPersistant::Instance().GetPlayerData(game::CarId::Car_4).owned = false;
    game::GameSetup::Instance().GameCars[2].cost = 900;
    ui->ShowPage(UIPages::Garage);
    standInGarage->MoveLeftRightGarage(true);
    standInGarage->MoveLeftRightGarage(false);
    EXPECT_EQ(standInGarage->CurrCarID(), 0);
    EXPECT_EQ(carName->text, "Starter");
}

// The selected car is the template itself, not a copy, so the pointers can be compared. The
// journal is compared whole: setting the car logs nothing, and Play adds one click and one page
// change.
TEST_F(StandInPagesTest, PlayPicksTheCarsTemplateAndLeadsToTheGameModePage) {
    ui->ShowPage(UIPages::Garage);
    standInGarage->SetCar(2);
    standInGarage->OnClickPlay();
    EXPECT_EQ(core->selectedCar.get(), eng().findTemplate("SecondCar"));
    EXPECT_EQ(ui->currPage, UIPages::GameMode);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"page:Garage", "sounds:sfx(0)", "page:GameMode"}));
}

// ---- map ------------------------------------------------------------------------------------

TEST_F(StandInPagesTest, TheMapNamesOpenWorldsAndSaysWhichAreLocked) {
    ui->ShowPage(UIPages::Map);
    EXPECT_EQ(label(0), "Zero");
    EXPECT_EQ(label(1), "One");
    EXPECT_EQ(label(2), "Locked");
    EXPECT_TRUE(mapPage->worldButtons[1]->interactable);
    EXPECT_FALSE(mapPage->worldButtons[2]->interactable);
    // Unlocked since: the next opening says so.
    game::PlayerDataPersistant::Instance().worldLockStatus[2] = false;
    // The map object is switched off by hand, so the second opening finds it closed and must read
    // the lock from the profile again instead of keeping the old label.
    ui->ShowPage(UIPages::LandingPage);
    map->setActive(false);
    ui->ShowPage(UIPages::Map);
    EXPECT_EQ(label(2), "Two");
}

struct MapWorldCase {
    const char* name;
    // May lie outside the three worlds, to check that such a number is refused.
    int world;
    bool opens;
};

class MapChoice : public StandInPagesTest, public testing::WithParamInterface<MapWorldCase> {};

TEST_P(MapChoice, AnOpenWorldLeadsToTheBoosterShop) {
    ui->ShowPage(UIPages::Map);
    // World 0 is set first, so a refused press can be recognised by the world staying 0. Clearing
    // the journal then drops the line from opening the map.
    core->SetCurrentWorld(0);
    j.lines.clear();
    mapPage->BtnClickedPlay(GetParam().world);
    if (GetParam().opens) {
        EXPECT_EQ(core->CurrentWorld(), GetParam().world);
        // The shop asks for the run at once; the world loaded already starts it.
        EXPECT_GE(at("page:BuyBooster"), 0);
    } else {
        EXPECT_EQ(core->CurrentWorld(), 0);
        EXPECT_EQ(ui->currPage, UIPages::Map);
        EXPECT_EQ(j.lines, std::vector<std::string>{});
    }
}

// The locked world, the first number past the list and a negative number must all leave the map
// open with nothing logged.
INSTANTIATE_TEST_SUITE_P(Worlds, MapChoice,
                         testing::Values(MapWorldCase{"First", 0, true},
                                         MapWorldCase{"Second", 1, true},
                                         MapWorldCase{"Locked", 2, false},
                                         MapWorldCase{"PastTheList", 3, false},
                                         MapWorldCase{"Negative", -1, false}),
                         CaseName{});

TEST_F(StandInPagesTest, WorldButtonsAreBoundUnlessTheLayoutBoundThem) {
    // This listener is there before the page opens, so the page must leave button 0 alone. A
    // second binding would add lines of its own to the journal on the click.
    mapPage->worldButtons[0]->addListener([this] { j.add("layout:0"); });
    ui->ShowPage(UIPages::Map);
    j.lines.clear();
    mapPage->worldButtons[0]->Click();
    EXPECT_EQ(j.lines, std::vector<std::string>{"layout:0"});
    // Button 1 had no listener, so the page bound it. World 1 still has to load, which is why the
    // shop is still the current page afterwards.
    mapPage->worldButtons[1]->Click();
    EXPECT_EQ(core->CurrentWorld(), 1);
    EXPECT_EQ(ui->currPage, UIPages::BuyBooster);
}

// ---- booster shop ---------------------------------------------------------------------------

TEST_F(StandInPagesTest, OpeningTheShopStartsTheRunOnceTheWorldIsLoaded) {
    ui->ShowPage(UIPages::Garage);
    standInGarage->SetCar(2);
    // World 1 is not the one already loaded, so opening the shop has to start a load. With world 0
    // the run would start within the same call.
    core->SetCurrentWorld(1);
    j.lines.clear();
    ui->ShowPage(UIPages::BuyBooster);
    EXPECT_TRUE(boosterPage->Requested());
    EXPECT_TRUE(gp->IsLoadingLevel());
    EXPECT_EQ(at("page:InGame"), -1) << "the shop shows while the world loads";
    untilLoaded();

    EXPECT_FALSE(gp->IsLoadingLevel());
    // The request stays set while the load is pending and is cleared once the run has started.
    EXPECT_FALSE(boosterPage->Requested());
    EXPECT_EQ(ui->currPage, UIPages::InGame);
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_FALSE(booster->activeSelf());
    EXPECT_FALSE(game::UIManager::mainMenu);
    EXPECT_EQ(gp->GameState(), State::Racing);
    ASSERT_NE(gp->PlayerObject(), nullptr);
    EXPECT_NE(gp->PlayerObject()->getComponent<SecondModel>(), nullptr) << "the garage's car";
    // The order of the race's start.
    EXPECT_LT(at("sounds:sfx(0)"), at("gameplay:ReactivatePlayer"));
    // Each event is the later one of one pair and the earlier one of the next, so the pairs
    // together fix a single order from the click to the first traffic.
    EXPECT_LT(at("gameplay:ReactivatePlayer"), at("page:InGame"));
    EXPECT_LT(at("page:InGame"), at("level:OnStartGame"));
    EXPECT_LT(at("level:OnStartGame"), at("camera:OnSlideshowEvent"));
    EXPECT_LT(at("camera:OnSlideshowEvent"), at("camera:OnResetCameraEvent"));
    EXPECT_LT(at("camera:OnResetCameraEvent"), at("level:OnChangePlayerCar"));
    EXPECT_LT(at("level:OnChangePlayerCar"), at("traffic:spawn(0,4,72)"));

    seconds(3.6f);
    // Checked first because a line that was never logged gives -1, which would pass the comparison
    // below.
    EXPECT_GE(at("car:RaceStarted"), 0);
    EXPECT_LT(at("car:RaceStarted"), at("gameplay:RaceStarted"));
    EXPECT_TRUE(gp->Gameplaystarted());
}

// Two more requests arrive during the load, one through the button and one by a direct call. Each
// step of the start must still happen once, and the missing "already loading" warning shows that
// they are dropped before a second load is tried.
TEST_F(StandInPagesTest, ASecondRequestWhileTheWorldLoadsIsIgnored) {
    core->SetCurrentWorld(1);
    ui->ShowPage(UIPages::BuyBooster);
    EXPECT_FALSE(playButton->interactable) << "Play waits for the level";
    engine::LogCapture log;
    playButton->interactable = true;  // pressed in the frame before it turned off
    playButton->Click();
    boosterPage->StartGameNow();
    untilLoaded();
    EXPECT_EQ(j.count("gameplay:ReactivatePlayer"), 1u);
    EXPECT_EQ(j.count("page:InGame"), 1u);
    EXPECT_EQ(j.count("level:OnChangePlayerCar"), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "already loading"), 0u);
}

// The world is left as the fixture loaded it, so the run starts inside ShowPage without a single
// frame. No garage visit took place, so the car is not from the second template.
TEST_F(StandInPagesTest, TheSameWorldAgainStartsTheRunAtOnce) {
    ui->ShowPage(UIPages::BuyBooster);
    EXPECT_FALSE(gp->IsLoadingLevel());
    EXPECT_FALSE(boosterPage->Requested());
    EXPECT_EQ(ui->currPage, UIPages::InGame);
    EXPECT_FALSE(booster->activeSelf());
    EXPECT_EQ(gp->GameState(), State::Racing);
    EXPECT_EQ(gp->PlayerObject()->getComponent<SecondModel>(), nullptr) << "the first car";
}

// Everything is checked right after ShowPage while world 1 is still loading, so waking the car,
// clearing the counters and saving belong to the request and not to the end of the load.
TEST_F(StandInPagesTest, TheRequestWakesTheCarClearsTheRunAndSavesTheProfile) {
    game::PlayerDataPersistant::Instance().SetXP(77);  // in memory only
    gp->backwashCounter = 5;
    gp->hitsCounter = 3;
    gp->PlayerObject()->setActive(false);
    core->SetCurrentWorld(1);
    ui->ShowPage(UIPages::BuyBooster);
    EXPECT_TRUE(gp->PlayerObject()->activeSelf());
    EXPECT_EQ(gp->backwashRunCount(), 0);
    EXPECT_EQ(gp->HitsRunCount(), 0);
    EXPECT_EQ(eng().prefs().getInt("P_XP", -1), 77);
}

TEST_F(StandInPagesTest, LeavingTheShopWhileTheWorldLoadsAsksAgainOnReturn) {
    core->SetCurrentWorld(1);
    ui->ShowPage(UIPages::BuyBooster);
    // Back is pressed before the load ends. The finished load must then drop the request instead
    // of pulling the player into the race, and since the world is loaded by now, the next opening
    // starts the run at once.
    ui->OnClickBackBtn();
    untilLoaded();
    EXPECT_EQ(ui->currPage, UIPages::Garage);
    EXPECT_EQ(j.count("page:InGame"), 0u);
    EXPECT_FALSE(boosterPage->Requested());
    ui->ShowPage(UIPages::BuyBooster);
    EXPECT_EQ(ui->currPage, UIPages::InGame);
    EXPECT_EQ(gp->GameState(), State::Racing);
}

}  // namespace
