// The booster shop in the page manager's layout: buying and equipping, what a bought booster
// does to the run it serves, the run requested on opening, and the order of the race's start.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/EventTable.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/race/MissionMan.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/support/PageKit.h"
#include "game/track/EndlessPlayer.h"
#include "game/ui/Booster.h"
#include "game/ui/BoosterManager.h"
#include "game/ui/UIGaragePage.h"
#include "game/vehicles/PlayerBackwash.h"
#include "game/vehicles/PlayerInputs.h"
#include "game/vehicles/PlayerShadow.h"
#include "support/NamedCase.h"

using game::BoosterType;
using game::UIPages;
using ShopState = game::GamePlay::GameplayStates;
using testing_support::CaseName;
using testing_support::PrintTo;

namespace {

// Marks the cars made from the garage's second car.
class ShopSecondCar : public engine::Component {};

// Writes "car:OnEquipBooster(Type)" for every booster that reaches its car.
class ShopBoosterEar : public engine::Component {
  public:
    explicit ShopBoosterEar(testing_support::Journal* j) : journal(j) {}
    testing_support::Journal* journal;
    // Hooks the handler up through the engine's event table, so the line is written when the event
    // reaches the car object itself and not when the shop merely sends it.
    static void registerEvents(engine::EventTable& t) {
        t.on(game::GameEvents::OnEquipBooster, &ShopBoosterEar::heard);
    }
    void heard(BoosterType type) {
        journal->add("car:OnEquipBooster(" + std::string(game::toString(type)) + ")");
    }
};

// Indexed by the value of BoosterType, like the two lists below: Nitro 250, Shield 300,
// StartMagnet 200, DoubleCoins 500, DoubleExp 450. Balances in the tests follow from these, so a
// changed price changes the expected coins too.
constexpr std::array<int, 5> kShopPrices{250, 300, 200, 500, 450};
// Object names for the buttons, in type order. The constructor indexes this list and the icons
// without a bounds check, so neither count passed to it may exceed five.
const char* const kShopButtons[] = {"Nitro", "Shield", "StartMagnet", "DoubleCoins", "DoubleExp"};
// Each name differs from "layout_icon", the sprite a button is built with, so a test can tell a
// replaced icon from one left alone.
const char* const kShopIcons[] = {"icon_nitro", "icon_heart", "icon_flash", "icon_coin",
                                  "icon_star"};

// The shop page of the page manager with `buttonCount` booster buttons under "bg/AllBoosters"
// and `iconCount` icons, priced boosters, a profile with 1000 coins, and a garage whose second
// car comes from a template of its own.
class BoosterShopTest : public page_kit::PageTest {
  protected:
    // Builds the shop bottom up: prices and car templates first, then the button row, then the
    // manager with its icons, texts and Play button. Derived fixtures pass smaller counts to get
    // an incomplete layout.
    explicit BoosterShopTest(int buttonCount = 5, int iconCount = 5) {
        game::GameSetup& setup = game::GameSetup::Instance();
        std::copy(kShopPrices.begin(), kShopPrices.end(), setup.boostersPrices.begin());
        // Entry 1 names the template made on the next line. Tests reach it by giving the garage
        // car ID 1.
        setup.GameCars[1].car = "SecondCar";
        engine::GameObject& second = eng().createTemplate("SecondCar");
        second.addComponent<race_fakes::FakeCar>(&j);
        second.addComponent<race_fakes::Recorder>(&j, "car");
        second.addComponent<page_kit::FlowLog>(&j, "car");
        second.addComponent<ShopSecondCar>();
        // Both templates carry the ear, so the booster line is written whichever car the run
        // makes. One made from a template without it would leave the journal silent and fail the
        // counts.
        for (engine::GameObject* t : {carTemplate, &second})
            t->addComponent<ShopBoosterEar>(&j);
        // A garage page that already has the component keeps it; adding another would leave two
        // holders of the current car ID.
        garageCars = garage->getComponent<game::UIGaragePage>();
        if (!garageCars) garageCars = &garage->addComponent<game::UIGaragePage>();

        // The inner make runs first because its result is the parent, which gives the path booster
        // page, "bg", "AllBoosters".
        engine::GameObject& row = make("AllBoosters", &make("bg", booster));
        for (int i = 0; i < buttonCount; ++i)
            buttons.push_back(&boosterButton(row, kShopButtons[i]));
        // The manager gets its icons, texts and Play button from here, but not the buttons: its
        // own list of boosters is left for it to fill.
        shop = &booster->addComponent<game::BoosterManager>();
        for (int i = 0; i < iconCount; ++i)
            shop->boosterSp.emplace_back(kShopIcons[i]);
        title = &make("Title", booster).addComponent<engine::Text>();
        description = &make("Description", booster).addComponent<engine::Text>();
        shop->boosterInfoTitleText = title;
        shop->boosterInfoDescText = description;
        play = &make("Play", booster).addComponent<engine::Button>();
        shop->PlayButton = play;
        boosters->setEnabled(false);  // the shop hears the level load

        profile().Load();
        // Set after the load, so each test starts from 1000 whatever the load brought in.
        profile().SetCoins(1000);
        // Records each purchase as kind and cost, for example "booster:250", which lets a test
        // check both the amount and how many purchases were made.
        profile().AddPurchaseListener([this](game::PurchaseKind kind, int cost) {
            purchases.push_back(std::string(toString(kind)) + ":" + std::to_string(cost));
        });
        // Cleared last, so that lines written during set-up do not count in a test's journal
        // checks.
        j.lines.clear();
    }
    // The listener above holds this fixture.
    ~BoosterShopTest() override { game::PlayerDataPersistant::ResetInstance(); }

