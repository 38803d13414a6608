// The builders of the interface's parts, each filling in what the page manager holds.
#pragma once

#include <functional>

#include "engine/ui/UiRect.h"

namespace engine {
class GameObject;
}

namespace game {
class MissionMan;
class PopupsMan;
class UIManager;
}  // namespace game

namespace content::ui {

void buildMenuPages(engine::GameObject& canvas, game::UIManager& ui);
// A page of the menus: a canvas of its own over the pages made before it, hidden.
engine::GameObject& menuPage(engine::GameObject& canvas, const char* name, bool shade = true);
void buildGaragePage(engine::GameObject& canvas, game::UIManager& ui);
void buildMapPage(engine::GameObject& canvas, game::UIManager& ui);
void buildBoosterPage(engine::GameObject& canvas, game::UIManager& ui);
void buildDailyBonusPage(engine::GameObject& canvas, game::UIManager& ui);
// A popup of the holder, hidden, and the card on it with a title and a close button.
engine::GameObject& popupOf(engine::GameObject& holder, const char* name);
engine::GameObject& popupCard(engine::GameObject& popup, engine::UiVec size, const char* title,
                              game::PopupsMan& pm);
// The rank list, a popup of the popup holder.
void buildRankList(engine::GameObject& holder, game::PopupsMan& pm);
void buildPopups(engine::GameObject& canvas, game::UIManager& ui);
void buildHud(engine::GameObject& canvas, game::UIManager& ui);
// Under the HUD, on a canvas of its own above it.
void buildResults(engine::GameObject& hud);
// The coins pill at the top right of a page, registered with the page manager.
void coinsPill(engine::GameObject& page, game::UIManager& ui);
// A back arrow at the top left of a page: one page back, or what the page asks for.
void backArrow(engine::GameObject& page, std::function<void()> onClick = {});
// The mission manager on the UI root above a widget (the scene is still being built, so the
// singleton cannot be looked up yet).
game::MissionMan* missionsAbove(engine::GameObject& widget);
void pageTitle(engine::GameObject& page, const char* title, const char* subtitle = nullptr);

}  // namespace content::ui
