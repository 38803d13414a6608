// The rank list: the first ranks and the prize each pays.
#include "content/InterfacePages.h"
#include "content/UiKit.h"
#include "engine/scene/GameObject.h"
#include "game/ui/PopupsMan.h"

namespace content::ui {

using engine::GameObject;
using game::PopupsMan;

void buildRankList(GameObject& holder, PopupsMan& pm) {
    GameObject& p = popupOf(holder, "Ranks");
    GameObject& c = popupCard(p, {700, 400}, "RANKS", pm);
    label(c, "Note", {{0.5f, 0.5f}, {0, 20}, {600, 120}},
          "Climb the ranks with every metre you drive.\nThe full rank list arrives soon.", 28,
          colors::kMuted);
    pm.popups.emplace_back(&p);
}

}  // namespace content::ui