    // Makes one button object that holds both the Booster and the clickable Button, with its
    // price, icon and two state images as children. The type is left unset on purpose of the
    // layout test, which expects the shop to assign it by place.
    game::Booster& boosterButton(engine::GameObject& row, const char* name) {
        engine::GameObject& o = make(name, &row);
        auto& b = o.addComponent<game::Booster>();
        b.infoBuyBtn = &o.addComponent<engine::Button>();
        b.ButtonPriceTf = &make("Price", &o).addComponent<engine::Text>();
        b.iconImage = &make("Icon", &o).addComponent<engine::Image>();
        b.iconImage->sprite = "layout_icon";
        b.purchasedImg = &make("purchasedImg", &o);
        b.buyBtn = &make("buyBtn", &o);
        return b;
    }

    static game::PlayerDataPersistant& profile() { return game::PlayerDataPersistant::Instance(); }
    // The cast makes the type the index, which works because buttons were added in type order.
    // With the short layout of three buttons only Nitro, Shield and StartMagnet are in range.
    game::Booster& button(BoosterType t) { return *buttons[static_cast<int>(t)]; }
    // Clicks through the button's own handler instead of calling the shop, so the wiring between
    // the two is tested as well.
    void press(BoosterType t) { button(t).infoBuyBtn->Click(); }
    // Another world than the loaded one: the shop stays on screen while it loads.
    void openWhileLoading(int world = 1) {
        // The world is chosen before the page is shown, because opening the page is what requests
        // the run and starts the load.
        core->SetCurrentWorld(world);
        ui->ShowPage(UIPages::BuyBooster);
        // A fatal assertion leaves only this helper, not the calling test, which carries on with
        // the failure recorded. The same holds for the two helpers below.
        ASSERT_TRUE(gp->IsLoadingLevel());
    }
    // Steps frames until the load ends. The limit of ten turns a load that never finishes into a
    // failed assertion instead of an endless loop.
    void untilLoaded() {
        for (int i = 0; i < 10 && gp->IsLoadingLevel(); ++i)
            frame();
        ASSERT_FALSE(gp->IsLoadingLevel());
    }
    // The world is there and the shop waits for Play, which starts the race.
    void startRun() {
        untilLoaded();
        ASSERT_EQ(ui->currPage, UIPages::BuyBooster) << "the shop waits for Play";
        // Play must have become clickable by now; it is off while the level loads.
        ASSERT_TRUE(play->interactable);
        play->Click();
    }
    long at(const std::string& line) const { return j.indexOf(line); }
    // Finds the newest occurrence, for lines that are written more than once in a start. Gives -1
    // when the line is absent.
    long lastAt(const std::string& line) const {
        // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0
        // and stops without wrapping; an empty journal skips the loop.
        for (size_t i = j.lines.size(); i-- > 0;) {
            if (j.lines[i] == line) return static_cast<long>(i);
        }
        return -1;
    }
    // Reads the preference store directly, past the profile's own balance. The default of -1 keeps
    // a missing key apart from a stored balance of 0.
    int storedCoins() { return eng().prefs().getInt("_COINS_", -1); }
    bool storeOpen() const { return popups->OpenPopup() == game::PopupsMan::kPurchase; }

