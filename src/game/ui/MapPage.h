// The world map: one entry per world of the configuration. A world opens when the player's
// rank reaches its level, or earlier for its coin price; choosing an open world selects it for
// the race and moves on to the booster shop.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class UIWorldItem;

class MapPage : public engine::Component {
  public:
    engine::Ref<engine::GameObject> worldItemParent;
    // Icon of the entries whose world is not yet available.
    std::string defaultSprite;
    // The entries under worldItemParent, in hierarchy order; entry i shows world i.
    std::vector<engine::Ref<UIWorldItem>> worldItemList;

    // Opens every world (from the second on) whose level the player's rank has reached.
    void CheckForWorldUnlocked();
    // Plays an open world; buys a closed one (without starting a race) or, short of coins,
    // opens the coin store.
    void BtnClickedPlayBuy(int worldID);

    void awake() override;
    void onEnable() override;

  private:
    // The entry of world i, or null when the layout has fewer entries.
    UIWorldItem* entry(int world) const;
    void fillEntries();
    bool missingLogged_ = false;
};

}  // namespace game
