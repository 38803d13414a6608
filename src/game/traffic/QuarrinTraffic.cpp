/*
 * At each physics step, works out the vehicle spacing from the car's z and hands vehicles that are
 * no longer needed back to RacePools. The start and game over events switch the started flag,
 * which gates the spacing but not the clean-up; that runs whenever there is a player. In both
 * distance fields, -1 means that no distance is set.
 */
#include "game/traffic/QuarrinTraffic.h"

#include <algorithm>

#include "engine/app/RoleRef.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/links/RacePools.h"
#include "game/traffic/SpawnableObjectType.h"
#include "game/vehicles/PlayerDynamics.h"

namespace game {

void QuarrinTraffic::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnStartGame, &QuarrinTraffic::OnStartGame);
    t.on(GameEvents::OnGameover, &QuarrinTraffic::OnGameover);
    t.on(GameEvents::OnPause, &QuarrinTraffic::OnPause);
    t.on(GameEvents::OnResume, &QuarrinTraffic::OnResume);
}

float QuarrinTraffic::remainingShare(float z) const {
    const float span = endDistanceLane - startDistanceLane;
    // A stretch of zero length counts as already passed, which avoids the division and gives the
    // start values.
    const float t = span != 0 ? std::clamp((z - startDistanceLane) / span, 0.0f, 1.0f) : 1.0f;
    return 1 - t;
}

QuarrinTraffic::Spacing QuarrinTraffic::SpacingAt(float z) const {
    const float u = remainingShare(z);
    // With the default fields, z = 2000 leaves a share of 0.5, so the minimum is 15 + 0.5 * 35 =
    // 32.5 and the maximum 40 + 0.5 * 55 = 67.5.
    return {startMinSpawnDistance + u * (endMinSpawnDistance - startMinSpawnDistance),
            startMaxSpawnDistance + u * (endMaxSpawnDistance - startMaxSpawnDistance)};
}

void QuarrinTraffic::OnStartGame() {
    started = true;
    newVehicleDistance = -1;
    // fixedUpdate fills this only while it is -1, so the reset gives a new run its own bonus
    // distance.
    newBonusDistance = -1;
}

void QuarrinTraffic::OnGameover() {
    started = false;
    DestroyAllVehicles();
}

void QuarrinTraffic::DestroyAllVehicles() {
    newVehicleDistance = -1;
    RacePools* pools = engine::findRole<RacePools>();
    for (size_t i = opponents.size(); i-- > 0;) {
        engine::GameObject* o = opponents[i].get();
        if (o && pools) {
            const SpawnableObjectType* kind = o->getComponent<SpawnableObjectType>();
            pools->NotifyDestroyingParent(*o, kind ? kind->type : ObjectType::TrafficVehicle);
        }
        opponents.erase(opponents.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void QuarrinTraffic::fixedUpdate() {
    // Cleared before the early return, so no old distance lingers when the player is gone or no
    // run is under way.
    newVehicleDistance = -1;
    PlayerDynamics* p = player.get();
    if (!p) return;
    const float z = p->transform().position().z;
    if (started) {
        current_ = SpacingAt(z);
        newVehicleDistance = z + current_.minDistance;
        if (newBonusDistance == -1) {
            const float u = remainingShare(z);
            newBonusDistance = z + startBonusMinSpawnDistance +
                               u * (endBonusMinSpawnDistance - startBonusMinSpawnDistance);
        }
    }
    cleanUp(*p);
}

void QuarrinTraffic::cleanUp(PlayerDynamics& p) {
    const float pz = p.transform().position().z;
    RacePools* pools = engine::findRole<RacePools>();
    // Walks backwards so that erasing an entry does not shift those still to be visited. Inactive
    // or destroyed vehicles are passed over and stay listed.
    for (size_t i = opponents.size(); i-- > 0;) {
        engine::GameObject* o = opponents[i].get();
        if (!o || !o->activeInHierarchy()) continue;
        const Tessel::Vector3G pos = o->transform().position();
        const engine::Collider* c = o->getComponent<engine::Collider>();
        // With the car at z = 300, a vehicle at 280 stays and one at 279 goes. During nitro a
        // vehicle whose collider is a trigger goes wherever it is.
        const bool gone =
            pz - pos.z > kBehind || pos.y > kTooHigh || (p.NitroActive() && c && c->isTrigger());
        if (!gone) continue;
        if (pools) pools->NotifyDestroyingParent(*o, ObjectType::TrafficVehicle);
        opponents.erase(opponents.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace game
