// The build's scene list: what the level editor would have produced, built in code.
#pragma once

namespace engine {
class SceneManager;
}

namespace content {

struct SceneIndices {
    int main = -1;
};

// Registers every scene of the build in build-index order.
SceneIndices registerScenes(engine::SceneManager& scenes);

}  // namespace content
