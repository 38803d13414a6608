// The builders of the interface's parts, each filling in what the page manager holds.
#pragma once

namespace engine {
class GameObject;
}

namespace game {
class MissionMan;
class UIManager;
}

namespace content::ui {

void buildMenuPages(engine::GameObject& canvas, game::UIManager& ui);
void buildPopups(engine::GameObject& canvas, game::UIManager& ui);
void buildHud(engine::GameObject& canvas, game::UIManager& ui);
// Under the HUD, on a canvas of its own above it.
void buildResults(engine::GameObject& hud);
// The coins pill at the top right of a page, registered with the page manager.
void coinsPill(engine::GameObject& page, game::UIManager& ui);
// A back arrow at the top left of a page: one page back.
void backArrow(engine::GameObject& page);
// The mission manager on the UI root above a widget (the scene is still being built, so the
// singleton cannot be looked up yet).
game::MissionMan* missionsAbove(engine::GameObject& widget);
void pageTitle(engine::GameObject& page, const char* title, const char* subtitle = nullptr);

}  // namespace content::ui
