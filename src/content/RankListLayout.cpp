// The rank list, a popup of the popup holder: the first ranks and the prize of each, five rows
// in view, with page buttons and a scroll marker. Its rows are made from two templates (the
// badge on the left for odd ranks, on the right for even ones), each joined to the next.
#include "content/InterfacePages.h"
#include "content/UiKit.h"
#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/PopupsMan.h"
#include "game/ui/RankMan.h"
#include "game/ui/UIRankItem.h"

namespace content::ui {

using engine::GameObject;
using game::PopupsMan;

namespace {

constexpr engine::UiVec kRowSize{800, 80};
constexpr float kRowSpacing = 96;
constexpr int kRowsInView = 5;

// A row template: badge with the rank, the prize's icon and its text, and the link down to the
// next row.
game::UIRankItem& rowTemplate(engine::Engine& engine, const char* name, bool badgeLeft) {
    if (GameObject* made = engine.findTemplate(name)) {
        if (auto* item = made->getComponent<game::UIRankItem>()) return *item;
    }
    GameObject& t = engine.createTemplate(name);
    t.addComponent<engine::RectTransform>().place({0.5f, 0}, {0, 0}, kRowSize, {0.5f, 0});
    auto& item = t.addComponent<game::UIRankItem>();
    const float side = badgeLeft ? 0.0f : 1.0f;
    const float inward = badgeLeft ? 1.0f : -1.0f;
    const float badgeX = 44 * inward;
    // Down the gap to the next row.
    engine::Image& link =
        panel(t, "Link", {{0.5f, 1}, {0, 0}, {8, kRowSpacing - kRowSize.y}, {0.5f, 0}},
              colors::kTrack, 4);
    item.linkObject = &link.gameObject();
    engine::Image& card =
        panel(t, "Card", {{0.5f, 0.5f}, {0, 0}, kRowSize}, colors::kPanelLight, 18);
    GameObject& c = card.gameObject();
    engine::Image& badge = icon(c, "Badge", {{side, 0.5f}, {badgeX, 0}, {64, 64}, {0.5f, 0.5f}},
                                "round", colors::kAmber);
    item.rankNo =
        &label(badge.gameObject(), "Rank", {{0.5f, 0.5f}, {0, 0}, {60, 50}}, "", 30, colors::kInk);
    item.prizeIcon =
        &icon(c, "PrizeIcon", {{side, 0.5f}, {130 * inward, 0}, {52, 52}, {0.5f, 0.5f}}, "",
              colors::kCyan);
    const engine::Text::Align align =
        badgeLeft ? engine::Text::Align::Left : engine::Text::Align::Right;
    item.rankPrizeDesc =
        &label(c, "Prize", {{side, 0.5f}, {180 * inward, 0}, {580, 50}, {side, 0.5f}}, "", 30,
               colors::kWhite, align);
    item.rankPrizeDesc->bestFit = true;
    return item;
}

}  // namespace

void buildRankList(GameObject& holder, PopupsMan& pm) {
    GameObject& p = popupOf(holder, "Ranks");
    GameObject& c = popupCard(p, {960, 660}, "RANKS", pm);
    label(c, "Note", {{0.5f, 0}, {0, 104}, {860, 30}},
          "Climb the ranks: coins, cars and worlds await", 24, colors::kMuted);
    auto& ranks = p.addComponent<game::RankMan>();
    engine::Engine& engine = holder.engine();
    ranks.rankPrefLeft = &rowTemplate(engine, "RankRowLeft", true);
    ranks.rankPrefRight = &rowTemplate(engine, "RankRowRight", false);
    ranks.prizeSprites = {"icon_fuel", "icon_coin", "icon_globe", "icon_car"};
    ranks.visibleRows = kRowsInView;
    ranks.rowSpacing = kRowSpacing;
    ranks.rankItemsParent = &group(
        c, "List", {{0, 0}, {30, 140}, {kRowSize.x + 20, kRowSpacing * kRowsInView}, {0, 0}});
    // Paging at the right, the marker between the two buttons.
    ButtonStyle arrow = secondary();
    arrow.sprite = "icon_up";
    button(
        c, "PageUp", {{1, 0}, {-26, 150}, {72, 72}, {1, 0}}, "", [&ranks] { ranks.PageUp(); },
        arrow);
    arrow.sprite = "icon_down";
    button(
        c, "PageDown", {{1, 1}, {-26, -40}, {72, 72}, {1, 1}}, "", [&ranks] { ranks.PageDown(); },
        arrow);
    engine::Image& track =
        panel(c, "Track", {{1, 0}, {-57, 236}, {10, 300}, {0.5f, 0}}, colors::kTrack, 5);
    engine::Image& handle =
        panel(track.gameObject(), "Handle", {{0.5f, 0}, {0, 0}, {10, 60}}, colors::kAmber, 5);
    auto* handleRect = handle.gameObject().getComponent<engine::RectTransform>();
    handleRect->stretch();
    ranks.scrollHandle = handleRect;
    pm.popups.emplace_back(&p);
}

}  // namespace content::ui
