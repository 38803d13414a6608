// The garage: the cars of the configuration one at a time with their previews, buying a car,
// four stats of ten steps each to upgrade, and Play, which takes the shown car on to the
// game-mode page.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class CarPreview;
class FiniteStateMachine;
class GarageCarPowerData;

class UIGaragePage : public engine::Component {
  public:
    static constexpr int CAR_UPGRADE_COST = 100;
    static constexpr int MAX_PROGRESS = 10;

    engine::Ref<engine::Button> playBtn;
    engine::Ref<engine::Button> purchaseBtn;
    engine::Ref<engine::GameObject> parentBarData;
    engine::Ref<engine::Text> priceTxt;
    engine::Ref<engine::Text> carTitleTxt;
    engine::Ref<engine::GameObject> parentCarPreview;
    // Elements 0-3: the filled step of stat rows 0-3; element 4: the empty step.
    std::array<std::string, 5> dotSprites{};

    // The shown car; setting clamps it to the cars of the configuration.
    int CurrCarID() const;
    void SetCurrCarID(int index);
    void MoveLeftRightGarage(bool isNext);
    void ChangeSelectedCar();
    void OnClickPlay();
    void OnClickBuy();
    void OnClickBackBtn();
    // The page's own rows and previews (tests and the autoplay read them).
    const std::vector<engine::Ref<GarageCarPowerData>>& BarData() const;
    const std::vector<engine::Ref<CarPreview>>& Previews() const;

    void start() override;
    void onEnable() override;
    void onDisable() override;

  private:
    struct Runtime {
        std::vector<engine::Ref<GarageCarPowerData>> barData;
        std::vector<engine::Ref<CarPreview>> carPreview;
        engine::Ref<FiniteStateMachine> fsmManager;
        int currentCarIndex = 0;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
