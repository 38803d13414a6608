/*
 * Changes the sky when the player's z reaches that of the zone, once per placement, because the
 * move event clears the flag that update sets.
 */
#include "game/track/SkyZone.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/events/EventTable.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"

namespace game {

void SkyZone::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnMove, &SkyZone::OnMove);
}

void SkyZone::OnMove() {
    passed_ = false;
}

void SkyZone::update() {
    if (passed_ || skyMaterial.empty()) return;
    // An inactive player is looked up again, so the zone follows a change of car.
    if (!player_ || !player_->activeInHierarchy()) {
        engine::GameObject* p = engine().findWithTag("Player");
        if (!p) return;
        player_ = p;
    }
    if (player_->transform().position().z < transform().position().z) return;
    // Set before the material is tried, so an unknown name is warned about once and not every
    // frame.
    passed_ = true;
    engine::RenderWorld& r = engine().render();
    if (!r.applySkyMaterial(skyMaterial)) {
        engine::Log::warning("SkyZone: no sky material \"", skyMaterial, "\"");
        return;
    }
    r.refreshEnvironmentLighting();
}

}  // namespace game
