// The garage's preview of each player car: the car's model alone, without body, collider,
// controller or feedback, its effects off. Kept hidden until the garage shows it.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace content {

// "PlayerCarPreview_1" ... "PlayerCarPreview_9", the names the configuration asset refers to.
std::string playerCarPreviewName(int index);
void registerCarPreviews(engine::Engine& engine);

}  // namespace content
