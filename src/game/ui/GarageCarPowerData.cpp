/*
 * Turns a row's place among its siblings into its stat: that index picks the title, the filled
 * look and the upgrade id. awake collects the step images that SetProgress later paints with the
 * garage page's sprites and colours. After a purchase the row repaints from the step the profile
 * reports, not from its own count.
 */
#include "game/ui/GarageCarPowerData.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/base/CarId.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/ui/UIGaragePage.h"
#include "game/ui/UIManager.h"

namespace game {

void GarageCarPowerData::awake() {
    _id = gameObject().siblingIndex();
    progressDots.clear();
    if (engine::GameObject* steps = parentObj.get()) {
        std::vector<engine::Image*> images;
        // Searching from the children leaves out an image on parentObj itself, which would
        // otherwise count as a step.
        for (engine::GameObject* child : steps->children())
            child->getComponentsInChildren(images, true);
        progressDots.assign(images.begin(), images.end());
    }
    if (_id >= 0 && _id < static_cast<int>(playerData.size()) && titleTxt)
        titleTxt->text = playerData[static_cast<size_t>(_id)].title;
}

UIGaragePage* GarageCarPowerData::garage() {
    if (!garage_) garage_ = gameObject().getComponentInParent<UIGaragePage>();
    return garage_.get();
}

void GarageCarPowerData::SetProgress(int value) {
    _progress = std::clamp(value, 0, UIGaragePage::MAX_PROGRESS);
    UIGaragePage* page = garage();
    if (!page) return;
    // Looks 0 to 3 are the rows' filled ones and 4 is the empty one, so a row at place 6 borrows
    // look 3.
    const size_t row = static_cast<size_t>(std::clamp(_id, 0, 3));
    const size_t count = std::min<size_t>(progressDots.size(), UIGaragePage::MAX_PROGRESS);
    for (size_t k = 0; k < count; ++k) {
        engine::Image* dot = progressDots[k].get();
        if (!dot) continue;
        // With _progress 3 in row 1, images 0 to 2 take look 1 and the rest look 4.
        const size_t look = static_cast<int>(k) < _progress ? row : size_t{4};
        dot->sprite = page->dotSprites[look];
        dot->color = page->dotColors[look];
    }
}

void GarageCarPowerData::IncrementValue() {
    if (_progress >= UIGaragePage::MAX_PROGRESS) return;
    UIGaragePage* page = garage();
    if (!page) {
        engine::Log::warning("GarageCarPowerData: row ", gameObject().name(),
                             " is not under a garage page; the upgrade is skipped");
        return;
    }
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    const CarId car = static_cast<CarId>(page->CurrCarID());
    if (profile.BuyUpgrade(car, _id, UIGaragePage::CAR_UPGRADE_COST)) {
        SetProgress(profile.GetCarUpgradeValue(car, _id));
        return;
    }
    // Checked only after the purchase was refused, to tell short coins from other refusals.
    if (!profile.CanAfford(UIGaragePage::CAR_UPGRADE_COST)) {
        if (UIManager* ui = UIManager::Existing()) ui->ShowPurchaseScreen();
        return;
    }
    // Refused with coins enough: the profile holds the top step already; show what it holds.
    SetProgress(profile.GetCarUpgradeValue(car, _id));
}

}  // namespace game
