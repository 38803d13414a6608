/*
 * Runs one shop button from layout to purchase. Initialize turns its position into a type, price
 * and icon, BuyClicked pays through the booster page and sets `equipped`, and UpdatePurchaseStatus
 * turns that flag into what the player sees. The flag is what a purchase leaves on the button;
 * BoosterManager::ActivateEquippedBoosters later reads and clears it. Until Initialize has run, a
 * press would buy the default type, Nitro.
 */
#include "game/ui/Booster.h"

#include <string>

#include "engine/app/RoleRef.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/base/GameSetup.h"
#include "game/base/SoundTypes.h"
#include "game/base/links/RaceSounds.h"
#include "game/ui/BoosterManager.h"
#include "game/ui/UIManager.h"

namespace game {

std::string_view toString(BoosterType type) {
    switch (type) {
        case BoosterType::Nitro:
            return "Nitro";
        case BoosterType::Shield:
            return "Shield";
        case BoosterType::StartMagnet:
            return "StartMagnet";
        case BoosterType::DoubleCoins:
            return "DoubleCoins";
        case BoosterType::DoubleExp:
            return "DoubleExp";
    }
    return {};
}

void Booster::awake() {
    // Bound with the page unless the layout bound the button itself.
    if (infoBuyBtn && infoBuyBtn->listenerCount() == 0) {
        // The listener holds a Ref and tests it, so a press after this component is gone does
        // nothing.
        infoBuyBtn->addListener([button = engine::Ref<Booster>(this)] {
            if (button) button->BuyClicked();
        });
    }
}

void Booster::Initialize(int index) {
    // Tested before the price lookup below; a rejected number leaves type, price and icon as they
    // were.
    if (index < 0 || index >= kBoosterTypeCount) {
        engine::Log::warning("Booster \"", gameObject().name(), "\": no booster number ", index);
        return;
    }
    type = static_cast<BoosterType>(index);
    if (ButtonPriceTf)
        ButtonPriceTf->text = std::to_string(GameSetup::Instance().boostersPrices[index]);
    // The page reports a short icon list once; a missing icon leaves the button's own.
    const BoosterManager* page = BoosterManager::Instance();
    if (iconImage && page && index < static_cast<int>(page->boosterSp.size()))
        iconImage->sprite = page->boosterSp[index];
    UpdatePurchaseStatus();
}

void Booster::UpdatePurchaseStatus() {
    if (engine::GameObject* o = purchasedImg.get()) o->setActive(equipped);
    if (engine::GameObject* o = buyBtn.get()) o->setActive(!equipped);
}

void Booster::BuyClicked() {
    if (RaceSounds* s = engine::findRole<RaceSounds>()) s->PlaySFX(SFXType::Click);
    BoosterManager* page = BoosterManager::Instance();
    if (!page) {
        engine::Log::warning("Booster \"", gameObject().name(), "\": no booster page to buy on");
        return;
    }
    if (!equipped) {
        // The flag is set only after the payment succeeds, so a refused purchase leaves the button
        // for sale. Once it is set, further presses skip this block and are not charged again.
        if (!page->BuyBoosterIfCan(type)) {
            if (UIManager* ui = UIManager::Existing()) ui->ShowPurchaseScreen();
            return;
        }
        equipped = true;
    }
    UpdatePurchaseStatus();
    page->ShowBoosterInfoPanel(type);
}

}  // namespace game
