// The rank list: a row for each of the first ranks with the prize it announces, made from two
// row templates by turns (left for odd ranks, right for even ones). It shows a few rows at a
// time; the page buttons and the mouse wheel move through them.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/race/RankPrizes.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

class UIRankItem;

class RankMan : public engine::Component {
  public:
    static constexpr int TOTAL_PRIZE_ITEM = RankPrizes::TOTAL_PRIZE_ITEM;

    engine::Ref<UIRankItem> rankPrefLeft;   // row template of odd ranks
    engine::Ref<UIRankItem> rankPrefRight;  // row template of even ranks
    engine::Ref<engine::GameObject> rankItemsParent;
    // Icon per prize type, by the type's value.
    std::array<std::string, 4> prizeSprites{};
    // Rank -> car number announced; filled on creation.
    std::map<int, int> CarUnlockData;
    int baseFuel = RankPrizes::kBaseFuel;
    int baseCoin = RankPrizes::kBaseCoin;
    std::vector<engine::Ref<UIRankItem>> rankItems;

    // ---- scrolling (layout) ----
    int visibleRows = 5;
    float rowSpacing = 96;  // canvas units from one row's top to the next
    float firstRowTop = 0;  // of the first row shown, in the parent
    // Moved along its track (top to bottom) as the list scrolls; optional.
    engine::Ref<engine::RectTransform> scrollHandle;

    // Builds the rows again from the templates (the rows made before are removed).
    void FillData();
    // The first row shown; rows before it and past the visible ones are hidden.
    int FirstShownRow() const { return firstShown_; }
    void ScrollTo(int firstRow);
    void ScrollBy(int rows) { ScrollTo(firstShown_ + rows); }
    // One page: the rows shown but one, so a row stays in sight.
    void PageDown() { ScrollBy(pageRows()); }
    void PageUp() { ScrollBy(-pageRows()); }

    void awake() override;
    void start() override;
    void update() override;

  private:
    int pageRows() const { return visibleRows > 1 ? visibleRows - 1 : 1; }

    int firstShown_ = 0;
};

}  // namespace game
