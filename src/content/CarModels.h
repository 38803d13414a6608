// The looks of the nine player cars (the ninth a tank): body, cabin and windows, wheels, shadow,
// lights and the effect objects, as named children of a car template (the feedback components find
// them by these names).
#pragma once

#include "engine/render/Mesh.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content {

namespace carpart {
inline constexpr const char* kModel = "Model";
inline constexpr const char* kWheels[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
inline constexpr const char* kShadow = "veh_shadow";
inline constexpr const char* kHornOrigin = "Smoke_pos";
inline constexpr const char* kHeadlights = "Headlights";
inline constexpr const char* kHeadlightsTag = "TunnelLights";
inline constexpr const char* kBrakeLights = "BrakeLights";
inline constexpr const char* kNitroFlames[2] = {"NitroFlame_L", "NitroFlame_R"};
inline constexpr const char* kNitroBurst = "NitroBurst";
inline constexpr const char* kDrafts[2] = {"Draft_L", "Draft_R"};
inline constexpr const char* kShield = "Shield";
inline constexpr const char* kBrokenShield = "BrokenShield";
inline constexpr const char* kMagnetAura = "MagnetAura";
// The tank's muzzle flash at the gun's tip, and its smoke.
inline constexpr const char* kTankSnout = "TankSnout";
inline constexpr const char* kTankSnoutSmoke = "TankSnoutSmoke";
}  // namespace carpart

// The ninth player car is a tank: a hull on tracks with a turret and a gun.
inline constexpr int kTankCarIndex = 8;
constexpr bool playerCarIsTank(int index) {
    return index == kTankCarIndex;
}

// Adds the model and effect children to player car `index` (0 .. 8).
void buildPlayerCarModel(engine::Engine& engine, engine::GameObject& car, int index);

}  // namespace content
