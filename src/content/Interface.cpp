/*
 * Builds the interface once, under a root that already carries its page manager. Links and shared
 * components go in first, because the builders receive the manager and widgets may search upwards
 * for the mission manager. The HUD, menu and popup canvases follow, and the banner triggers come
 * last, when the builders have filled in the manager's pages. The small helpers after it are
 * shared by the page builders, which register their widgets with the same manager.
 */
#include "content/Interface.h"

#include <utility>

#include "content/Adverts.h"
#include "content/InterfacePages.h"
#include "content/UiKit.h"
#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiEventSystem.h"
#include "game/base/GameSetup.h"
#include "game/race/DataForUI.h"
#include "game/race/MissionMan.h"
#include "game/ui/ScreenNeverSleep.h"
#include "game/ui/UIManager.h"

namespace content {

namespace {

engine::GameObject& canvas(engine::GameObject& root, const char* name, int order, bool nav) {
    engine::GameObject& o = root.engine().createObject(name, &root);
    auto& c = o.addComponent<engine::Canvas>();
    c.sortingOrder = order;
    c.navigable = nav;
    return o;
}

}  // namespace

void buildInterface(engine::GameObject& uiRoot) {
    auto* ui = uiRoot.getComponent<game::UIManager>();
    // Without a page manager nothing is built or added, as every builder below needs one to fill
    // in.
    if (!ui) return;
    const game::GameSetup& setup = game::GameSetup::Instance();
    ui->rateUsUrl = setup.links.rateUs;
    ui->moreGamesUrl = setup.links.moreGames;
    ui->privacyPolicyUrl = setup.links.privacyPolicy;
    ui->data4UI = uiRoot.getComponent<game::DataForUI>();
    uiRoot.addComponent<engine::UiEventSystem>();
    // Must be on the root before the canvases are built: missionsAbove finds it there by climbing
    // the parents.
    uiRoot.addComponent<game::MissionMan>();
    uiRoot.addComponent<game::ScreenNeverSleep>();

    // The HUD under the menus' popups; its controls take no keyboard focus (the arrows steer).
    ui::buildHud(canvas(uiRoot, "HudCanvas", 0, false), *ui);
    ui::buildMenuPages(canvas(uiRoot, "MenuCanvas", 1, true), *ui);
    ui::buildPopups(canvas(uiRoot, "PopupCanvas", 30, true), *ui);
    ui::placeBannerTriggers(*ui);
}

namespace ui {

void coinsPill(engine::GameObject& page, game::UIManager& ui) {
    engine::Image& pill =
        panel(page, "Coins", {{1, 0}, {-24, 22}, {250, 64}, {1, 0}}, colors::kPanel, 32);
    icon(pill.gameObject(), "CoinIcon", {{0, 0.5f}, {36, 0}, {40, 40}, {0.5f, 0.5f}}, "icon_coin",
         colors::kAmber);
    engine::Text& coins =
        label(pill.gameObject(), "Count", {{0, 0.5f}, {66, 0}, {170, 56}, {0, 0.5f}}, "0", 34,
              colors::kWhite, engine::Text::Align::Right);
    // Each call adds one more entry, so every page with a pill has its own counter in the list.
    ui.coinCountText.emplace_back(&coins);
}

void backArrow(engine::GameObject& page, std::function<void()> onClick) {
    ButtonStyle style = secondary();
    style.sprite = "icon_back";
    // An empty function means plain "back". The manager is looked up at the click, not while the
    // page is built.
    if (!onClick) {
        onClick = [] {
            if (auto* m = game::UIManager::Existing()) m->OnBack();
        };
    }
    button(page, "Back", {{0, 0}, {24, 22}, {84, 64}, {0, 0}}, "", std::move(onClick), style);
}

game::MissionMan* missionsAbove(engine::GameObject& widget) {
    // The search starts at the widget itself and the nearest match wins; null means none up to the
    // top.
    for (engine::GameObject* o = &widget; o; o = o->parent()) {
        if (auto* m = o->getComponent<game::MissionMan>()) return m;
    }
    return nullptr;
}

void pageTitle(engine::GameObject& page, const char* title, const char* subtitle) {
    label(page, "Title", {{0.5f, 0}, {0, 34}, {900, 80}, {0.5f, 0}}, title, 60, colors::kWhite);
    if (subtitle) {
        label(page, "Subtitle", {{0.5f, 0}, {0, 108}, {900, 40}, {0.5f, 0}}, subtitle, 26,
              colors::kMuted);
    }
}

}  // namespace ui

}  // namespace content
