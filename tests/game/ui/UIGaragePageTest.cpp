/*
 * Checks the garage page: browsing nine cars, showing who owns them, buying upgrade steps and
 * cars, and handing the chosen car over to the game mode page. The page takes the cars from
 * GameSetup and keeps coins, ownership and steps in the profile, so tests look at the labels, the
 * profile and the stored preferences together. The fixture wires up the page before it opens,
 * since previews, titles and button bindings are made on opening. A test usually prepares the
 * profile, calls open, then select, then presses something. A smaller fixture at the end tests the
 * preview's drop and the turntable without the page.
 */
#include "game/ui/UIGaragePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/base/FiniteStateMachine.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/support/PageKit.h"
#include "game/ui/CarPreview.h"
#include "game/ui/GarageCarPowerData.h"
#include "game/ui/PreviewTurntable.h"
#include "support/NamedCase.h"

using game::CarId;
using game::PlayerDataPersistant;
using game::UIPages;
using testing_support::CaseName;
using testing_support::PrintTo;

namespace garage_test {

constexpr int kCars = 9;
// Car 0 and car 2 are free; the others cost 500 and more.
constexpr int kCosts[kCars] = {0, 500, 0, 1000, 2000, 3000, 4000, 5000, 6000};
// Entries 0 to 3 are the looks of the four rows and entry 4 is the look of a step not yet bought;
// kColors uses the same order.
const char* const kSprites[5] = {"dot_power", "dot_speed", "dot_brake", "dot_nitro", "dot_empty"};
const engine::Color kColors[5] = {
    {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 0.2f}};

// Marks the copies of one car's preview template.
class PreviewMark : public engine::Component {
  public:
    // The index of the car in GameCars, set on the template and carried over to its copies; -1
    // until it is set.
    int car = -1;
};

// Nine cars with a preview template each, the garage with its four rows of ten steps, its
// labels, Play and Buy, a stage for the previews and a state machine on the main camera.
class UIGaragePageTest : public page_kit::PageTest {
  protected:
    UIGaragePageTest() {
        game::GameSetup& setup = game::GameSetup::Instance();
        setup.GameCars.resize(kCars);
        for (int i = 0; i < kCars; ++i) {
            game::GameSetup::CarData& car = setup.GameCars[static_cast<size_t>(i)];
            car._name = "Car" + std::to_string(i);
            car.cost = kCosts[i];
            // Car 2 alone has another template, so a test can see from selectedCar that Play took
            // the chosen car and not the first one.
            car.car = i == 2 ? "SecondCar" : "TestCar";
            car.carPreview = "Preview_" + std::to_string(i);
            // Starting steps in the order of the rows. Tests count on 2 in row 0, 1 in row 1 and 3
            // in row 2.
            car.playerGData = {2, 1, 3, 5};
            engine::GameObject& preview = eng().createTemplate(car.carPreview);
            preview.addComponent<game::CarPreview>();
            preview.addComponent<PreviewMark>().car = i;
        }
        eng().createTemplate("SecondCar");
        // A fresh profile on these cars (the race's start made records for the fixture's own).
        PlayerDataPersistant::ResetInstance();
        profile().Load();

        fsm = &camera->gameObject().addComponent<game::FiniteStateMachine>();
        // One empty state is enough, because the tests only look at whether the machine is
        // enabled.
        fsm->states = {{0, "", "", ""}};
        stage = &make("Stage");
        // The stage starts switched off, so a test can see the page switch it on.
        stage->setActive(false);
        garagePage->parentCarPreview = stage;

        engine::GameObject& stats = make("Stats", garage);
        garagePage->parentBarData = &stats;
        // The order matters: a row's place becomes its id from 0 to 3, which selects its look, its
        // upgrade value in the profile and its starting step.
        for (const char* name : {"Power", "Speed", "Brake", "Nitro"}) {
            engine::GameObject& row = make(name, &stats);
            auto& bar = row.addComponent<game::GarageCarPowerData>();
            bar.titleTxt = &make("Title", &row).addComponent<engine::Text>();
            engine::GameObject& steps = make("Steps", &row);
            for (int k = 0; k < 10; ++k)
                make("Step" + std::to_string(k), &steps).addComponent<engine::Image>();
            bar.parentObj = &steps;
            rows.push_back(&bar);
        }
        for (int i = 0; i < 5; ++i) {
            garagePage->dotSprites[static_cast<size_t>(i)] = kSprites[i];
            garagePage->dotColors[static_cast<size_t>(i)] = kColors[i];
        }
        name = &make("Name", garage).addComponent<engine::Text>();
        price = &make("Price", garage).addComponent<engine::Text>();
        garagePage->carTitleTxt = name;
        garagePage->priceTxt = price;
        play = &make("Play", garage).addComponent<engine::Button>();
        buy = &make("Buy", garage).addComponent<engine::Button>();
        garagePage->playBtn = play;
        garagePage->purchaseBtn = buy;
        // Runs a frame over the new objects, then empties the journal so that exact comparisons
        // start from the test's own actions.
        frame();
        j.lines.clear();
    }

