// The world map: one entry per world of the configuration.
#include <string>

#include "content/InterfacePages.h"
#include "content/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/base/GameSetup.h"
#include "game/race/MissionMan.h"
#include "game/ui/StandInMapPage.h"
#include "game/ui/UIManager.h"

namespace content::ui {

using engine::GameObject;
using game::UIManager;

void buildMapPage(GameObject& canvas, UIManager& ui) {
    GameObject& p = menuPage(canvas, "MapPage");
    auto& map = p.addComponent<game::StandInMapPage>();
    ui.mapPage = &p;
    pageTitle(p, "CHOOSE A WORLD");
    const auto& worlds = game::GameSetup::Instance().worldInfo;
    const int n = static_cast<int>(worlds.size());
    const int perRow = n > 4 ? 3 : 2;
    for (int w = 0; w < n; ++w) {
        const float col = static_cast<float>(w % perRow) - (perRow - 1) * 0.5f;
        const float row = static_cast<float>(w / perRow);
        ButtonStyle s = secondary();
        s.sprite = "icon_flag";
        s.fontSize = 32;
        engine::Button& b = button(
            p, "World" + std::to_string(w),
            {{0.5f, 0}, {col * 420, 230 + row * 130}, {390, 108}, {0.5f, 0}}, worlds[w].worldName,
            [&map, w] { map.BtnClickedPlay(w); }, s);
        map.worldButtons.emplace_back(&b);
        map.worldLabels.emplace_back(captionOf(b));
    }
    backArrow(p);
    coinsPill(p, ui);
}

}  // namespace content::ui
