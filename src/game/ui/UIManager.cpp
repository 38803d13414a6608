#include "game/ui/UIManager.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/events/Events.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/base/GameEvents.h"
#include "game/race/GamePlay.h"
#include "game/vehicles/PlayerDynamics.h"

namespace game {

void UIManager::awake() {
    // An empty store reads 3, which the setter brings back to 2 (and stores).
    SetInputMode(engine().prefs().getInt(INPUT_MODE, 3));
    if (!gameObject().parent()) engine().scenes().dontDestroyOnLoad(gameObject());
}

void UIManager::SetInputMode(int mode) {
    _inputMode = std::clamp(mode, 0, 2);
    engine().prefs().setInt(INPUT_MODE, _inputMode);
    engine().prefs().save();
}

void UIManager::RefreshPlayerReferences() {
    if (!player || !player->activeInHierarchy()) {
        if (engine::GameObject* p = engine().findWithTag("Player")) player = p;
    }
    if (player && (!playerKinematics || &playerKinematics->gameObject() != player.get())) {
        playerKinematics = player->getComponent<PlayerDynamics>();
    }
}

void UIManager::OnCheckpointEnter() {
    RefreshPlayerReferences();
    if (RaceStats* s = stats.get()) s->IncMileStoneDistance();
    GamePlay* gp = GamePlay::Existing();
    engine::GameObject* gameplay = gp ? &gp->gameObject() : nullptr;
    // The traffic spawner on the race controller takes the next checkpoint's settings.
    engine::send(gameplay, GameEvents::OnChangeVehicleSpawnData);
    engine::send(gameplay, GameEvents::OnUpdateGameplayTime, false);
    engine::send(player.get(), GameEvents::OnCheckpointEnter);
    if (RaceMissions* m = missions.get()) {
        m->RegisterMissionEvent(MissionType::ReachCheckpoint);
        if (playerKinematics && playerKinematics->NitroActive()) {
            m->RegisterMissionEvent(MissionType::CheckPointWithNitro);
        }
    }
    if (RaceSounds* s = sounds.get()) {
        s->PlayCheckpointSound();
        s->StopEndingTimeSound();
    }
}

}  // namespace game