    static PlayerDataPersistant& profile() { return PlayerDataPersistant::Instance(); }
    engine::PreferenceStore& prefs() { return eng().prefs(); }

    // The garage as the landing page's Play opens it, its first frame run.
    void open() {
        ui->ShowPage(UIPages::Garage);
        frame();
        j.lines.clear();
    }
    // Setting the number and refreshing the page are separate calls. The first only clamps and
    // stores, the second brings the preview, labels and buttons in line; some tests need the first
    // one alone.
    void select(int car) {
        garagePage->SetCurrCarID(car);
        garagePage->ChangeSelectedCar();
    }
    // The car whose preview shows; -1 for none, -2 for more than one.
    int shownPreview() const {
        // The first active child replaces -1 with its car; a second one finds the value taken and
        // turns it into -2, which stays for further ones. Cars 3 and 5 shown together give -2.
        int shown = -1;
        for (engine::GameObject* child : stage->children()) {
            if (!child->activeSelf()) continue;
            shown = shown == -1 ? child->getComponent<PreviewMark>()->car : -2;
        }
        return shown;
    }
    // Needs both: the holder must be on screen and the popup open in it must be the purchase one.
    bool purchaseScreenOpen() const {
        return holder->activeSelf() && popups->OpenPopup() == game::PopupsMan::kPurchase;
    }
    // Asks for the button's own switch, so a parent that is off does not count as the button being
    // hidden.
    static bool shownNow(const engine::Button* b) { return b->gameObject().activeSelf(); }

