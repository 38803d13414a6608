// One entry of the world map: the world's icon, name, level badge, price and the way it
// opens; its button plays an open world or buys a closed one.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class UIWorldItem : public engine::Component {
  public:
    static constexpr const char* kPlaceholderName = "Coming Soon!";
    static constexpr const char* kPlaceholderPrice = "$$";
    static constexpr const char* kInfoFormat = "Unlocks At Level {1}, Buy Now for {0} Coins";
    static constexpr const char* kPlayCaption = "PLAY";
    static constexpr const char* kBuyCaption = "BUY";
    static constexpr const char* kSoonCaption = "SOON";

    engine::Ref<engine::GameObject> lockOverlay;
    engine::Ref<engine::Text> worldTitle;
    engine::Ref<engine::Button> playBuyBtn;
    engine::Ref<engine::Image> worldIcon;
    engine::Ref<engine::Text> infoText;
    engine::Ref<engine::Text> starLevelText;  // its parent object is the level badge
    engine::Ref<engine::Text> priceText;
    // What the button does now (play, buy); optional.
    engine::Ref<engine::Text> actionText;
    int worldId = 0;
    // Position among the world entries beside it: the world the button acts on.
    int myIndex = 0;

    // The entry whose creation ran last; nothing reads it.
    static inline engine::Ref<UIWorldItem> instance;

    // Shows world `id`; `sp` is the icon of a placeholder world.
    void SetValues(int id, const std::string& sp);
    void UnlockWorld();
    void btnClicked();

    void awake() override;

  private:
    void setShown(engine::GameObject* o, bool shown);
};

}  // namespace game
