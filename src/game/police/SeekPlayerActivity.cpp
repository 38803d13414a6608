/*
 * On each physics step, while PoliceActivity is in KeepDistance, compares the body's lane with the
 * player's and counts down before sending the body there. SetDeactivateTime holds this back until
 * its timer drops below zero. Both timers are run state that fixedUpdate advances.
 */
#include "game/police/SeekPlayerActivity.h"

#include <algorithm>

#include "engine/app/RoleRef.h"
#include "engine/scene/GameObject.h"
#include "game/base/links/RaceWorld.h"
#include "game/police/PoliceActivity.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/vehicles/PlayerDynamics.h"

namespace game {

void SeekPlayerActivity::awake() {
    opponentK = gameObject().getComponent<OpponentDynamics>();
    PoliceBehaviour = gameObject().getComponent<PoliceActivity>();
}

PlayerDynamics* SeekPlayerActivity::findPlayer() {
    PlayerDynamics* p = playerKin.get();
    if (p && p->gameObject().activeInHierarchy()) return p;
    engine::GameObject* o = engine().findWithTag("Player");
    playerKin = o ? o->getComponent<PlayerDynamics>() : nullptr;
    return playerKin.get();
}

int SeekPlayerActivity::targetLane(const PlayerDynamics& p) {
    // Kept on the road: a lane the body cannot take would never count as reached.
    RaceWorld* world = engine::findRole<RaceWorld>();
    const int n = world ? world->CurrentWorldInfo().laneCount : 0;
    const int lane = p.CurrLaneTraffic();
    // With four lanes, lane 5 becomes 3; without a world only the lower bound holds.
    return n > 0 ? std::clamp(lane, 0, n - 1) : std::max(lane, 0);
}

void SeekPlayerActivity::fixedUpdate() {
    PlayerDynamics* p = findPlayer();
    const float dt = engine().time().fixedDeltaTime();
    // Counted before the early returns, so a suspension also expires outside KeepDistance.
    if (deactivateTimer >= 0) deactivateTimer -= dt;
    const PoliceActivity* police = PoliceBehaviour.get();
    OpponentDynamics* body = opponentK.get();
    if (!p || !police || !body) return;
    if (police->State() != EnemyState::KeepDistance || deactivateTimer >= 0) return;
    const int target = targetLane(*p);
    if (body->CurrentLane() == target) {
        // Redrawn on every step in the right lane, so the wait starts when the lanes begin to
        // differ.
        changeLaneTimer = engine().random().range(minChangeLaneTimer, maxChangeLaneTimer);
        return;
    }
    changeLaneTimer -= dt;
    if (changeLaneTimer < 0) {
        // The old lane must be read before SetCurrentLane replaces it.
        body->SetPreviousLane(body->CurrentLane());
        body->SetCurrentLane(target);
    }
}

}  // namespace game
