#include "content/CameraRig.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace content {

void buildCameraRig(engine::GameObject& camera) {
    camera.addComponent<engine::Camera>();
}

}  // namespace content