    game::UIGaragePage* garageCars = nullptr;
    game::BoosterManager* shop = nullptr;
    // Non-owning pointers in BoosterType order; the objects belong to the scene.
    std::vector<game::Booster*> buttons;
    engine::Text* title = nullptr;
    engine::Text* description = nullptr;
    engine::Button* play = nullptr;
    std::vector<std::string> purchases;
};

// ---- buying ---------------------------------------------------------------------------------

TEST_F(BoosterShopTest, TheFirstPressPaysAndEquipsTheSecondOnlyShowsTheDescription) {
    EXPECT_EQ(game::BoosterManager::Instance(), shop) << "found while the page is hidden";
    openWhileLoading();
    // Drops what opening the page wrote, so the click sounds counted below come from the presses
    // alone.
    j.lines.clear();
    press(BoosterType::Nitro);
    game::Booster& nitro = button(BoosterType::Nitro);
    EXPECT_TRUE(nitro.equipped);
    EXPECT_TRUE(nitro.purchasedImg->activeSelf());
    EXPECT_FALSE(nitro.buyBtn->activeSelf());
    EXPECT_EQ(profile().Coins(), 750);
    EXPECT_EQ(storedCoins(), 750) << "the spending is stored with the purchase";
    EXPECT_EQ(purchases, std::vector<std::string>{"booster:250"});
    EXPECT_EQ(title->text, "Nitro Boost");
    EXPECT_EQ(description->text, "This Booster Lets you move fast and destroy everything");
    EXPECT_EQ(j.count("sounds:sfx(0)"), 1u) << "the click";

    // Emptied so that the second press has to write both texts again; otherwise the old ones would
    // satisfy the checks.
    title->text.clear();
    description->text.clear();
    press(BoosterType::Nitro);
    EXPECT_TRUE(nitro.equipped);
    EXPECT_EQ(profile().Coins(), 750) << "paid once";
    EXPECT_EQ(purchases.size(), 1u);
    EXPECT_EQ(title->text, "Nitro Boost");
    EXPECT_EQ(description->text, "This Booster Lets you move fast and destroy everything");
    EXPECT_EQ(j.count("sounds:sfx(0)"), 2u);
    EXPECT_FALSE(storeOpen());
    // Another booster is paid for on its own.
    press(BoosterType::Shield);
    // 1000 - 250 for Nitro leaves 750, and 750 - 300 for Shield leaves 450.
    EXPECT_EQ(profile().Coins(), 450);
    EXPECT_EQ(title->text, "Shield Boost");
    EXPECT_FALSE(button(BoosterType::DoubleExp).equipped);
}

TEST_F(BoosterShopTest, TooFewCoinsOpenTheStoreAndEquipNothing) {
    // One coin below the DoubleCoins price of 500, the highest balance that must still be refused.
    // The test with exactly 500 covers the other side of the limit.
    profile().SetCoins(499);
    openWhileLoading();
    title->text = "before";
    press(BoosterType::DoubleCoins);
    game::Booster& coins = button(BoosterType::DoubleCoins);
    EXPECT_TRUE(storeOpen());
    EXPECT_FALSE(coins.equipped);
    EXPECT_TRUE(coins.buyBtn->activeSelf());
    EXPECT_FALSE(coins.purchasedImg->activeSelf());
    EXPECT_EQ(profile().Coins(), 499);
    EXPECT_TRUE(purchases.empty());
    EXPECT_EQ(title->text, "before") << "no description for a refused purchase";
    startRun();
    // A refused purchase must leave no trace in the run either: coins count once and none of the
    // five booster flags is set.
    EXPECT_EQ(gp->MoneyMultiplier(), 1);
    EXPECT_EQ(gp->InitBoosters(), (std::array<bool, 5>{}));
}

TEST_F(BoosterShopTest, AtPriceZeroEveryBoosterIsFreeEvenWithoutCoins) {
    // Done before the page opens, since the price labels checked below must already read 0.
    game::GameSetup::Instance().boostersPrices = {};
    profile().SetCoins(0);
    openWhileLoading();
    for (game::Booster* b : buttons) {
        EXPECT_EQ(b->ButtonPriceTf->text, "0");
        b->infoBuyBtn->Click();
        EXPECT_TRUE(b->equipped) << b->gameObject().name();
    }
    EXPECT_EQ(profile().Coins(), 0);
    EXPECT_FALSE(storeOpen());
    // Free purchases are still announced to the listener, one for each of the five buttons,
    // although no coins move.
    EXPECT_EQ(purchases.size(), 5u);
}

TEST_F(BoosterShopTest, DoubleCoinsForExactlyItsPriceDoublesTheCoinsOfTheRun) {
    profile().SetCoins(500);
    openWhileLoading();
    press(BoosterType::DoubleCoins);
    EXPECT_EQ(profile().Coins(), 0);
    EXPECT_TRUE(button(BoosterType::DoubleCoins).equipped);
    // Capturing begins before Play is clicked, because the message looked for below is logged
    // while the run starts.
    engine::LogCapture log;
    startRun();
    // The ready sequence has run.
    EXPECT_GE(at("traffic:spawn(0,4,72)"), 0);
    EXPECT_EQ(gp->MoneyMultiplier(), 2);
    // The run takes the booster over: the button is no longer equipped while the run's flag at
    // index 3, DoubleCoins, is set.
    EXPECT_FALSE(button(BoosterType::DoubleCoins).equipped);
    EXPECT_TRUE(gp->InitBoosters()[3]);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "Booster is Equipped DoubleCoins"), 1u);
    // The HUD's clock set-up comes before it: the race still pays double once started.
    seconds(3.6f);
    ASSERT_TRUE(gp->Gameplaystarted());
    // Five bonus coins at a multiplier of 2 must be counted as 10.
    gp->OnBonusCollected({game::ObjectType::BonusCoin, 5});
    EXPECT_EQ(gp->CoinsCollected(), 10);
}

