/*
 * Latches a pass in `entered` when an object tagged Player comes in, forwards it to the
 * RaceControls role, and clears the latch on exit.
 */
#include "game/race/MileStoneActuate.h"

#include "engine/app/RoleRef.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/base/links/RaceControls.h"

namespace game {

void MileStoneActuate::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player") || entered) return;
    // Set before the lookup, so the pass is used up even if no role is found.
    entered = true;
    if (RaceControls* ui = engine::findRole<RaceControls>()) ui->OnCheckpointEnter();
}

void MileStoneActuate::onTriggerExit(engine::Collider& other) {
    if (other.gameObject().compareTag("Player")) entered = false;
}

}  // namespace game
