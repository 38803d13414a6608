/*
 * Moves the car by speed times the frame's time and adds the same step to distance, so the two
 * stay in line; also registers the template it is made from.
 */
#include "harness/StandInCar.h"

#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/base/TimeManager.h"
#include "game/track/EndlessPlayer.h"

namespace harness {

void StandInCar::update() {
    game::TimeManager* tm = game::TimeManager::Instance();
    // The game's own clock when there is a TimeManager, otherwise the engine's.
    const float dt = tm ? tm->MasterSource().DeltaTime() : engine().time().deltaTime();
    const float step = speed * dt;
    Tessel::Vector3G p = transform().position();
    p.z += step;
    transform().setPosition(p);
    distance += step;
}

void registerStandInCar(engine::Engine& engine) {
    // A second call changes nothing, so each user can register it without asking.
    if (engine.findTemplate(kStandInCarTemplate)) return;
    engine::GameObject& car = engine.createTemplate(kStandInCarTemplate);
    car.addComponent<game::EndlessPlayer>();
    car.addComponent<StandInCar>();
}

}  // namespace harness
