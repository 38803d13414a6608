// The main camera's components: the lens, the state machine with its state table, the chase
// camera, the blend state and the developer free camera.
#pragma once

namespace engine {
class GameObject;
}

namespace content {

void buildCameraRig(engine::GameObject& camera);

}  // namespace content