// ---- what a booster does to its run ----------------------------------------------------------

struct EffectCase {
    // One row per booster. The startWith flags are read right after Play, the OnceStarted values
    // after the race has begun, and both multipliers are checked at both moments.
    const char* name;
    BoosterType type;
    bool startWithNitro, startWithMagnet;
    int money, exp;
    bool nitroOnceStarted, magnetOnceStarted;
};

class BoosterEffect : public BoosterShopTest, public testing::WithParamInterface<EffectCase> {};

// Buys one booster, starts the run and looks at it twice: just after Play, when a booster is only
// noted, and 3.6 seconds later, when gameplay has started and nitro or magnet must be active.
TEST_P(BoosterEffect, ReachesTheRunItWasBoughtFor) {
    const EffectCase& c = GetParam();
    openWhileLoading();
    press(c.type);
    j.lines.clear();
    startRun();
    // Must match the text ShopBoosterEar writes, character for character.
    const std::string heard = "car:OnEquipBooster(" + std::string(game::toString(c.type)) + ")";
    EXPECT_EQ(j.count(heard), 1u) << "the new car hears it once";
    // The car change has to come first; a booster sent earlier could not reach the newly made car.
    EXPECT_LT(at("level:OnChangePlayerCar"), at(heard));
    // rfind with position 0 tests for a prefix, so this counts the lines of every booster type. A
    // total of 1 together with the exact count above rules out a second type.
    const auto boostersHeard =
        std::count_if(j.lines.begin(), j.lines.end(),
                      [](const std::string& l) { return l.rfind("car:OnEquipBooster", 0) == 0; });
    EXPECT_EQ(boostersHeard, 1) << "no other booster";
    EXPECT_TRUE(gp->InitBoosters()[static_cast<int>(c.type)]);
    EXPECT_EQ(gp->startWithNitro, c.startWithNitro);
    EXPECT_EQ(gp->startWithMagnet, c.startWithMagnet);
    EXPECT_EQ(gp->MoneyMultiplier(), c.money);
    EXPECT_EQ(gp->ExperienceMultiplier(), c.exp);
    seconds(3.6f);
    ASSERT_TRUE(gp->Gameplaystarted());
    EXPECT_EQ(gp->IsNitroActive(), c.nitroOnceStarted);
    EXPECT_EQ(gp->MagnetActive(), c.magnetOnceStarted);
    EXPECT_EQ(gp->MoneyMultiplier(), c.money);
    EXPECT_EQ(gp->ExperienceMultiplier(), c.exp);
}