    game::FiniteStateMachine* fsm = nullptr;
    engine::GameObject* stage = nullptr;
    std::vector<game::GarageCarPowerData*> rows;
    engine::Text* name = nullptr;
    engine::Text* price = nullptr;
    engine::Button* play = nullptr;
    engine::Button* buy = nullptr;
};

TEST_F(UIGaragePageTest, OpeningMakesOnePreviewPerCarAndShowsTheFirstCar) {
    open();
    EXPECT_EQ(garagePage->Previews().size(), static_cast<size_t>(kCars));
    EXPECT_EQ(stage->childCount(), static_cast<size_t>(kCars));
    for (int i = 0; i < kCars; ++i) {
        const game::CarPreview* p = garagePage->Previews()[static_cast<size_t>(i)].get();
        // Stops the test on an empty slot, which the next line would otherwise dereference.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->gameObject().getComponent<PreviewMark>()->car, i) << "in the asset's order";
    }
    EXPECT_EQ(garagePage->BarData().size(), 4u);
    EXPECT_EQ(shownPreview(), 0);
    EXPECT_EQ(name->text, "Car0");
    EXPECT_EQ(price->text, "0");
    // The fixture leaves the title texts untouched, so whatever they hold was written when the
    // page opened.
    std::vector<std::string> titles;
    for (const auto* row : rows)
        titles.push_back(row->titleTxt->text);
    EXPECT_EQ(titles, (std::vector<std::string>{"Power", "Speed", "Brake", "Nitro"}));
}

// ---- browsing -------------------------------------------------------------------------------

struct WrapCase {
    const char* name;
    int from;
    bool next;
    int to;
};

class GarageWrap : public UIGaragePageTest, public testing::WithParamInterface<WrapCase> {};

TEST_P(GarageWrap, StepOneCarAndWrapRoundAtTheEnds) {
    open();
    select(GetParam().from);
    // Drops whatever the selection logged, so the one sound checked below belongs to the step.
    j.lines.clear();
    garagePage->MoveLeftRightGarage(GetParam().next);
    const int to = GetParam().to;
    EXPECT_EQ(garagePage->CurrCarID(), to);
    EXPECT_EQ(shownPreview(), to);
    EXPECT_EQ(name->text, "Car" + std::to_string(to));
    EXPECT_EQ(price->text, std::to_string(kCosts[to]));
    EXPECT_EQ(j.lines, std::vector<std::string>{"sounds:sfx(0)"}) << "a click per step";
}

INSTANTIATE_TEST_SUITE_P(Ways, GarageWrap,
                         testing::Values(WrapCase{"NextFromTheLast", 8, true, 0},
                                         WrapCase{"PreviousFromTheFirst", 0, false, 8},
                                         WrapCase{"NextInTheMiddle", 3, true, 4},
                                         WrapCase{"PreviousInTheMiddle", 3, false, 2}),
                         CaseName{});

// Setting a number clamps where the arrows wrap: 42 becomes 8 and -3 becomes 0. This holds before
// the page has ever been opened.
TEST_F(UIGaragePageTest, SettingTheCarClampsItToTheList) {
    garagePage->SetCurrCarID(42);
    EXPECT_EQ(garagePage->CurrCarID(), kCars - 1);
    garagePage->SetCurrCarID(-3);
    EXPECT_EQ(garagePage->CurrCarID(), 0);
}

struct OwnershipCase {
    const char* name;
    int car;
    // Sets the owned flag in the car's record before the page opens.
    bool boughtBefore;
    bool owned;
};

class GarageOwnership : public UIGaragePageTest,
                        public testing::WithParamInterface<OwnershipCase> {};

// One of the two buttons shows at a time. What Buy does for a car not yet owned depends on the
// coins and is checked in GarageBuy.
TEST_P(GarageOwnership, PlayShowsExactlyForOwnedCarsAndBuyForTheOthers) {
    if (GetParam().boughtBefore)
        profile().GetPlayerData(static_cast<CarId>(GetParam().car)).owned = true;
    open();
    select(GetParam().car);
    EXPECT_EQ(shownNow(play), GetParam().owned);
    EXPECT_EQ(shownNow(buy), !GetParam().owned);
    // A free car stays so: a press on Buy takes nothing and keeps Play.
    const int coins = profile().Coins();
    garagePage->OnClickBuy();
    if (GetParam().owned) {
        EXPECT_EQ(profile().Coins(), coins);
        EXPECT_TRUE(shownNow(play));
        EXPECT_FALSE(shownNow(buy));
        EXPECT_FALSE(purchaseScreenOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(Cars, GarageOwnership,
                         testing::Values(OwnershipCase{"TheFirstCar", 0, false, true},
                                         OwnershipCase{"AFreeCar", 2, false, true},
                                         OwnershipCase{"APricedCar", 1, false, false},
                                         OwnershipCase{"APricedCarBought", 3, true, true}),
                         CaseName{});

// Nothing here sets the owned flag, so selecting a car that costs 0 must have put it into the
// record for SaveCars to write. Car 2 is Car_3.
TEST_F(UIGaragePageTest, AFreeCarIsStoredAsOwned) {
    open();
    select(2);
    profile().SaveCars();
    EXPECT_EQ(prefs().getInt(PlayerDataPersistant::ownedKey(CarId::Car_3), 0), 1);
}

// ---- upgrades -------------------------------------------------------------------------------

TEST_F(UIGaragePageTest, ExactlyOneStepsCoinsBuyOneStepThenThePurchaseScreenOpens) {
    // A step costs 100, so the first press takes the coins to exactly 0 and the second cannot be
    // paid.
    profile().SetCoins(100);
    open();
    game::GarageCarPowerData& power = *rows[0];
    ASSERT_EQ(power.Progress(), 2) << "the asset's starting level";
    power.IncrementValue();
    EXPECT_EQ(power.Progress(), 3);
    EXPECT_EQ(profile().Coins(), 0);
    EXPECT_EQ(profile().GetCarUpgradeValue(CarId::Car_1, 0), 3);
    // No save is called here, so the purchase itself must have stored the values. The default of
    // -1 tells a key never written from a stored 0.
    EXPECT_EQ(prefs().getInt("_COINS_", -1), 0);
    EXPECT_EQ(prefs().getInt(PlayerDataPersistant::carKey(CarId::Car_1, 0), -1), 3);
    EXPECT_FALSE(purchaseScreenOpen());

    // A press that cannot be paid opens the purchase screen and leaves the step, the record and
    // the coins as they were.
    power.IncrementValue();
    EXPECT_TRUE(purchaseScreenOpen());
    EXPECT_EQ(power.Progress(), 3);
    EXPECT_EQ(profile().GetCarUpgradeValue(CarId::Car_1, 0), 3);
    EXPECT_EQ(profile().Coins(), 0);
}

// Car 4 is Car_5 and row 2 starts at 3, so one step gives 4 there while Car_1 keeps 3. No coins
// are set, so the test relies on a fresh profile being able to pay for one step.
TEST_F(UIGaragePageTest, TheUpgradeGoesToTheShownCarsRecord) {
    open();
    select(4);
    rows[2]->IncrementValue();
    EXPECT_EQ(profile().GetCarUpgradeValue(CarId::Car_5, 2), 4);
    EXPECT_EQ(profile().GetCarUpgradeValue(CarId::Car_1, 2), 3);
    select(0);
    EXPECT_EQ(rows[2]->Progress(), 3) << "each car shows its own steps";
}

TEST_F(UIGaragePageTest, ARowAtTheTopStepIgnoresTheButton) {
    // Written before the page opens, because the row takes its steps from the profile when it is
    // filled.
    profile().SetCarUpgradeValue(CarId::Car_1, 1, 10);
    open();
    game::GarageCarPowerData& speed = *rows[1];
    ASSERT_EQ(speed.Progress(), 10);
    const int coins = profile().Coins();
    speed.IncrementValue();
    EXPECT_EQ(speed.Progress(), 10);
    EXPECT_EQ(profile().Coins(), coins);
    EXPECT_FALSE(purchaseScreenOpen());
    // Without coins too: no purchase screen for a full row.
    profile().SetCoins(0);
    // The check for a full row has to come before the check for coins, or a player with no coins
    // would be sent to the purchase screen for a step that cannot be bought.
    speed.IncrementValue();
    EXPECT_FALSE(purchaseScreenOpen());
}

struct StepsCase {
    const char* name;
    // Serves as the index of the upgrade value as well as of the row's look.
    int row;
    int steps;
};

class GarageSteps : public UIGaragePageTest, public testing::WithParamInterface<StepsCase> {};

TEST_P(GarageSteps, FilledStepsTakeTheRowsLookAndTheRestTheEmptyOne) {
    const StepsCase& c = GetParam();
    profile().SetCarUpgradeValue(CarId::Car_1, c.row, c.steps);
    open();
    const game::GarageCarPowerData& row = *rows[static_cast<size_t>(c.row)];
    EXPECT_EQ(row.Id(), c.row);
    EXPECT_EQ(row.Progress(), c.steps);
    // The loop below indexes ten dots, so a wrong count must end the test here.
    ASSERT_EQ(row.ProgressDots().size(), 10u);
    int filled = 0, empty = 0;
    for (size_t k = 0; k < 10; ++k) {
        const engine::Image& dot = *row.ProgressDots()[k];
        // Dots below the step count take the row's own look, the others entry 4. For nitro at 7,
        // dots 0 to 6 are "dot_nitro" and dots 7 to 9 "dot_empty".
        const size_t look = static_cast<int>(k) < c.steps ? static_cast<size_t>(c.row) : 4;
        EXPECT_EQ(dot.sprite, kSprites[look]) << k;
        EXPECT_EQ(dot.color, kColors[look]) << k;
        (look == 4 ? empty : filled) += 1;
    }
    EXPECT_EQ(filled, c.steps);
    EXPECT_EQ(empty, 10 - c.steps);
}

INSTANTIATE_TEST_SUITE_P(Rows, GarageSteps,
                         testing::Values(StepsCase{"PowerAtThree", 0, 3},
                                         StepsCase{"SpeedAtNone", 1, 0},
                                         StepsCase{"BrakeFull", 2, 10},
                                         StepsCase{"NitroAtSeven", 3, 7}),
                         CaseName{});

// A row has ten steps, so 14 becomes 10 and -2 becomes 0. Checking the first dot shows that the
// dots are redrawn too and not just the number.
TEST_F(UIGaragePageTest, AStepCountOutsideTheRangeIsClamped) {
    open();
    rows[0]->SetProgress(14);
    EXPECT_EQ(rows[0]->Progress(), 10);
    rows[0]->SetProgress(-2);
    EXPECT_EQ(rows[0]->Progress(), 0);
    EXPECT_EQ(rows[0]->ProgressDots()[0]->sprite, "dot_empty");
}

// ---- buying a car ---------------------------------------------------------------------------

struct BuyCase {
    const char* name;
    int coins;
    bool bought;
};

class GarageBuy : public UIGaragePageTest, public testing::WithParamInterface<BuyCase> {};

// Car 1 costs 500. With 600 coins 100 are left, with 500 none are left, and with 499 nothing is
// taken and the purchase screen opens. The price itself is enough; no coin has to remain.
TEST_P(GarageBuy, AnAffordableCarIsPaidAndOwnedOtherwiseThePurchaseScreenOpens) {
    const BuyCase& c = GetParam();
    profile().SetCoins(c.coins);
    open();
    select(1);  // costs 500
    garagePage->OnClickBuy();
    const bool owned = profile().GetPlayerData(CarId::Car_2).owned;
    EXPECT_EQ(owned, c.bought);
    EXPECT_EQ(profile().Coins(), c.bought ? c.coins - 500 : c.coins);
    // The stored coins must match the profile in each case, whether the car was bought or not.
    EXPECT_EQ(prefs().getInt("_COINS_", -1), profile().Coins());
    EXPECT_EQ(prefs().getInt(PlayerDataPersistant::ownedKey(CarId::Car_2), 0), c.bought ? 1 : 0);
    EXPECT_EQ(purchaseScreenOpen(), !c.bought);
    EXPECT_EQ(shownNow(play), c.bought);
    EXPECT_EQ(shownNow(buy), !c.bought);
}

INSTANTIATE_TEST_SUITE_P(Coins, GarageBuy,
                         testing::Values(BuyCase{"Enough", 600, true}, BuyCase{"Exact", 500, true},
                                         BuyCase{"Short", 499, false}),
                         CaseName{});

// From 800 coins two steps take 200 and the car 500, which leaves 100. Row 0 goes from 2 to 4 and
// must stay there: buying the car may only mark it as owned, not set its record back to the
// starting steps.
TEST_F(UIGaragePageTest, StepsBoughtBeforeTheCarSurviveItsPurchase) {
    profile().SetCoins(800);
    open();
    select(1);
    rows[0]->IncrementValue();
    rows[0]->IncrementValue();
    ASSERT_EQ(rows[0]->Progress(), 4);
    garagePage->OnClickBuy();
    EXPECT_EQ(profile().Coins(), 100);
    EXPECT_TRUE(profile().GetPlayerData(CarId::Car_2).owned);
    EXPECT_EQ(profile().GetCarUpgradeValue(CarId::Car_2, 0), 4) << "the two steps bought";
    EXPECT_EQ(profile().GetCarUpgradeValue(CarId::Car_2, 1), 1) << "the starting level";
    EXPECT_EQ(rows[0]->Progress(), 4);
    EXPECT_EQ(prefs().getInt(PlayerDataPersistant::carKey(CarId::Car_2, 0), -1), 4);
}

// ---- leaving --------------------------------------------------------------------------------

TEST_F(UIGaragePageTest, PlayStoresTheCarsPicksTheTemplateAndShowsTheGameModePage) {
    open();
    select(2);
    // Acceleration is upgrade value 0 of a car that is not the selected one. Finding 7 in the
    // preferences therefore shows that Play saves the other cars' records as well.
    profile().GetPlayerData(CarId::Car_5).acceleration = 7;  // in memory only
    j.lines.clear();
    garagePage->OnClickPlay();
    EXPECT_EQ(prefs().getInt(PlayerDataPersistant::carKey(CarId::Car_5, 0), -1), 7);
    EXPECT_EQ(core->selectedCar.get(), eng().findTemplate("SecondCar"));
    EXPECT_EQ(ui->currPage, UIPages::GameMode);
    EXPECT_TRUE(gameMode->activeSelf());
    EXPECT_FALSE(garage->activeSelf());
    EXPECT_EQ(j.lines, (std::vector<std::string>{"sounds:sfx(0)", "page:GameMode"}));
}

// ShowPage is called directly, without the frame that open adds, so the binding must be in place
// as soon as the page is shown.
TEST_F(UIGaragePageTest, ThePlayButtonIsBoundAsThePageOpens) {
    ui->ShowPage(UIPages::Garage);
    play->Click();
    EXPECT_EQ(ui->currPage, UIPages::GameMode);
    EXPECT_EQ(core->selectedCar.get(), eng().findTemplate("TestCar"));
}

TEST_F(UIGaragePageTest, PlayForACarNotOwnedIsIgnored) {
    open();
    // Only the number is changed, without refreshing the buttons, and the handler is called
    // directly. The refusal must therefore come from Play's own check and not from a hidden
    // button.
    garagePage->SetCurrCarID(1);
    const engine::GameObject* before = core->selectedCar.get();
    engine::LogCapture log;
    garagePage->OnClickPlay();
    EXPECT_EQ(ui->currPage, UIPages::Garage);
    EXPECT_EQ(core->selectedCar.get(), before);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "not owned"), 1u);
}

TEST_F(UIGaragePageTest, BackShowsTheFirstScreen) {
    open();
    garagePage->OnClickBackBtn();
    EXPECT_TRUE(landing->activeSelf());
    EXPECT_FALSE(garage->activeSelf());
}

TEST_F(UIGaragePageTest, TheCameraStandsStillAndTheStageShowsOnlyWhileTheGarageIs) {
    // The machine must be running beforehand, or finding it disabled later would prove nothing.
    ASSERT_TRUE(fsm->enabled());
    open();
    EXPECT_FALSE(fsm->enabled());
    EXPECT_TRUE(stage->activeSelf());
    ui->ShowPage(UIPages::GameMode);
    EXPECT_TRUE(fsm->enabled());
    EXPECT_FALSE(stage->activeSelf());
    // Asks about the whole hierarchy: the preview's own switch may still be on, since turning off
    // the stage is what hides it.
    EXPECT_FALSE(garagePage->Previews()[0]->gameObject().activeInHierarchy());
    // Again on the way back, with the car shown last.
    select(5);
    ui->ShowPage(UIPages::Garage);
    EXPECT_FALSE(fsm->enabled());
    EXPECT_TRUE(stage->activeSelf());
    EXPECT_EQ(shownPreview(), 5);
}

// The page has to remember whether the car was active when it opened. It switches the car back on
// when leaving only if it was the one that switched it off.
TEST_F(UIGaragePageTest, TheRacesParkedCarMakesWayForThePreviewAndComesBack) {
    engine::GameObject* car = gp->PlayerObject();
    ASSERT_TRUE(car && car->activeSelf());
    open();
    EXPECT_FALSE(car->activeSelf());
    ui->ShowPage(UIPages::GameMode);
    EXPECT_TRUE(car->activeSelf());
    // A car the race had put away stays away.
    car->setActive(false);
    ui->ShowPage(UIPages::Garage);
    ui->ShowPage(UIPages::GameMode);
    EXPECT_FALSE(car->activeSelf());
}

// There is no machine to stop on opening or to resume on leaving, and both steps must pass over
// that while the stage is still handled.
TEST_F(UIGaragePageTest, WithoutAStateMachineOnTheCameraTheGarageStillOpens) {
    eng().destroy(fsm);
    frame();
    open();
    EXPECT_TRUE(garage->activeSelf());
    ui->ShowPage(UIPages::GameMode);
    EXPECT_FALSE(stage->activeSelf());
}

// ---- missing previews -----------------------------------------------------------------------

TEST_F(UIGaragePageTest, ACarWithoutAUsablePreviewTemplateIsReportedOnceAndStillShown) {
    auto& cars = game::GameSetup::Instance().GameCars;
    // The list is changed before the page opens, because that is when the previews are made. An
    // empty name and an unknown name each get a warning of their own.
    cars[4].carPreview = "";
    cars[5].carPreview = "NoSuchPreview";
    engine::LogCapture log;
    open();
    // The second visit must not report the same cars again, so the counts below stay at 1.
    ui->ShowPage(UIPages::GameMode);
    ui->ShowPage(UIPages::Garage);
    frame();
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "no preview template"), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "unknown preview template \"NoSuchPreview\""),
              1u);
    ASSERT_EQ(garagePage->Previews().size(), static_cast<size_t>(kCars));
    // A missing preview keeps an empty slot, so the position in the list remains the car's number.
    // The stage itself only gets the seven that could be made.
    EXPECT_EQ(garagePage->Previews()[4].get(), nullptr);
    EXPECT_EQ(garagePage->Previews()[5].get(), nullptr);
    EXPECT_EQ(stage->childCount(), static_cast<size_t>(kCars - 2));
    select(4);
    EXPECT_EQ(shownPreview(), -1) << "the previous car's preview is hidden";
    EXPECT_EQ(name->text, "Car4");
    EXPECT_TRUE(shownNow(buy));
    // Two steps lead from car 4 over car 5, which has no preview either, to car 6, whose preview
    // shows again.
    garagePage->MoveLeftRightGarage(true);
    garagePage->MoveLeftRightGarage(true);
    EXPECT_EQ(shownPreview(), 6);
}

