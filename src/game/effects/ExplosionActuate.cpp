#include "game/effects/ExplosionActuate.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"

namespace game {

void ExplosionActuate::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    engine::Log::info("*** ASSET COLLISION ***");
    // Nothing on the car handles it yet, hence no report when nobody answers.
    engine::send(engine().findWithTag("Player"), GameEvents::PlayDebris, engine::Delivery::Silent);
}

}  // namespace game