// Nitro and StartMagnet set a start flag that later turns active, while the two doublers change
// only their own multiplier, from 1 to 2.
INSTANTIATE_TEST_SUITE_P(
    Boosters, BoosterEffect,
    testing::Values(
        EffectCase{"Nitro", BoosterType::Nitro, true, false, 1, 1, true, false},
        // The car takes the shield; the race controller keeps nothing of it.
        EffectCase{"Shield", BoosterType::Shield, false, false, 1, 1, false, false},
        EffectCase{"StartMagnet", BoosterType::StartMagnet, false, true, 1, 1, false, true},
        EffectCase{"DoubleCoins", BoosterType::DoubleCoins, false, false, 2, 1, false, false},
        EffectCase{"DoubleExp", BoosterType::DoubleExp, false, false, 1, 2, false, false}),
    CaseName{});

TEST_F(BoosterShopTest, ABoosterServesOneRunOnly) {
    openWhileLoading(1);
    press(BoosterType::Nitro);
    startRun();
    seconds(3.6f);
    ASSERT_TRUE(gp->IsNitroActive());
    ui->QuitFromGame();
    frame();
    // Keeps the first run's equip line out of the zero count made for the second run.
    j.lines.clear();

    // A different world again, because the world just played would be there at once and the helper
    // insists on a load in progress.
    openWhileLoading(2);
    game::Booster& nitro = button(BoosterType::Nitro);
    EXPECT_FALSE(nitro.equipped);
    EXPECT_TRUE(nitro.buyBtn->activeSelf()) << "for sale again";
    EXPECT_FALSE(nitro.purchasedImg->activeSelf());
    startRun();
    EXPECT_EQ(j.count("car:OnEquipBooster(Nitro)"), 0u);
    EXPECT_EQ(gp->InitBoosters(), (std::array<bool, 5>{}));
    EXPECT_FALSE(gp->startWithNitro);
    seconds(3.6f);
    EXPECT_FALSE(gp->IsNitroActive());
    // 1000 - 250 once; the second run neither charges nor refunds anything.
    EXPECT_EQ(profile().Coins(), 750) << "paid for one run";
}

// ---- the run --------------------------------------------------------------------------------

