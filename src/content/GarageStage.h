// The garage's preview stage: a lit, turning plinth in front of the main camera, to the right
// of the garage's stat rows, on which the garage page stands its car previews.
#pragma once

#include "math/Vector3G.h"

namespace engine {
class GameObject;
}

namespace content {

// Where the stage stands in the camera's space: ahead, a little down and to the right.
inline constexpr Tessel::Vector3G kGarageStageOffset{2.9f, -0.9f, 7.0f};
inline constexpr float kGarageStageRadius = 2.8f;

// Builds the stage under the camera, hidden, and hands it to the garage page under the UI
// root (the page shows it while it is open). Returns the stage.
engine::GameObject& buildGarageStage(engine::GameObject& camera, engine::GameObject& uiRoot);

}  // namespace content
