/*
 * Shows the map page over a small set of worlds and checks which of them open, what their entries
 * display and what a tap does. World data from GameSetup and the rank, coins and locks of the
 * profile flow into the entries when the page is enabled, so tests set these before ShowPage or
 * ask the page to check again. A tap goes the other way, from the entry's button to the page,
 * which buys the world, opens the store, or selects the world and shows the booster shop. Results
 * are read from the profile, the stored preferences, the entries and the journal j.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/support/PageKit.h"
#include "game/traffic/SpawnManager.h"
#include "game/traffic/SpawnableObjectType.h"
#include "game/ui/MapPage.h"
#include "game/ui/UIWorldItem.h"

using game::UIPages;
using game::UIWorldItem;

namespace {

// Five worlds opening at ranks 0, 3, 5 and 8 and a placeholder, priced 0, 1000, 2000 and 3000
// coins; the map page with an entry per world on the page itself, after a backdrop.
class MapPageTest : public page_kit::PageTest {
  protected:
    MapPageTest() {
        game::GameSetup& setup = game::GameSetup::Instance();
        // A copy, because assign() below replaces the list it comes from. Fields the loop does not
        // set keep world 0's values in all five worlds.
        const game::GameSetup::WorldInfo base = setup.worldInfo[0];
        // The three arrays run side by side: index 3 is the world "Three", opening at level 8 or
        // for 3000 coins.
        const char* names[] = {"Zero", "One", "Two", "Three", UIWorldItem::kPlaceholderName};
        const int levels[] = {0, 3, 5, 8, 9};
        const int prices[] = {0, 1000, 2000, 3000, 0};
        setup.worldInfo.assign(5, base);
        for (int w = 0; w < 5; ++w) {
            setup.worldInfo[w].worldName = names[w];
            setup.worldInfo[w].xpNeededToUnlock = levels[w];
            setup.worldInfo[w].coinsNeededToUnlock = prices[w];
        }
        // Comes after the new world list is in place, so the profile is loaded with these five
        // worlds and not the ones before.
        profile().Load();

        // Takes the first place among the page's children without being an entry, so counting
        // children instead of entries would be off by one.
        make("Backdrop", map);
        mapPage = &map->addComponent<game::MapPage>();
        mapPage->worldItemParent = map;
        mapPage->defaultSprite = "icon_hourglass";
        for (int w = 0; w < 5; ++w)
            entries.push_back(&entry(*map, w));
        // Drops what the set-up itself wrote to the journal.
        j.lines.clear();
    }

    static game::PlayerDataPersistant& profile() { return game::PlayerDataPersistant::Instance(); }

    // Builds the parts of an entry but does not tell it its world: w only goes into the object's
    // name, and the page has to assign the world when it is shown.
    UIWorldItem& entry(engine::GameObject& parent, int w) {
        engine::GameObject& o = make("World" + std::to_string(w), &parent);
        auto& item = o.addComponent<UIWorldItem>();
        item.playBuyBtn = &o.addComponent<engine::Button>();
        item.lockOverlay = &make("Lock", &o);
        item.worldTitle = &make("Title", &o).addComponent<engine::Text>();
        item.worldIcon = &make("Icon", &o).addComponent<engine::Image>();
        // Differs from the page's default sprite, so a test can tell whether the page replaced it.
        item.worldIcon->sprite = "world_coast";
        item.infoText = &make("Info", &o).addComponent<engine::Text>();
        // The level text gets a parent of its own, as the whole badge is hidden and not just the
        // text.
        engine::GameObject& badge = make("Level", &o);
        item.starLevelText = &make("Text", &badge).addComponent<engine::Text>();
        item.priceText = &make("Price", &o).addComponent<engine::Text>();
        item.actionText = &make("Action", &o).addComponent<engine::Text>();
        return item;
    }

    // Opens or closes, as the entry shows it: lock and price shown for a closed world.
    static bool shownOpen(const UIWorldItem& e) {
        // Lock and price must agree. An entry that was updated only in part is neither open nor
        // closed by these two helpers and fails whichever one a test expects.
        return !e.lockOverlay->activeSelf() && !e.priceText->gameObject().activeSelf();
    }
    static bool shownClosed(const UIWorldItem& e) {
        return e.lockOverlay->activeSelf() && e.priceText->gameObject().activeSelf();
    }
    // Goes through the real button, so its connection to the page is tested too. Takes 0 to 4;
    // entries a test adds later are not in this list.
    void tap(int w) { entries[w]->playBuyBtn->Click(); }
    // Gives -1 for a key that was never written, which differs from both 0 for open and 1 for
    // locked.
    int stored(const std::string& key) { return eng().prefs().getInt(key, -1); }

    game::MapPage* mapPage = nullptr;
    std::vector<UIWorldItem*> entries;
};

// Reaching a level is enough: rank 5 opens the worlds of levels 3 and 5, while level 8 stays
// closed.
TEST_F(MapPageTest, RankFiveOpensTheWorldsOfLevelsThreeAndFiveAndWorldZeroKeepsItsLock) {
    profile().SetRank(5);
    // Locked by the profile although free: the map does not look at world 0.
    profile().worldLockStatus[0] = true;
    ui->ShowPage(UIPages::Map);
    EXPECT_TRUE(profile().IsWorldLocked(0));
    EXPECT_FALSE(profile().IsWorldLocked(1));
    EXPECT_FALSE(profile().IsWorldLocked(2));
    EXPECT_TRUE(profile().IsWorldLocked(3));
    // Stored at once.
    EXPECT_EQ(stored("LOT1_LOCKED"), 0);
    EXPECT_EQ(stored("LOT2_LOCKED"), 0);
    // A world that stays closed is written as well; had it been left out, this would read -1.
    EXPECT_EQ(stored("LOT3_LOCKED"), 1);
    EXPECT_TRUE(shownOpen(*entries[1]));
    EXPECT_TRUE(shownOpen(*entries[2]));
    EXPECT_TRUE(shownClosed(*entries[3]));
    EXPECT_EQ(entries[1]->actionText->text, UIWorldItem::kPlayCaption);
    EXPECT_EQ(entries[3]->actionText->text, UIWorldItem::kBuyCaption);
}

TEST_F(MapPageTest, ABelowLevelRankOpensNothingAndTheLevelIsReachedLater) {
    ui->ShowPage(UIPages::Map);
    for (int w = 1; w <= 3; ++w) {
        EXPECT_TRUE(profile().IsWorldLocked(w)) << w;
        EXPECT_TRUE(shownClosed(*entries[w])) << w;
    }
    ui->ShowPage(UIPages::Garage);
    // Makes sure the page is off, so that showing it again enables it anew and the check runs with
    // the new rank.
    map->setActive(false);
    profile().SetRank(8);
    ui->ShowPage(UIPages::Map);
    EXPECT_FALSE(profile().IsWorldLocked(3));
    EXPECT_TRUE(shownOpen(*entries[3]));
}

// Traces world 1 from the set-up to the screen: level 3 and price 1000 appear in the info text and
// again in their own labels.
TEST_F(MapPageTest, EachEntryShowsItsWorld) {
    ui->ShowPage(UIPages::Map);
    const UIWorldItem& one = *entries[1];
    EXPECT_EQ(one.worldId, 1);
    EXPECT_EQ(one.myIndex, 1) << "counted among the entries, not the backdrop";
    EXPECT_EQ(one.worldTitle->text, "One");
    EXPECT_EQ(one.infoText->text, "Unlocks At Level 3, Buy Now for 1000 Coins");
    EXPECT_EQ(one.starLevelText->text, "3");
    EXPECT_EQ(one.priceText->text, "1000");
    EXPECT_TRUE(one.infoText->gameObject().activeSelf());
    EXPECT_TRUE(one.starLevelText->gameObject().parent()->activeSelf());
    EXPECT_EQ(one.worldIcon->sprite, "world_coast") << "a real world keeps the layout's icon";
    EXPECT_TRUE(one.playBuyBtn->interactable);
    EXPECT_TRUE(shownOpen(*entries[0])) << "a free world";
}

// The last world differs from a real one by its name. Its price of 0 would otherwise make it a
// free world that can be tapped.
TEST_F(MapPageTest, ThePlaceholderCannotBeChosen) {
    ui->ShowPage(UIPages::Map);
    const UIWorldItem& soon = *entries[4];
    EXPECT_EQ(soon.worldTitle->text, "Coming Soon!");
    EXPECT_EQ(soon.priceText->text, "$$");
    EXPECT_FALSE(soon.playBuyBtn->interactable);
    EXPECT_FALSE(soon.infoText->gameObject().activeSelf());
    EXPECT_FALSE(soon.starLevelText->gameObject().parent()->activeSelf());
    EXPECT_EQ(soon.worldIcon->sprite, "icon_hourglass");
    // Neither its button nor a call from elsewhere does anything.
    const int coins = profile().Coins();
    j.lines.clear();
    tap(4);
    mapPage->BtnClickedPlayBuy(4);
    EXPECT_TRUE(j.lines.empty());
    EXPECT_EQ(core->CurrentWorld(), 0);
    EXPECT_EQ(profile().Coins(), coins);
    // Its level reached, it stays a placeholder.
    profile().SetRank(9);
    // Asked directly, as the map is already open and showing it is not what is tested here. Rank 9
    // meets the placeholder's level 9.
    mapPage->CheckForWorldUnlocked();
    EXPECT_FALSE(soon.playBuyBtn->interactable);
    EXPECT_EQ(soon.worldIcon->sprite, "icon_hourglass");
}

// The first tap pays, 10000 - 3000 = 7000 coins, and opens the world; only the second selects it.
// Coins and lock are both expected in the preferences right after the purchase, so neither can be
// lost without the other.
TEST_F(MapPageTest, AClosedWorldIsBoughtStoredAndNotPlayedUntilTappedAgain) {
    ui->ShowPage(UIPages::Map);
    j.lines.clear();
    tap(3);
    EXPECT_EQ(profile().Coins(), 7000);
    EXPECT_FALSE(profile().IsWorldLocked(3));
    EXPECT_EQ(stored("_COINS_"), 7000);
    EXPECT_EQ(stored("LOT3_LOCKED"), 0);
    EXPECT_TRUE(shownOpen(*entries[3]));
    EXPECT_EQ(entries[3]->actionText->text, UIWorldItem::kPlayCaption);
    // Buying does not start a race.
    EXPECT_EQ(j.count("page:BuyBooster"), 0u);
    EXPECT_EQ(core->CurrentWorld(), 0);
    EXPECT_FALSE(booster->activeSelf());
    tap(3);
    EXPECT_EQ(core->CurrentWorld(), 3);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"page:BuyBooster"}));
    EXPECT_EQ(profile().Coins(), 7000) << "paid once";
}

TEST_F(MapPageTest, ShortOfCoinsTheStoreOpensAndNothingChanges) {
    // One coin short of the price of 3000, the closest case that must still be refused.
    profile().SetCoins(2999);
    ui->ShowPage(UIPages::Map);
    tap(3);
    EXPECT_EQ(popups->OpenPopup(), game::PopupsMan::kPurchase);
    EXPECT_EQ(profile().Coins(), 2999);
    EXPECT_TRUE(profile().IsWorldLocked(3));
    EXPECT_EQ(stored("_COINS_"), 2999);
    // Anything but open will do: the lock may be stored as 1 or not be stored at all.
    EXPECT_NE(stored("LOT3_LOCKED"), 0);
    EXPECT_TRUE(shownClosed(*entries[3]));
    EXPECT_EQ(core->CurrentWorld(), 0);
}

// Opened by rank and not bought, world 2 is selected by its very first tap.
TEST_F(MapPageTest, AnOpenWorldIsSelectedAndTheBoosterShopShown) {
    profile().SetRank(5);
    ui->ShowPage(UIPages::Map);
    j.lines.clear();
    tap(2);
    EXPECT_EQ(core->CurrentWorld(), 2);
    EXPECT_EQ(ui->currPage, UIPages::BuyBooster);
    EXPECT_TRUE(booster->activeSelf());
    EXPECT_TRUE(map->activeSelf()) << "the shop opens over the map";
    EXPECT_EQ(j.lines, (std::vector<std::string>{"page:BuyBooster"}));
}

TEST_F(MapPageTest, AFreeWorldLockedInTheProfileShowsOpenAndItsFirstTapOnlyOpensIt) {
    // Made free only after the constructor loaded the profile, so the lock set there remains
    // although the price is now 0.
    game::GameSetup::Instance().worldInfo[3].coinsNeededToUnlock = 0;
    ui->ShowPage(UIPages::Map);
    EXPECT_TRUE(profile().IsWorldLocked(3));
    EXPECT_TRUE(shownOpen(*entries[3]));
    j.lines.clear();
    // Takes the buying path with a price of 0, which clears the lock and leaves the 10000 coins
    // alone.
    tap(3);
    EXPECT_FALSE(profile().IsWorldLocked(3));
    EXPECT_EQ(profile().Coins(), 10000);
    EXPECT_TRUE(j.lines.empty()) << "no race yet";
    tap(3);
    EXPECT_EQ(core->CurrentWorld(), 3);
}

TEST_F(MapPageTest, OpeningTheMapReturnsWhatTheLastRaceLeftOnTheRoadToItsPools) {
    auto& spawner = make("Spawner").addComponent<game::SpawnManager>();
    const std::pair<const char*, game::ObjectType> leftOver[] = {
        {"LeftOverCar", game::ObjectType::TrafficVehicle},
        {"LeftOverCoin", game::ObjectType::BonusCoin},
        {"LeftOverGate", game::ObjectType::Checkpoint},
    };
    for (const auto& [name, type] : leftOver) {
        engine::GameObject& o = make(name);
        o.addComponent<game::SpawnableObjectType>().type = type;
        spawner.opponents.emplace_back(&o);
    }
    // Listed like the others but destroyed before the map opens. It still counts among the 4
    // opponents, yet only three objects may be returned, so the page has to pass over it.
    engine::GameObject& gone = make("DestroyedMeanwhile");
    spawner.opponents.emplace_back(&gone);
    eng().destroy(&gone);
    frame();
    ASSERT_EQ(spawner.ActiveOpponents().size(), 4u);

    ui->ShowPage(UIPages::Map);
    EXPECT_TRUE(spawner.ActiveOpponents().empty());
    // Only emptying the list left them taken from their pools, and the pools grew every run.
    const std::vector<std::pair<std::string, game::ObjectType>> expected = {
        {"LeftOverGate", game::ObjectType::Checkpoint},
        {"LeftOverCoin", game::ObjectType::BonusCoin},
        {"LeftOverCar", game::ObjectType::TrafficVehicle},
    };
    // The list is emptied from its end, so the gate, added last, comes back first. Each object
    // goes back under its own type.
    EXPECT_EQ(pools->returned, expected);
}

TEST_F(MapPageTest, WithFewerEntriesThanWorldsTheRestAreSkippedAndSaidOnce) {
    engine::GameObject& page = make("SmallMap");
    // Kept inactive while it is built, so that the page first looks for entries when both are
    // there.
    page.setActive(false);
    auto& small = page.addComponent<game::MapPage>();
    small.worldItemParent = &page;
    entry(page, 0);
    UIWorldItem& last = entry(page, 1);
    profile().SetRank(9);
    engine::LogCapture log;
    // Enables the page twice, to show that the warning is given once and not on each opening.
    page.setActive(true);
    page.setActive(false);
    page.setActive(true);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "2 world entries for 5 worlds"), 1u);
    EXPECT_EQ(small.worldItemList.size(), 2u);
    EXPECT_TRUE(shownOpen(last));
    // The worlds past the entries are still opened and can be bought.
    EXPECT_FALSE(profile().IsWorldLocked(3));
    // Rank 9 has opened all worlds, so the rank is lowered and the lock put back by hand to have
    // something to buy. World 2 costs 2000, which leaves 8000 of the 10000 coins.
    profile().SetRank(1);
    profile().worldLockStatus[2] = true;
    // World 2 has no entry here, as the list only has indexes 0 and 1. Buying must work without an
    // entry to update.
    small.BtnClickedPlayBuy(2);
    EXPECT_FALSE(profile().IsWorldLocked(2));
    EXPECT_EQ(profile().Coins(), 8000);
}

// Index 5 is one past the last world. The entry is hidden but stays in the list, which therefore
// counts six.
TEST_F(MapPageTest, AnEntryPastTheWorldsIsHidden) {
    UIWorldItem& extra = entry(*map, 5);
    ui->ShowPage(UIPages::Map);
    EXPECT_FALSE(extra.gameObject().activeSelf());
    EXPECT_EQ(mapPage->worldItemList.size(), 6u);
    // Nothing acts on a world that does not exist.
    engine::LogCapture log;
    // One index past the end and one below the start; each is turned down with its own warning.
    mapPage->BtnClickedPlayBuy(5);
    mapPage->BtnClickedPlayBuy(-1);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "no world"), 2u);
    EXPECT_EQ(core->CurrentWorld(), 0);
}

}  // namespace