TEST_F(BoosterShopTest, OpeningAsksForTheRunOnceAndPlayWaitsForTheLevel) {
    openWhileLoading();
    // The request is open as soon as the page shows, and must be closed again when the level is
    // loaded.
    EXPECT_TRUE(shop->Requested());
    ASSERT_NE(game::MissionMan::Existing(), nullptr);
    EXPECT_NE(game::MissionMan::Existing()->CurrentMission(), nullptr) << "the run's mission";
    EXPECT_EQ(ui->currPage, UIPages::BuyBooster) << "the shop shows while the world loads";
    EXPECT_FALSE(play->interactable);
    engine::LogCapture log;
    play->interactable = true;  // pressed in the frame before it turned off
    play->Click();
    // With the click before it and the direct call after it, this makes three requests to start
    // during one load. They must collapse into a single start.
    shop->OnClickedPlay();
    shop->StartGameNow();
    untilLoaded();
    EXPECT_FALSE(shop->Requested());
    // Play is not clicked again after the load: an early press is remembered and starts the race
    // once the level is ready. Each count of 1 shows that the three requests did not start it
    // repeatedly.
    EXPECT_EQ(j.count("gameplay:ReactivatePlayer"), 1u);
    EXPECT_EQ(j.count("page:InGame"), 1u);
    EXPECT_EQ(j.count("level:OnChangePlayerCar"), 1u);
    EXPECT_EQ(j.count("traffic:spawn(0,4,72)"), 1u) << "one ready sequence";
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "already loading"), 0u);
}

TEST_F(BoosterShopTest, TheShopWaitsForPlayOnceTheLevelIsThere) {
    // The world of the last run is there at once; another one takes a frame or two.
    for (int world : {0, 1}) {
        SCOPED_TRACE(world);
        // Opened by hand here, since openWhileLoading would fail for world 0, which need not load
        // at all.
        core->SetCurrentWorld(world);
        ui->ShowPage(UIPages::BuyBooster);
        untilLoaded();
        // Thirty further frames give a race that starts by itself time to show up before the
        // checks.
        frame(30);
        EXPECT_EQ(ui->currPage, UIPages::BuyBooster);
        EXPECT_TRUE(booster->activeSelf());
        EXPECT_TRUE(play->interactable);
        EXPECT_TRUE(shop->ReadyToPlay());
        EXPECT_EQ(j.count("page:InGame"), 0u) << "no race before Play";
        // Shield is bought anew in each round, 300 of the 1000 coins each time, so the balance
        // covers both.
        press(BoosterType::Shield);
        EXPECT_TRUE(button(BoosterType::Shield).equipped) << "still shopping";
        play->Click();
        EXPECT_EQ(ui->currPage, UIPages::InGame);
        EXPECT_EQ(j.count("page:InGame"), 1u);
        EXPECT_EQ(j.count("car:OnEquipBooster(Shield)"), 1u);
        ui->QuitFromGame();
        frame();
        // Without this the second round would find the first round's "page:InGame" line and fail
        // its check for zero.
        j.lines.clear();
    }
}

