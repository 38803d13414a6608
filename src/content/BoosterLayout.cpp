// The booster shop, the last page before a run.
#include <string>

#include "content/InterfacePages.h"
#include "content/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/base/GameSetup.h"
#include "game/race/MissionMan.h"
#include "game/ui/StandInBoosterPage.h"
#include "game/ui/UIManager.h"

namespace content::ui {

using engine::GameObject;
using game::UIManager;

void buildBoosterPage(GameObject& canvas, UIManager& ui) {
    GameObject& p = menuPage(canvas, "BoosterPage");
    auto& shop = p.addComponent<game::StandInBoosterPage>();
    ui.getBoosterPage = &p;
    pageTitle(p, "GET READY", "Boosters arrive with the full shop");
    engine::Image& card = panel(p, "Mission", {{0.5f, 0.5f}, {0, -20}, {760, 220}}, colors::kPanel);
    GameObject& c = card.gameObject();
    label(c, "Heading", {{0.5f, 0}, {0, 40}, {700, 40}}, "YOUR MISSION", 26, colors::kAmber);
    auto* missions = missionsAbove(p);
    engine::Text& desc = label(c, "Description", {{0.5f, 0.5f}, {0, 0}, {700, 60}}, "", 40);
    engine::Text& reward =
        label(c, "Reward", {{0.5f, 1}, {0, -40}, {700, 40}}, "", 28, colors::kMuted);
    if (missions) {
        missions->missionDesc.emplace_back(&desc);
        missions->rewardDesc.emplace_back(&reward);
    }
    ButtonStyle play;
    play.sprite = "icon_play";
    shop.PlayButton = &button(
        p, "Play", {{0.5f, 1}, {0, -60}, {340, 96}, {0.5f, 1}}, "PLAY",
        [&shop] { shop.OnClickedPlay(); }, play);
    coinsPill(p, ui);
}

}  // namespace content::ui
