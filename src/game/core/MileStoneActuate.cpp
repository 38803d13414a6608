/*
 * Reports a checkpoint to the UI when the player enters the trigger; the entered flag blocks
 * further reports until the player's exit clears it.
 */
#include "game/core/MileStoneActuate.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/ui/UIManager.h"

namespace game {

void MileStoneActuate::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player") || entered) return;
    entered = true;
    if (UIManager* ui = UIManager::Instance()) ui->OnCheckpointEnter();
}

void MileStoneActuate::onTriggerExit(engine::Collider& other) {
    if (other.gameObject().compareTag("Player")) entered = false;
}

}  // namespace game
