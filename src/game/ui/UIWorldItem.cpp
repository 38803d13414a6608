/*
 * Fills one world entry from the game setup and passes its taps to the map page. SetValues picks
 * between a placeholder, an open and a locked look, and UnlockWorld supplies the open one. The
 * display follows worldId, but a tap acts on myIndex, which awake counts from the entry's place
 * among its siblings.
 */
#include "game/ui/UIWorldItem.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/base/GameSetup.h"
#include "game/base/TextFormat.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/ui/MapPage.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

engine::GameObject* objectOf(const engine::Component* c) {
    return c ? &c->gameObject() : nullptr;
}

}  // namespace

void UIWorldItem::awake() {
    instance = this;
    myIndex = 0;
    if (engine::GameObject* parent = gameObject().parent()) {
        // Siblings without a UIWorldItem are not counted: after a heading and one entry, this
        // entry gets index 1.
        for (engine::GameObject* sibling : parent->children()) {
            if (sibling == &gameObject()) break;
            if (sibling->getComponent<UIWorldItem>()) ++myIndex;
        }
    }
    // Bound at creation, not before the first frame: a tap in the frame the map opens counts.
    if (playBuyBtn) {
        // The listener holds a Ref and tests it, so a tap after the entry is gone does nothing.
        playBuyBtn->addListener([self = engine::Ref<UIWorldItem>(this)] {
            if (self) self->btnClicked();
        });
    }
}

void UIWorldItem::setShown(engine::GameObject* o, bool shown) {
    if (o) o->setActive(shown);
}

void UIWorldItem::SetValues(int id, const std::string& sp) {
    worldId = id;
    GameSetup& setup = GameSetup::Instance();
    // An id outside the list is still stored in worldId, but the entry keeps its earlier look.
    if (id < 0 || id >= setup.WorldCount()) return;
    const GameSetup::WorldInfo& w = setup.worldInfo[static_cast<size_t>(id)];
    engine::GameObject* badge = starLevelText ? starLevelText->gameObject().parent() : nullptr;
    if (w.worldName == kPlaceholderName) {
        if (worldTitle) worldTitle->text = kPlaceholderName;
        if (priceText) priceText->text = kPlaceholderPrice;
        if (playBuyBtn) playBuyBtn->interactable = false;
        setShown(objectOf(infoText.get()), false);
        setShown(badge, false);
        if (worldIcon) worldIcon->sprite = sp;
        if (actionText) actionText->text = kSoonCaption;
        return;
    }
    const std::string price = std::to_string(w.coinsNeededToUnlock);
    const std::string level = std::to_string(w.xpNeededToUnlock);
    if (worldTitle) worldTitle->text = w.worldName;
    // The order of the arguments matters: price 500 and level 3 read "Unlocks At Level 3, Buy Now
    // for 500 Coins".
    if (infoText) infoText->text = formatText(kInfoFormat, {price, level});
    if (starLevelText) starLevelText->text = level;
    if (priceText) priceText->text = price;
    // These three lines bring back what a placeholder shown earlier in this entry had switched
    // off.
    if (playBuyBtn) playBuyBtn->interactable = true;
    setShown(objectOf(infoText.get()), true);
    setShown(badge, true);
    // A world that costs nothing counts as open even while the player data has it locked.
    const bool open =
        !PlayerDataPersistant::Instance().IsWorldLocked(id) || w.coinsNeededToUnlock <= 0;
    if (open) {
        UnlockWorld();
    } else {
        // An entry shown again after its world was locked once more (a new profile).
        setShown(objectOf(priceText.get()), true);
        setShown(lockOverlay.get(), true);
        if (actionText) actionText->text = kBuyCaption;
    }
}

void UIWorldItem::UnlockWorld() {
    setShown(objectOf(priceText.get()), false);
    setShown(lockOverlay.get(), false);
    if (actionText) actionText->text = kPlayCaption;
}

void UIWorldItem::btnClicked() {
    MapPage* map = nullptr;
    if (UIManager* ui = UIManager::Existing(); ui && ui->mapPage)
        map = ui->mapPage->getComponent<MapPage>();
    if (!map) map = gameObject().getComponentInParent<MapPage>();
    if (!map) {
        engine::Log::warning("[UIWorldItem] no world map for entry ", myIndex, "; the tap is lost");
        return;
    }
    map->BtnClickedPlayBuy(myIndex);
}

}  // namespace game
