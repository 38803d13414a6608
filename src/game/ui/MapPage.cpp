#include "game/ui/MapPage.h"

#include <algorithm>

#include "engine/app/RoleRef.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameSetup.h"
#include "game/race/GameCore.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/traffic/SpawnManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWorldItem.h"

namespace game {

void MapPage::awake() {
    worldItemList.clear();
    if (engine::GameObject* parent = worldItemParent.get()) {
        for (engine::GameObject* child : parent->children()) {
            if (auto* item = child->getComponent<UIWorldItem>()) worldItemList.emplace_back(item);
        }
    }
    fillEntries();
}

void MapPage::fillEntries() {
    const int worlds = GameSetup::Instance().WorldCount();
    const int entries = static_cast<int>(worldItemList.size());
    if (entries < worlds && !missingLogged_) {
        engine::Log::warning("[MapPage] ", entries, " world entries for ", worlds,
                             " worlds; the worlds past the entries are not shown");
        missingLogged_ = true;
    }
    for (int i = 0; i < entries; ++i) {
        UIWorldItem* item = worldItemList[static_cast<size_t>(i)].get();
        if (!item) continue;
        // An entry without a world has nothing to show.
        item->gameObject().setActive(i < worlds);
        if (i < worlds) item->SetValues(i, defaultSprite);
    }
}

void MapPage::onEnable() {
    // Unlocks live in the profile; the entries show them as they are now.
    fillEntries();
    CheckForWorldUnlocked();
    // No vehicle of the last race stays listed as active traffic, nor stays taken from its
    // pool: only emptying the list left each one on the road, and the pools grew every run.
    if (SpawnManager* spawner = engine::findRole<SpawnManager>()) spawner->ReturnAllToPools();
}

UIWorldItem* MapPage::entry(int world) const {
    if (world < 0 || world >= static_cast<int>(worldItemList.size())) return nullptr;
    return worldItemList[static_cast<size_t>(world)].get();
}

void MapPage::CheckForWorldUnlocked() {
    GameSetup& setup = GameSetup::Instance();
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    const int rank = profile.Rank();
    for (int i = 1; i < setup.WorldCount(); ++i) {
        if (rank < setup.worldInfo[static_cast<size_t>(i)].xpNeededToUnlock) continue;
        // Stored at once; a world already open is not stored again.
        if (profile.IsWorldLocked(i)) profile.UnlockWorld(i);
        if (UIWorldItem* item = entry(i)) item->SetValues(i, defaultSprite);
    }
}

void MapPage::BtnClickedPlayBuy(int worldID) {
    GameSetup& setup = GameSetup::Instance();
    if (worldID < 0 || worldID >= setup.WorldCount()) {
        engine::Log::warning("[MapPage] no world ", worldID, " to play or buy");
        return;
    }
    const GameSetup::WorldInfo& world = setup.worldInfo[static_cast<size_t>(worldID)];
    // Its button is off; a call from elsewhere is refused as well.
    if (world.worldName == UIWorldItem::kPlaceholderName) return;
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    UIManager* ui = UIManager::Existing();
    if (profile.IsWorldLocked(worldID)) {
        const int price = std::max(0, world.coinsNeededToUnlock);
        // The coins and the world list are stored together.
        if (profile.BuyWorld(worldID, price)) {
            if (UIWorldItem* item = entry(worldID)) {
                item->UnlockWorld();
                item->SetValues(worldID, defaultSprite);
            }
        } else if (ui) {
            ui->ShowPurchaseScreen();
        }
        return;
    }
    if (GameCore* core = GameCore::Existing()) core->SetCurrentWorld(worldID);
    if (ui) ui->ShowPage(UIPages::BuyBooster);
}

}  // namespace game
