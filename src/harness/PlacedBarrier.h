// Picks the road-works barriers out of what the spawner has placed: its list holds every kind it
// placed, so the drivers read the barriers from it instead of walking the scene each frame.
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/traffic/RoadBlockActivity.h"

namespace harness {

// The barrier behind a placed object, or null for another kind or one switched off.
inline const engine::GameObject* placedBarrier(const engine::Ref<engine::GameObject>& placed) {
    const engine::GameObject* o = placed.get();
    return o && o->activeInHierarchy() && o->getComponent<game::RoadBlockActivity>() ? o : nullptr;
}

}  // namespace harness