// There is no car to wrap to or to look up, so the arrows and Play must return without touching
// the list. The number stays 0 although no car 0 exists.
TEST_F(UIGaragePageTest, WithoutCarsThePageOffersNeitherPlayNorBuy) {
    game::GameSetup::Instance().GameCars.clear();
    open();
    EXPECT_TRUE(garagePage->Previews().empty());
    EXPECT_FALSE(shownNow(play));
    EXPECT_FALSE(shownNow(buy));
    garagePage->MoveLeftRightGarage(true);
    garagePage->OnClickPlay();
    EXPECT_EQ(garagePage->CurrCarID(), 0);
    EXPECT_EQ(ui->currPage, UIPages::Garage);
}

// ---- preview and stage ----------------------------------------------------------------------

class CarPreviewTest : public testing_support::EngineTest {
  protected:
    CarPreviewTest() {
        stage = &make("Stage");
        car = &make("Car", stage);
        // Starts hidden, so the first SetActive(true) is a real change from hidden to shown.
        car->setActive(false);
        preview = &car->addComponent<game::CarPreview>();
    }
    float height() const { return car->transform().localPosition().y; }
    // The heights of the drop, one per frame, from the frame it appears in until it lands.
    std::vector<float> drop() {
        // The first height is read before any frame runs, so it is where the drop starts. The
        // limit of 100 frames ends a drop that never lands; its last height is then not 0 and the
        // caller's check fails.
        std::vector<float> heights;
        preview->SetActive(true);
        heights.push_back(height());
        for (int i = 0; i < 100 && height() != 0; ++i) {
            frame();
            heights.push_back(height());
        }
        return heights;
    }
    engine::GameObject* stage = nullptr;
    engine::GameObject* car = nullptr;
    game::CarPreview* preview = nullptr;
};

