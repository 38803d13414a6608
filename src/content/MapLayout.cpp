// The world map: a card per world of the configuration, side by side (two rows past four),
// each card its world's button: icon, name, level badge, the unlock conditions, the price and
// a lock while closed.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "content/InterfacePages.h"
#include "content/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSprites.h"
#include "game/base/GameSetup.h"
#include "game/ui/MapPage.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWorldItem.h"

namespace content::ui {

using engine::GameObject;
using game::UIManager;

namespace {

bool mentions(std::string_view text, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words) {
        if (text.find(w) != std::string_view::npos) return true;
    }
    return false;
}

// The configuration's icon when it names one of ours; otherwise the drawn theme that its sky
// or name suggests, else the themes in turn.
std::string worldIconOf(const game::GameSetup::WorldInfo& w, int index) {
    if (engine::spriteNamed(w.worldIcon) != engine::UiSprite::None) return w.worldIcon;
    const std::string hint = w.skyboxMat + " " + w.worldName;
    if (mentions(hint, {"Coast", "Sea", "Beach", "Ocean"})) return "world_coast";
    if (mentions(hint, {"Desert", "Sand", "Dune"})) return "world_desert";
    if (mentions(hint, {"Snow", "Mountain", "Alp", "Pass"})) return "world_mountain";
    if (mentions(hint, {"Night", "City", "Town"})) return "world_city";
    static constexpr std::array<const char*, 4> kThemes = {"world_coast", "world_desert",
                                                           "world_mountain", "world_city"};
    return kThemes[static_cast<size_t>(index) % kThemes.size()];
}

struct CardSize {
    engine::UiVec size;
    bool tall;  // one row: room for the unlock conditions
};

// The card of world `index`: its button, and the entry that fills it.
void worldCard(GameObject& page, int index, const game::GameSetup::WorldInfo& w, engine::UiVec at,
               const CardSize& card) {
    ButtonStyle s = secondary();
    s.radius = 24;
    engine::Button& b = button(page, "World" + std::to_string(index), {{0.5f, 0.5f}, at, card.size},
                               "", nullptr, s);
    GameObject& o = b.gameObject();
    auto& item = o.addComponent<game::UIWorldItem>();
    item.playBuyBtn = &b;
    const float w0 = card.size.x;
    const float iconSide = card.tall ? 150 : 84;
    const float iconAt = card.tall ? 26 : 14;
    item.worldIcon = &icon(o, "Icon", {{0.5f, 0}, {0, iconAt}, {iconSide, iconSide}, {0.5f, 0}},
                           worldIconOf(w, index), colors::kCyan);
    // The lock lies over the icon while the world is closed.
    engine::Image& lock = panel(
        o, "Lock", {{0.5f, 0}, {0, iconAt}, {iconSide, iconSide}, {0.5f, 0}}, {0, 0, 0, 0.55f}, 16);
    icon(lock.gameObject(), "LockIcon", {{0.5f, 0.5f}, {0, 0}, {iconSide * 0.5f, iconSide * 0.5f}},
         "icon_lock", colors::kWhite);
    item.lockOverlay = &lock.gameObject();
    const float titleAt = iconAt + iconSide + 8;
    item.worldTitle = &label(o, "Title", {{0.5f, 0}, {0, titleAt}, {w0 - 24, 44}, {0.5f, 0}},
                             w.worldName, card.tall ? 32 : 26);
    item.worldTitle->bestFit = true;
    // The level badge: a star and the rank that opens the world.
    engine::Image& badge =
        panel(o, "Level", {{0, 0}, {12, 12}, {86, 44}, {0, 0}}, colors::kPanel, 22);
    icon(badge.gameObject(), "Star", {{0, 0.5f}, {22, 0}, {28, 28}, {0.5f, 0.5f}}, "icon_star",
         colors::kAmber);
    item.starLevelText =
        &label(badge.gameObject(), "Text", {{0, 0.5f}, {40, 0}, {40, 40}, {0, 0.5f}}, "", 26,
               colors::kWhite, engine::Text::Align::Left);
    if (card.tall) {
        item.infoText = &label(o, "Info", {{0.5f, 0}, {0, titleAt + 48}, {w0 - 28, 30}, {0.5f, 0}},
                               "", 20, colors::kMuted);
        item.infoText->bestFit = true;
    }
    // The price with its coin; both go once the world is open.
    engine::Text& price =
        label(o, "Price", {{0.5f, 1}, {22, -70}, {w0 - 80, 40}, {0.5f, 1}}, "", 30, colors::kAmber);
    icon(price.gameObject(), "CoinIcon", {{0, 0.5f}, {6, 0}, {32, 32}, {0, 0.5f}}, "icon_coin",
         colors::kAmber);
    item.priceText = &price;
    item.actionText = &label(o, "Action", {{0.5f, 1}, {0, -16}, {w0 - 40, 46}, {0.5f, 1}}, "", 32,
                             colors::kWhite);
}

}  // namespace

void buildMapPage(GameObject& canvas, UIManager& ui) {
    // Nearly opaque: the game-mode page stays open below it.
    GameObject& p = menuPage(canvas, "MapPage", false);
    backdrop(p, {0.03f, 0.04f, 0.07f, 0.96f});
    auto& map = p.addComponent<game::MapPage>();
    ui.mapPage = &p;
    // The entries lie on the page itself, so each card's button is MapPage/World<i>.
    map.worldItemParent = &p;
    map.defaultSprite = "icon_hourglass";
    pageTitle(p, "CHOOSE A WORLD", "Reach a world's level to open it, or buy it now");
    const auto& worlds = game::GameSetup::Instance().worldInfo;
    const int n = static_cast<int>(worlds.size());
    const int rows = n > 4 ? 2 : 1;
    const int perRow = std::max(1, (n + rows - 1) / rows);
    const float gap = 20;
    const float width = std::min(
        290.0f, (1200.0f - gap * static_cast<float>(perRow - 1)) / static_cast<float>(perRow));
    const CardSize card{{width, rows == 1 ? 420.0f : 250.0f}, rows == 1};
    for (int i = 0; i < n; ++i) {
        const int col = i % perRow, row = i / perRow;
        const int inRow = std::min(perRow, n - row * perRow);
        const float x =
            (static_cast<float>(col) - static_cast<float>(inRow - 1) * 0.5f) * (width + gap);
        const float y =
            rows == 1 ? 40.0f : (static_cast<float>(row) - 0.5f) * (card.size.y + gap) + 50;
        worldCard(p, i, worlds[static_cast<size_t>(i)], {x, y}, card);
    }
    backArrow(p);
    coinsPill(p, ui);
}

}  // namespace content::ui
