/*
 * Re-places the shadow every frame from its vehicle's height and heading, keeping the sideways and
 * lengthwise offset it had at start.
 */
#include "game/vehicles/PlayerShadow.h"

#include "engine/events/EventTable.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "math/QuaternionG.h"

namespace game {

void PlayerShadow::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::ActivateShadow, &PlayerShadow::ActivateShadow);
}

void PlayerShadow::ActivateShadow(bool active) {
    gameObject().setActive(active);
}

void PlayerShadow::start() {
    baseOffset = transform().localPosition();
}

void PlayerShadow::update() {
    engine::GameObject* vehicle = playerRef.get();
    if (!vehicle) return;
    const engine::Transform& v = vehicle->transform();
    // The vehicle is the parent: cancel its height above the road.
    const float y = -(v.position().y - terrainHeight - shadowVerticalOffset);
    // With the vehicle at height 3, terrain at 0 and an offset of -0.5, y is -3.5, which under a
    // level, unscaled parent puts the shadow at -0.5.
    transform().setLocalPosition({baseOffset.x, y, baseOffset.z});
    transform().setRotation(Tessel::QuaternionG::euler(0, v.eulerAngles().y, 0));
}

}  // namespace game
