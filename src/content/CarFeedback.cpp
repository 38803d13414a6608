/*
 * Adds the feedback components to a player car and points them at the car's named children, so the
 * model has to be built first. Single parts that are absent leave a null pointer, while absent
 * wheels, flames and drafts are left out of their lists. Wiring a car again reuses its components
 * and refills the lists from empty.
 */
#include "content/CarFeedback.h"

#include <string_view>

#include "content/CarModels.h"
#include "content/Templates.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/vehicles/PlayerDynamics.h"
#include "game/vehicles/PlayerEffects.h"
#include "game/vehicles/PlayerInputs.h"
#include "game/vehicles/PlayerShadow.h"
#include "game/vehicles/PlayerWheelsRotation.h"

namespace content {

namespace {

// Gives null both when the child is absent and when it has no particle system.
engine::ParticleSystem* feedbackParticles(engine::GameObject& car, std::string_view name) {
    engine::GameObject* o = car.findChild(name);
    return o ? o->getComponent<engine::ParticleSystem>() : nullptr;
}

// Wiring a car twice must not stack a second set of components on it.
template <class T>
T& feedbackComponent(engine::GameObject& o) {
    if (T* existing = o.getComponent<T>()) return *existing;
    return o.addComponent<T>();
}

}  // namespace

void addCarFeedback(engine::GameObject& car) {
    auto& fx = feedbackComponent<game::PlayerEffects>(car);
    feedbackComponent<game::PlayerInputs>(car);

    fx.shadow = car.findChild(carpart::kShadow);
    fx.nitroExp = feedbackParticles(car, carpart::kNitroBurst);
    fx.shield = car.findChild(carpart::kShield);
    fx.brokenShield = car.findChild(carpart::kBrokenShield);
    fx.MagnetFx = car.findChild(carpart::kMagnetAura);

    // Cleared first, as a reused component would otherwise list its parts twice.
    fx.blinkingParts.clear();
    if (engine::GameObject* model = car.findChild(carpart::kModel))
        fx.blinkingParts.push_back(model);
    // The car's id selects the radius from the same design table that sizes the wheel mesh, so the
    // spin matches the wheel on show.
    const game::PlayerDynamics* dynamics = car.getComponent<game::PlayerDynamics>();
    for (const char* name : carpart::kWheels) {
        engine::GameObject* wheel = car.findChild(name);
        if (!wheel) continue;
        fx.blinkingParts.push_back(wheel);
        auto& spin = feedbackComponent<game::PlayerWheelsRotation>(*wheel);
        // Without its controller the wheel never turns, so its size does not matter.
        if (dynamics) spin.wheelRadius = playerCarWheelRadius(static_cast<int>(dynamics->carId));
    }
    fx.rearNitro.clear();
    for (const char* name : carpart::kNitroFlames) {
        if (engine::ParticleSystem* ps = feedbackParticles(car, name)) fx.rearNitro.push_back(ps);
    }
    fx.draftEffect.clear();
    for (const char* name : carpart::kDrafts) {
        if (engine::ParticleSystem* ps = feedbackParticles(car, name)) fx.draftEffect.push_back(ps);
    }

    if (engine::GameObject* shadow = car.findChild(carpart::kShadow)) {
        auto& s = feedbackComponent<game::PlayerShadow>(*shadow);
        s.playerRef = &car;
        // The road is at height 0; the shadow keeps the height the model put it at.
        s.terrainHeight = 0;
        // buildPlayerCarModel puts the shadow at 0.02, so the offset is 0.02 above the road.
        s.shadowVerticalOffset = shadow->transform().localPosition().y;
    }
}

}  // namespace content
