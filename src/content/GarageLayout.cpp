// The garage page: the car on its stage, the arrows, the stat rows and Play or Buy.
#include <string>

#include "content/InterfacePages.h"
#include "content/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/base/GameSetup.h"
#include "game/race/MissionMan.h"
#include "game/ui/StandInGaragePage.h"
#include "game/ui/UIManager.h"

namespace content::ui {

using engine::GameObject;
using game::UIManager;

void buildGaragePage(GameObject& canvas, UIManager& ui) {
    GameObject& p = menuPage(canvas, "GaragePage");
    auto& g = p.addComponent<game::StandInGaragePage>();
    ui.garagePage = &p;
    pageTitle(p, "GARAGE", "Pick your car");
    engine::Image& card = panel(p, "Car", {{0.5f, 0.5f}, {0, -10}, {640, 260}}, colors::kPanel);
    g.carName = &label(card.gameObject(), "Name", {{0.5f, 0.5f}, {0, -20}, {560, 90}}, "", 64);
    label(card.gameObject(), "Hint", {{0.5f, 0.5f}, {0, 70}, {560, 40}},
          "Upgrades and the car show arrive with the full garage", 22, colors::kMuted);
    ButtonStyle arrow = secondary();
    arrow.sprite = "icon_left";
    button(
        p, "Previous", {{0.5f, 0.5f}, {-420, -10}, {110, 110}}, "",
        [&g] { g.MoveLeftRightGarage(false); }, arrow);
    arrow.sprite = "icon_right";
    button(
        p, "Next", {{0.5f, 0.5f}, {420, -10}, {110, 110}}, "",
        [&g] { g.MoveLeftRightGarage(true); }, arrow);
    ButtonStyle play;
    play.sprite = "icon_play";
    button(
        p, "Play", {{0.5f, 1}, {0, -60}, {340, 96}, {0.5f, 1}}, "PLAY", [&g] { g.OnClickPlay(); },
        play);
    backArrow(p);
    coinsPill(p, ui);
}

}  // namespace content::ui
