// The shipped booster shop in the real main scene: five booster buttons in type order with
// every part the shop drives, the shipped prices on them, and a booster bought while the world
// loads reaching the run.
#include <gtest/gtest.h>

#include <string>

#include "content/Catalogue.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/base/GameSetup.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/support/MainSceneTest.h"
#include "game/ui/Booster.h"
#include "game/ui/BoosterManager.h"
#include "game/ui/UIManager.h"

namespace {

class BoosterLayoutTest : public testing_support::MainSceneTest {
  protected:
    BoosterLayoutTest() {
        loadMain();
        // A missing page or component leaves the shop null instead of crashing the fixture, so
        // each test first asserts that it is there.
        engine::GameObject* page = ui ? ui->getBoosterPage.get() : nullptr;
        shop = page ? page->getComponent<game::BoosterManager>() : nullptr;
    }

    game::BoosterManager* shop = nullptr;
};

TEST_F(BoosterLayoutTest, FiveBoosterButtonsInTypeOrderWithEveryPart) {
    ASSERT_TRUE(shop);
    engine::GameObject* row = at("MenuCanvas/BoosterPage/bg/AllBoosters");
    ASSERT_TRUE(row);
    // The position in this list is the booster's type. The next test relies on it when it uses
    // index 3 for double coins in the buttons, prices and sprites alike.
    const char* names[] = {"Nitro", "Shield", "StartMagnet", "DoubleCoins", "DoubleExp"};
    ASSERT_EQ(row->childCount(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        engine::GameObject* o = row->child(i);
        EXPECT_EQ(o->name(), names[i]);
        auto* b = o->getComponent<game::Booster>();
        ASSERT_TRUE(b) << names[i];
        // The shop fills or toggles these parts at run time, so a missing link in the layout is
        // reported with the booster's name.
        EXPECT_TRUE(b->infoBuyBtn && b->ButtonPriceTf && b->iconImage && b->purchasedImg &&
                    b->buyBtn)
            << names[i];
    }
    EXPECT_EQ(shop->boosterSp.size(), 5u);
    EXPECT_TRUE(shop->boosterInfoTitleText && shop->boosterInfoDescText);
    engine::GameObject* play = at("MenuCanvas/BoosterPage/Play");
    ASSERT_TRUE(play);
    // Compares the component itself, so a link to some other button would fail even if that one
    // worked.
    EXPECT_EQ(shop->PlayButton.get(), play->getComponent<engine::Button>());
}

TEST_F(BoosterLayoutTest, ABoosterBoughtWhileTheWorldLoadsServesTheRun) {
    ASSERT_TRUE(shop);
    game::GamePlay* gp = game::GamePlay::Existing();
    game::GameCore* core = game::GameCore::Existing();
    ASSERT_TRUE(gp && core && game::GameSetup::Instance().WorldCount() > 1);
    game::PlayerDataPersistant& profile = game::PlayerDataPersistant::Instance();
    profile.SetCoins(1000);
    // A second world is chosen so that opening the shop starts a load; the assertion above makes
    // sure there is one.
    core->SetCurrentWorld(1);
    ui->ShowPage(game::UIPages::BuyBooster);
    ASSERT_TRUE(gp->IsLoadingLevel());
    // While the world loads, Play is locked but buying is not: the purchase below goes through
    // before the load is done.
    EXPECT_FALSE(shop->PlayButton->interactable);
    const auto& prices = game::GameSetup::Instance().boostersPrices;
    game::Booster& coins = *shop->boosters.at(3);
    EXPECT_EQ(coins.ButtonPriceTf->text, std::to_string(prices[3]));
    EXPECT_EQ(coins.iconImage->sprite, shop->boosterSp[3]);
    coins.infoBuyBtn->Click();
    // The price comes off at the click, with no frame in between, so 1000 coins must be enough to
    // cover it.
    EXPECT_EQ(profile.Coins(), 1000 - prices[3]);
    EXPECT_TRUE(coins.purchasedImg->activeSelf());
    EXPECT_EQ(shop->boosterInfoTitleText->text, "Double Coins");
    // At most ten seconds at 60 frames each. The assertion after the loop tells a finished load
    // from one that ran out of time.
    for (int i = 0; i < 600 && !shop->ReadyToPlay(); ++i)
        frame();
    ASSERT_TRUE(shop->PlayButton->interactable);
    EXPECT_FALSE(ui->IsHudActive()) << "the shop waits for Play";
    shop->PlayButton->Click();
    ASSERT_TRUE(ui->IsHudActive());
    // The doubled multiplier shows that a purchase made during the load reached the run. Starting
    // it also used the booster up, so it is no longer equipped.
    EXPECT_EQ(gp->MoneyMultiplier(), 2);
    EXPECT_FALSE(coins.equipped);
}

}  // namespace
