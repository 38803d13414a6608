// The daily bonus page, laid over the landing page.
#include <string>

#include "content/InterfacePages.h"
#include "content/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/base/GameSetup.h"
#include "game/race/MissionMan.h"
#include "game/ui/StandInDailyBonusPage.h"
#include "game/ui/UIManager.h"

namespace content::ui {

using engine::GameObject;
using game::UIManager;

void buildDailyBonusPage(GameObject& canvas, UIManager& ui) {
    GameObject& p = menuPage(canvas, "DailyBonusPage");
    auto& page = p.addComponent<game::StandInDailyBonusPage>();
    ui.dailyBonusPage = &p;
    engine::Image& card = panel(p, "Card", {{0.5f, 0.5f}, {0, 0}, {700, 360}}, colors::kPanel);
    GameObject& c = card.gameObject();
    icon(c, "Star", {{0.5f, 0}, {0, 70}, {80, 80}}, "icon_star", colors::kAmber);
    label(c, "Title", {{0.5f, 0}, {0, 150}, {640, 60}}, "DAILY BONUS", 48);
    label(c, "Note", {{0.5f, 0}, {0, 215}, {640, 40}}, "Daily rewards arrive soon", 28,
          colors::kMuted);
    button(c, "Close", {{0.5f, 1}, {0, -30}, {240, 76}, {0.5f, 1}}, "CLOSE",
           [&page] { page.OnClickClose(); });
}

}  // namespace content::ui
