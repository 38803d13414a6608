/*
 * Checks the rank list, in which a RankMan turns two row templates and the worlds of the game
 * setup into 25 rows, one for each rank, with the prize that rank brings. The fixture builds the
 * popup closed, so a test can change the RankMan's fields first; open() then activates the popup
 * and runs a frame, and after that row() can be used. The GameSetup instance is shared state, so
 * the destructor puts a default one back. Later tests cover layout, paging, the scroll handle,
 * refilling and a missing template.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/base/GameSetup.h"
#include "game/ui/RankMan.h"
#include "game/ui/UIRankItem.h"
#include "support/EngineFixture.h"
#include "support/NamedCase.h"

using game::RankMan;
using game::UIRankItem;
using PrizeType = UIRankItem::PrizeType;

namespace {

// The rank list on a canvas, with two row templates (a rank label, a prize label, an icon and
// a link each) and three worlds: world 0 at rank 3, world 1 at rank 7, world 2 at rank 12.
class RankManTest : public testing_support::EngineTest {
  protected:
    RankManTest() {
        game::GameSetup setup;
        setup.worldInfo.resize(3);
        const char* names[] = {"Start", "Harbour", "Canyon"};
        const int levels[] = {3, 7, 12};
        for (int w = 0; w < 3; ++w) {
            setup.worldInfo[w].worldName = names[w];
            setup.worldInfo[w].xpNeededToUnlock = levels[w];
        }
        game::GameSetup::SetInstance(setup);

        engine::GameObject& canvas = make("Canvas");
        canvas.addComponent<engine::Canvas>();
        popup = &make("Ranks", &canvas);
        popup->addComponent<engine::RectTransform>().stretch();
        // Closed before the RankMan is added below, so that it does not start until its templates,
        // parent and sprites are set.
        popup->setActive(false);
        list = &make("List", popup);
        list->addComponent<engine::RectTransform>().stretch();
        ranks = &popup->addComponent<RankMan>();
        ranks->rankPrefLeft = &rowTemplate("RowLeft");
        ranks->rankPrefRight = &rowTemplate("RowRight");
        ranks->rankItemsParent = list;
        ranks->prizeSprites = {"icon_fuel", "icon_coin", "icon_globe", "icon_car"};
    }
    ~RankManTest() override { game::GameSetup::SetInstance(game::GameSetup{}); }

    UIRankItem& rowTemplate(const char* name) {
        engine::GameObject& t = eng().createTemplate(name);
        t.addComponent<engine::RectTransform>().place({0.5f, 0}, {0, 0}, {600, 80}, {0.5f, 0});
        auto& item = t.addComponent<UIRankItem>();
        const auto child = [&](const char* n) -> engine::GameObject& {
            engine::GameObject& o = eng().createObject(n, &t);
            // Insets of 10 on all four sides leave 600 - 20 = 580 by 80 - 20 = 60 for a child, the
            // size the layout test expects of the prize label.
            o.addComponent<engine::RectTransform>().stretch(10, 10, 10, 10);
            return o;
        };
        item.rankNo = &child("Rank").addComponent<engine::Text>();
        item.rankPrizeDesc = &child("Prize").addComponent<engine::Text>();
        item.prizeIcon = &child("Icon").addComponent<engine::Image>();
        item.linkObject = &child("Link");
        return item;
    }
    // Opens the list: its rows are made before its first frame.
    void open() {
        popup->setActive(true);
        frame();
    }
    // Ranks count from 1 and rankItems from 0, so rank 25 is at index 24. There is no range check:
    // call it after the rows are made.
    UIRankItem& row(int rank) { return *ranks->rankItems[static_cast<size_t>(rank - 1)]; }

    engine::GameObject* popup = nullptr;
    engine::GameObject* list = nullptr;
    RankMan* ranks = nullptr;
};

// Odd ranks come from the left template and even ones from the right. A row keeps its template's
// name, which is how the loop tells them apart.
TEST_F(RankManTest, TwentyFiveRowsFromTheTemplatesByTurns) {
    open();
    ASSERT_EQ(ranks->rankItems.size(), 25u);
    EXPECT_EQ(list->childCount(), 25u);
    for (int r = 1; r <= 25; ++r) {
        UIRankItem& item = row(r);
        EXPECT_EQ(item.gameObject().parent(), list);
        EXPECT_EQ(item.gameObject().name(), r % 2 ? "RowLeft" : "RowRight") << r;
        EXPECT_EQ(item.rankNo->text, std::to_string(r));
        EXPECT_EQ(item.linkObject->activeSelf(), r != 25) << r;
    }
    // The templates stay as they were.
    EXPECT_EQ(ranks->rankPrefLeft->rankNo->text, "");
}

struct PrizeCase {
    const char* name;
    int rank;
    PrizeType type;
    const char* text;
    const char* icon;
};

class RankManPrizes : public RankManTest, public testing::WithParamInterface<PrizeCase> {};

TEST_P(RankManPrizes, EachRowAnnouncesItsRanksPrize) {
    open();
    const PrizeCase& c = GetParam();
    UIRankItem& item = row(c.rank);
    EXPECT_EQ(item.prizeType, c.type);
    EXPECT_EQ(item.rankPrizeDesc->text, c.text);
    EXPECT_EQ(item.prizeIcon->sprite, c.icon);
}

// The world cases follow the fixture's unlock levels, 7 for Harbour and 12 for Canyon, while rank
// 3, the level of world 0, falls through to fuel. The fuel amounts fit 20 for each odd rank so
// far: rank 3 is the second and gives 40, rank 25 the thirteenth and gives 13 * 20 = 260.
INSTANTIATE_TEST_SUITE_P(
    Ranks, RankManPrizes,
    testing::Values(
        PrizeCase{"FirstFuel", 1, PrizeType::Fuel, "You'll Get 20 Fuel", "icon_fuel"},
        PrizeCase{"SecondCoins", 2, PrizeType::Coin, "You'll Get 300 Coins", "icon_coin"},
        // World 0 is open from the start and never announced.
        PrizeCase{"WorldZeroNotAnnounced", 3, PrizeType::Fuel, "You'll Get 40 Fuel", "icon_fuel"},
        PrizeCase{"WorldAheadOfCar", 7, PrizeType::WorldUnlock, "Harbour will unlock",
                  "icon_globe"},
        PrizeCase{"Car", 11, PrizeType::CarUnlock, "Car 4 will unlock", "icon_car"},
        PrizeCase{"SecondWorld", 12, PrizeType::WorldUnlock, "Canyon will unlock", "icon_globe"},
        PrizeCase{"LastCar", 23, PrizeType::CarUnlock, "Car 7 will unlock", "icon_car"},
        PrizeCase{"LastFuel", 25, PrizeType::Fuel, "You'll Get 260 Fuel", "icon_fuel"}),
    testing_support::CaseName{});

// Takes the two steps of open() apart to change a table between them. Rank 2 gives 300 coins by
// default and car 9 here, so its prize must not be settled when the popup is activated.
TEST_F(RankManTest, TheTablesOfTheListAreItsOwn) {
    ranks->baseCoin = 1000;
    popup->setActive(true);
    ranks->CarUnlockData[2] = 9;  // after creation, before the first frame
    frame();
    EXPECT_EQ(row(2).rankPrizeDesc->text, "Car 9 will unlock");
    EXPECT_EQ(row(4).rankPrizeDesc->text, "You'll Get 1300 Coins");
}

// The rows get a z scale of 0. A layout that divided by it would give infinite or NaN positions,
// so the test reads labels inside the rows, where such values would arrive.
TEST_F(RankManTest, RowsHaveNoDepthAndStillLayOut) {
    open();
    for (int r : {1, 2, 25}) {
        engine::GameObject& o = row(r).gameObject();
        const auto s = o.transform().localScale();
        EXPECT_EQ(s.x, 1);
        EXPECT_EQ(s.y, 1);
        EXPECT_EQ(s.z, 0);
        const auto p = row(r).rankNo->gameObject().transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    const engine::UiRect text =
        row(1).rankPrizeDesc->gameObject().getComponent<engine::RectTransform>()->canvasRect();
    EXPECT_TRUE(std::isfinite(text.x) && std::isfinite(text.y));
    EXPECT_FLOAT_EQ(text.width, 580);
    EXPECT_FLOAT_EQ(text.height, 60);
}

// A page moves by four of the five rows in view, so one row stays: 1 to 5 becomes 5 to 9.
TEST_F(RankManTest, FiveRowsAreInViewAndPagingMovesThem) {
    ranks->rowSpacing = 100;
    open();
    auto inView = [this] {
        std::vector<int> shown;
        for (int r = 1; r <= 25; ++r) {
            if (row(r).gameObject().activeSelf()) shown.push_back(r);
        }
        return shown;
    };
    EXPECT_EQ(inView(), (std::vector<int>{1, 2, 3, 4, 5}));
    ranks->PageDown();
    EXPECT_EQ(inView(), (std::vector<int>{5, 6, 7, 8, 9}));
    // Positions count from the first row in view: with a spacing of 100, row 5 stands at 0 and row
    // 7 at 2 * 100 = 200.
    EXPECT_FLOAT_EQ(row(5).gameObject().getComponent<engine::RectTransform>()->anchoredPosition.y,
                    0);
    EXPECT_FLOAT_EQ(row(7).gameObject().getComponent<engine::RectTransform>()->anchoredPosition.y,
                    200);
    // ScrollTo takes a 0-based first row and clamps it to 0..20, as 25 - 5 = 20 is the last start
    // that fills the view. A page up from there gives 20 - 4 = 16.
    ranks->ScrollTo(100);
    EXPECT_EQ(ranks->FirstShownRow(), 20);
    EXPECT_EQ(inView(), (std::vector<int>{21, 22, 23, 24, 25}));
    ranks->PageUp();
    EXPECT_EQ(ranks->FirstShownRow(), 16);
    ranks->ScrollTo(-3);
    EXPECT_EQ(ranks->FirstShownRow(), 0);
}

// The anchors carry both values: the height is 5 / 25 = 0.2 and the lower edge is the first row /
// 25, so row 20 gives 0.8.
TEST_F(RankManTest, TheScrollHandleShowsTheShareAndThePlaceOfTheRowsInView) {
    engine::GameObject& track = make("Track", popup);
    track.addComponent<engine::RectTransform>();
    engine::GameObject& handle = make("Handle", &track);
    ranks->scrollHandle = &handle.addComponent<engine::RectTransform>();
    open();
    EXPECT_FLOAT_EQ(ranks->scrollHandle->anchorMin.y, 0);
    EXPECT_FLOAT_EQ(ranks->scrollHandle->anchorMax.y, 0.2f);
    ranks->ScrollTo(20);
    EXPECT_FLOAT_EQ(ranks->scrollHandle->anchorMin.y, 0.8f);
    EXPECT_FLOAT_EQ(ranks->scrollHandle->anchorMax.y, 1);
}

// Both counts matter: rankItems could be right while the old row objects still hang under the
// list, which would make 50 children.
TEST_F(RankManTest, FillingAgainReplacesTheRows) {
    open();
    ranks->FillData();
    frame();
    EXPECT_EQ(ranks->rankItems.size(), 25u);
    EXPECT_EQ(list->childCount(), 25u);
}

// One missing template is enough to make no rows at all, and the error comes once, not once for
// each row.
TEST_F(RankManTest, WithoutATemplateNoRowIsMade) {
    ranks->rankPrefRight = nullptr;
    engine::LogCapture log;
    open();
    EXPECT_TRUE(ranks->rankItems.empty());
    EXPECT_EQ(log.count(engine::LogLevel::Error, "row templates"), 1u);
}

}  // namespace
