#include "game/ui/UIGaragePage.h"

#include <algorithm>

#include "game/base/GameSetup.h"

namespace game {

// A first cut: only the selection, which the booster shop reads.
int UIGaragePage::CurrCarID() const {
    return run_->currentCarIndex;
}

void UIGaragePage::SetCurrCarID(int index) {
    const int n = static_cast<int>(GameSetup::Instance().GameCars.size());
    run_->currentCarIndex = n > 0 ? std::clamp(index, 0, n - 1) : 0;
}

void UIGaragePage::MoveLeftRightGarage(bool) {}
void UIGaragePage::ChangeSelectedCar() {}
void UIGaragePage::OnClickPlay() {}
void UIGaragePage::OnClickBuy() {}
void UIGaragePage::OnClickBackBtn() {}
const std::vector<engine::Ref<GarageCarPowerData>>& UIGaragePage::BarData() const {
    return run_->barData;
}
const std::vector<engine::Ref<CarPreview>>& UIGaragePage::Previews() const {
    return run_->carPreview;
}
void UIGaragePage::start() {}
void UIGaragePage::onEnable() {}
void UIGaragePage::onDisable() {}

}  // namespace game