TEST_F(CarPreviewTest, DropsFromTwoUnitsUpToTheStageInAFifthOfASecond) {
    // One frame has to run first to give deltaTime a value, which the expected heights below are
    // worked out from.
    frame();
    const float dt = eng().time().deltaTime();
    ASSERT_GT(dt, 0);
    const std::vector<float> heights = drop();
    ASSERT_GE(heights.size(), 3u);
    EXPECT_EQ(heights.front(), game::CarPreview::kDropHeight);
    EXPECT_EQ(heights.back(), 0.0f) << "exactly on the stage";
    EXPECT_EQ(car->transform().localPosition(), Tessel::Vector3G::zero);
    for (size_t i = 1; i < heights.size(); ++i)
        EXPECT_LT(heights[i], heights[i - 1]) << "down every frame, step " << i;
    // Linear: each frame takes the same share of the way.
    EXPECT_NEAR(heights[1], 2 * (1 - dt / 0.2f), 1e-4f);
    const int frames = static_cast<int>(heights.size()) - 1;
    // The starting height is not a frame, hence the one taken off. The last frame may cover only
    // part of a step, so the count may differ from the quotient by one.
    EXPECT_NEAR(frames, 0.2f / dt, 1.01f);
}

// The first drop leaves the car at height 0, so showing it again must put it back up before the
// first frame.
TEST_F(CarPreviewTest, ShownAgainItDropsAgain) {
    drop();
    preview->SetActive(false);
    const std::vector<float> again = drop();
    EXPECT_EQ(again.front(), game::CarPreview::kDropHeight);
    EXPECT_EQ(again.back(), 0.0f);
}

TEST_F(CarPreviewTest, TheTurntableTurnsInRealTimeWhileTheGameStandsStill) {
    auto& table = stage->addComponent<game::PreviewTurntable>();
    table.degreesPerSecond = 30;
    // With the scale at 0 game time stands still, so an angle above 0 can only come from unscaled
    // time.
    eng().time().setTimeScale(0);
    frame(30);
    EXPECT_GT(table.Angle(), 0);
    EXPECT_NEAR(table.Angle(), 30 * eng().time().unscaledTime(), 1.0f);
    const Tessel::Vector3G forward = stage->transform().localRotation() * Tessel::Vector3G::forward;
    // A turn about the up axis keeps the forward vector level, so y stays 0 while z, the cosine of
    // the angle, falls below 1. The limit of 1e-4 is passed after a little under one degree.
    EXPECT_NEAR(forward.y, 0, 1e-5f) << "about the stage's own up axis only";
    EXPECT_LT(forward.z, 1 - 1e-4f);
}

}  // namespace garage_test
