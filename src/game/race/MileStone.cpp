#include "game/race/MileStone.h"

#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/track/LevelObject.h"

namespace game {

void MileStone::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnInit, &MileStone::OnInit);
}

void MileStone::OnInit() {
    LevelObject* lo = gameObject().getComponent<LevelObject>();
    if (!lo) return;
    // Half-size radius: the registry must return objects anywhere within the crossing distance.
    lo->SetBounds(Tessel::BoundsG(transform().position(), Tessel::Vector3G::one * (2 * radius)));
}

}  // namespace game
