/*
 * Builds one row per rank by cloning two templates, then shows a sliding window over them. awake
 * loads the car unlock table before start calls FillData, which reads it for the prizes and ends
 * in ScrollTo(0). Wheel and paging steps also end in ScrollTo, which clamps the first row,
 * switches rows on or off, positions the visible ones and sizes the handle.
 */
#include "game/ui/RankMan.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIRankItem.h"

namespace game {

void RankMan::awake() {
    CarUnlockData = RankPrizes::DefaultCarUnlocks();
}

void RankMan::start() {
    FillData();
}

void RankMan::FillData() {
    for (const engine::Ref<UIRankItem>& item : rankItems) {
        if (item) engine().destroy(&item->gameObject());
    }
    // Cleared before the templates are checked, so a failed rebuild leaves an empty list rather
    // than refs to destroyed rows.
    rankItems.clear();
    if (!rankPrefLeft || !rankPrefRight || !rankItemsParent) {
        engine::Log::error(
            "[RankMan] the rank list needs both row templates and a parent; "
            "no rows are made");
        return;
    }
    RankPrizes prizes;
    prizes.baseFuel = baseFuel;
    prizes.baseCoin = baseCoin;
    prizes.CarUnlockData = CarUnlockData;
    rankItems.reserve(TOTAL_PRIZE_ITEM);
    for (int i = 0; i < TOTAL_PRIZE_ITEM; ++i) {
        const int rank = i + 1;
        const UIRankItem& pref = i % 2 == 0 ? *rankPrefLeft : *rankPrefRight;
        engine::GameObject& row = engine().instantiate(pref.gameObject(), rankItemsParent.get());
        // No depth for a row of the interface; its layout ignores the third axis.
        row.transform().setLocalScale({1, 1, 0});
        UIRankItem* item = row.getComponent<UIRankItem>();
        const RankPrize prize = prizes.PrizeOf(rank);
        const auto type = static_cast<size_t>(prize.type);
        if (item) {
            // A prize type past the four icons gets an empty sprite name instead of reading
            // outside the array.
            item->SetValues(rank, prize.text, prize.type,
                            type < prizeSprites.size() ? prizeSprites[type] : std::string());
            rankItems.emplace_back(item);
        }
    }
    if (!rankItems.empty() && rankItems.back() && rankItems.back()->linkObject)
        rankItems.back()->linkObject->setActive(false);
    ScrollTo(0);
}

void RankMan::ScrollTo(int firstRow) {
    const int n = static_cast<int>(rankItems.size());
    const int shown = std::max(1, visibleRows);
    // With 20 rows and 5 visible, last is 15, so a request for 18 gives 15 and one for -1 gives 0;
    // a list shorter than the window stays at 0.
    const int last = std::max(0, n - shown);
    firstShown_ = std::clamp(firstRow, 0, last);
    for (int i = 0; i < n; ++i) {
        UIRankItem* item = rankItems[static_cast<size_t>(i)].get();
        if (!item) continue;
        const bool inView = i >= firstShown_ && i < firstShown_ + shown;
        item->gameObject().setActive(inView);
        if (!inView) continue;
        if (auto* rt = item->gameObject().getComponent<engine::RectTransform>())
            rt->anchoredPosition.y = firstRowTop + rowSpacing * static_cast<float>(i - firstShown_);
    }
    if (engine::RectTransform* handle = scrollHandle.get()) {
        // The handle's share of the track is the share of the rows in view.
        const float size = n > 0 ? std::min(1.0f, static_cast<float>(shown) / n) : 1.0f;
        const float at = last > 0 ? static_cast<float>(firstShown_) / last : 0.0f;
        // For 20 rows, 5 visible and first row 6, size is 0.25 and at is 6/15 = 0.4, so the handle
        // spans 0.3 to 0.55; fully scrolled, it reaches 1.
        handle->anchorMin.y = at * (1 - size);
        handle->anchorMax.y = handle->anchorMin.y + size;
    }
}

void RankMan::update() {
    // The wheel turned away from the player scrolls up, one row a notch.
    const float wheel = engine().input().mouseScrollDelta().y;
    if (wheel > 0) ScrollBy(-1);
    if (wheel < 0) ScrollBy(1);
}

}  // namespace game
