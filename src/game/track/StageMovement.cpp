#include "game/track/StageMovement.h"

#include "engine/app/Engine.h"
#include "engine/scene/Transform.h"
#include "math/Vector3G.h"

namespace game {

void StageMovement::update() {
    // One rotation per minute is 6 degrees per second.
    const float degrees = rotationsPerMinute * 6.0f * engine().time().deltaTime();
    transform().rotate(Tessel::Vector3G::up, degrees, engine::Space::Self);
}

}  // namespace game
