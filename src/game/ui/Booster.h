// One button of the booster shop: shows the booster's price and icon, buys it for the coming
// run on the first press and shows its description on every press.
#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/base/BoosterType.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

// The booster's name as the log writes it ("DoubleCoins"); empty outside the list.
std::string_view toString(BoosterType type);

class Booster : public engine::Component {
  public:
    engine::Ref<engine::Button> infoBuyBtn;
    engine::Ref<engine::Text> ButtonPriceTf;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::GameObject> purchasedImg;
    engine::Ref<engine::GameObject> buyBtn;
    // Bought for the coming run; the run's ready sequence uses it up.
    bool equipped = false;
    BoosterType type = BoosterType::Nitro;

    // The button's place among the page's boosters gives its type, price and icon.
    void Initialize(int index);
    void UpdatePurchaseStatus();
    // Pays and equips it when the coins suffice, else opens the coin store; once equipped a
    // press costs nothing and only shows the description.
    void BuyClicked();

    void awake() override;
};

}  // namespace game
