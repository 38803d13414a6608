// The templates the level editor would have made: the world object and the player cars.
// Later content (tracks, traffic, models, sounds) hangs off these.
#pragma once

#include <string>

#include "engine/render/Mesh.h"
#include "math/Vector3G.h"

namespace engine {
class Engine;
}

namespace content {

inline constexpr const char* kWorldTemplate = "GameWorld";
inline constexpr int kPlayerCarCount = 9;
inline constexpr Tessel::Vector3G kPlayerCarSize{2.0f, 1.4f, 4.4f};
inline constexpr const char* kCheckpointGateTemplate = "CheckpointGate";
inline constexpr float kCheckpointDepth = 6;
// "PlayerCar_1" ... "PlayerCar_9", the names the configuration asset refers to.
std::string playerCarTemplateName(int index);
// Radius of player car `index`'s wheels (their objects turn about x by distance / radius).
float playerCarWheelRadius(int index);
// The body colour of player car `index`.
engine::Color playerCarPaint(int index);

// Creates every template once per engine.
void registerTemplates(engine::Engine& engine);

}  // namespace content
