// The garage: the cars of the configuration one at a time with their previews, buying a car,
// four stats of ten steps each to upgrade, and Play, which takes the shown car on to the
// game-mode page.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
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
    // The stage the previews stand on: shown while the page is, hidden when it closes.
    engine::Ref<engine::GameObject> parentCarPreview;
    // Elements 0-3: the filled step of stat rows 0-3; element 4: the empty step. Sprites are
    // shapes painted in an image's colour, so each look is a sprite and a colour.
    std::array<std::string, 5> dotSprites{};
    std::array<engine::Color, 5> dotColors{
        {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 0.14f}}};

    // The shown car; setting clamps it to the cars of the configuration.
    int CurrCarID() const;
    void SetCurrCarID(int index);
    // Wraps round: after the last car comes the first, before the first the last.
    void MoveLeftRightGarage(bool isNext);
    // Shows the selected car: its preview, its steps, its name and price, Play or Buy.
    void ChangeSelectedCar();
    // Owned: the first car, a free one and one bought.
    static bool IsOwned(int index);
    void OnClickPlay();
    void OnClickBuy();
    void OnClickBackBtn();
    // The page's own rows and previews (tests and the autoplay read them). A car whose preview
    // could not be made has an empty entry, so entry i is always car i's.
    const std::vector<engine::Ref<GarageCarPowerData>>& BarData() const;
    const std::vector<engine::Ref<CarPreview>>& Previews() const;

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void makePreviews();
    void showStage(bool shown);

    struct Runtime {
        std::vector<engine::Ref<GarageCarPowerData>> barData;
        std::vector<engine::Ref<CarPreview>> carPreview;
        engine::Ref<FiniteStateMachine> fsmManager;
        // The race's car parked on the road in front of the camera, hidden while the page shows.
        engine::Ref<engine::GameObject> hiddenPlayer;
        int currentCarIndex = 0;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