TEST_F(BoosterShopTest, TheLoadedLevelStartsTheRaceWithTheGaragesCarInOrder) {
    engine::GameObject* second = eng().findTemplate("SecondCar");
    auto& box = second->addComponent<engine::BoxCollider>();
    // Switched off so that any code enabling colliders on the template, instead of on the car made
    // from it, shows up in the last check.
    box.setEnabled(false);
    // Picks GameCars[1], which the fixture points at "SecondCar".
    garageCars->SetCurrCarID(1);
    core->selectedCar = second;  // what the garage hands on: a template
    openWhileLoading();
    j.lines.clear();
    startRun();

    EXPECT_EQ(ui->currPage, UIPages::InGame);
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_FALSE(booster->activeSelf());
    EXPECT_EQ(gp->GameState(), ShopState::Racing);
    ASSERT_NE(gp->PlayerObject(), nullptr);
    EXPECT_NE(gp->PlayerObject()->getComponent<ShopSecondCar>(), nullptr) << "the garage's car";
    // The reference keeps the template, while PlayerObject is the car made from it.
    EXPECT_EQ(gp->carSelectedRef.get(), second);
    // Racing, Start, the camera, the car, ReadyToRace and Racing, the ready sequence.
    const std::vector<long> order = {at("page:InGame"),
                                     at("stats:resetMultiplier"),
                                     at("level:OnStartGame"),
                                     at("camera:OnSlideshowEvent"),
                                     at("camera:OnResetCameraEvent"),
                                     at("level:OnChangePlayerCar"),
                                     lastAt("stats:resetMultiplier"),
                                     at("traffic:spawn(0,4,72)")};
    // Both checks are needed: a missing line gives -1, which would pass as smaller than the next
    // step. "stats:resetMultiplier" appears as both its first and last occurrence, so if it were
    // written only once, the step after the car change would fail.
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_GE(order[i], 0) << "step " << i;
        if (i > 0) {
            EXPECT_LT(order[i - 1], order[i]) << "step " << i;
        }
    }
    // The template is never switched: every later car would inherit it.
    EXPECT_EQ(second->tag(), "Untagged");
    EXPECT_FALSE(box.enabled());
}

TEST_F(BoosterShopTest, WithoutTheGaragesPageTheFirstCarIsMade) {
    // The second car is chosen before the page goes away, so getting the first one proves a
    // fallback and not just the default choice.
    garageCars->SetCurrCarID(1);
    eng().destroy(garageCars);
    openWhileLoading();
    startRun();
    ASSERT_NE(gp->PlayerObject(), nullptr);
    EXPECT_EQ(gp->PlayerObject()->getComponent<ShopSecondCar>(), nullptr);
    EXPECT_EQ(gp->carSelectedRef.get(), carTemplate);
}

// ---- the info panel -------------------------------------------------------------------------

struct InfoCase {
    const char* name;
    // A plain int, so that rows can hold values outside the list, such as 5 and -1.
    int type;
    const char* title;
    const char* description;
};

class BoosterInfo : public BoosterShopTest, public testing::WithParamInterface<InfoCase> {};

TEST_P(BoosterInfo, TheInfoPanelDescribesTheBooster) {
    // Old text in both fields shows that a type outside the list empties the panel instead of
    // leaving it as it was.
    title->text = "old";
    description->text = "old";
    shop->ShowBoosterInfoPanel(static_cast<BoosterType>(GetParam().type));
    EXPECT_EQ(title->text, GetParam().title);
    EXPECT_EQ(description->text, GetParam().description);
}

// The last two rows lie just past either end of the five types, 5 above and -1 below; both must
// give empty texts.
INSTANTIATE_TEST_SUITE_P(
    Boosters, BoosterInfo,
    testing::Values(InfoCase{"Nitro", 0, "Nitro Boost",
                             "This Booster Lets you move fast and destroy everything"},
                    InfoCase{"Shield", 1, "Shield Boost",
                             "This Booster help you retain speed for first collision"},
                    InfoCase{"StartMagnet", 2, "Magnet", "Start Game with extra seconds of magnet"},
                    InfoCase{"DoubleCoins", 3, "Double Coins", "Coins has double power"},
                    InfoCase{"DoubleExp", 4, "Double XP", "Earn more XPs with this booster active"},
                    InfoCase{"PastTheList", 5, "", ""}, InfoCase{"Negative", -1, "", ""}),
    CaseName{});

// ---- the layout -----------------------------------------------------------------------------

TEST_F(BoosterShopTest, EachButtonShowsThePriceAndIconOfItsPlace) {
    openWhileLoading();
    // Fatal, because the loop below indexes the list up to 4.
    ASSERT_EQ(shop->boosters.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        game::Booster& b = *buttons[i];
        // The fixture filled neither this list nor the types, so these two checks prove that the
        // shop finds the buttons itself and numbers them by place.
        EXPECT_EQ(shop->boosters[i].get(), &b);
        EXPECT_EQ(b.type, static_cast<BoosterType>(i));
        EXPECT_EQ(b.ButtonPriceTf->text, std::to_string(kShopPrices[i]));
        EXPECT_EQ(b.iconImage->sprite, kShopIcons[i]);
        EXPECT_TRUE(b.buyBtn->activeSelf());
        EXPECT_FALSE(b.purchasedImg->activeSelf());
    }
}

class ShortBoosterShopTest : public BoosterShopTest {
  protected:
    // Three buttons and two icons: the last two boosters have no button, and the third button has
    // no icon.
    ShortBoosterShopTest() : BoosterShopTest(3, 2) {}
};

TEST_F(ShortBoosterShopTest, MissingButtonsAndIconsAreLeftOutAndReportedOnce) {
    // Stays open across both openings of the page, so a warning repeated on the second one would
    // raise the counts to 2.
    engine::LogCapture log;
    openWhileLoading();
    startRun();
    ui->QuitFromGame();
    openWhileLoading(2);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "booster buttons"), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "icons"), 1u);
    ASSERT_EQ(shop->boosters.size(), 3u);
    // Prices go by place and do not depend on the icons: the third button shows the third price
    // although it has no icon.
    EXPECT_EQ(buttons[2]->ButtonPriceTf->text, "200");
    EXPECT_EQ(buttons[1]->iconImage->sprite, "icon_heart");
    EXPECT_EQ(buttons[2]->iconImage->sprite, "layout_icon") << "no icon for it: its own stays";
    // The buttons there still sell their boosters.
    press(BoosterType::StartMagnet);
    startRun();
    EXPECT_TRUE(gp->startWithMagnet);
}

// ---- switching a car ------------------------------------------------------------------------

class ActivatePlayerTest : public testing_support::EngineTest {};

TEST_F(ActivatePlayerTest, SwitchesTheCarItsDrivingPartsAndItsShadow) {
    engine::GameObject& car = make("Car");
    auto& box = car.addComponent<engine::BoxCollider>();
    auto& inputs = car.addComponent<game::PlayerInputs>();
    auto& runner = car.addComponent<game::EndlessPlayer>();
    auto& backwash = car.addComponent<game::PlayerBackwash>();
    engine::GameObject& shadowObject = make("veh_shadow", &car);
    auto& shadow = shadowObject.addComponent<game::PlayerShadow>();
    // Differs from every coordinate set below, so the shadow's height can only come from this
    // offset.
    shadow.shadowVerticalOffset = -0.25f;
    const std::vector<engine::Component*> parts = {&box, &inputs, &runner, &backwash, &shadow};

    // Off comes first, so that the second pass really has to switch everything back on.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        // Put back before each pass; otherwise the second would start from the height the first
        // one left and prove nothing about its own call.
        shadowObject.transform().setLocalPosition({1, 2, 3});
        game::BoosterManager::ActivatePlayer(&car, on);
        EXPECT_EQ(car.activeSelf(), on);
        EXPECT_EQ(car.tag(), on ? "Player" : "Untagged");
        for (engine::Component* c : parts)
            EXPECT_EQ(c->enabled(), on) << c->typeName();
        const Tessel::Vector3G p = shadowObject.transform().localPosition();
        EXPECT_FLOAT_EQ(p.x, 1);
        // The local height goes from 2 to the offset of -0.25 in both directions of the switch,
        // while x and z keep their values.
        EXPECT_FLOAT_EQ(p.y, -0.25f);
        EXPECT_FLOAT_EQ(p.z, 3);
    }
    // Passes by returning: a null car must be ignored, not dereferenced.
    game::BoosterManager::ActivatePlayer(nullptr, true);  // nothing to switch
}

}  // namespace
