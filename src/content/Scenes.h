// The build's scene list: what the level editor would have produced, built in code.
#pragma once

namespace engine {
class SceneManager;
}

namespace content {

struct SceneIndices {
    int splash = -1;  // build index 0: shows while the main scene loads
    int main = -1;    // build index 1: the menus and the races
};

// Registers every scene of the build in build-index order.
SceneIndices registerScenes(engine::SceneManager& scenes);

}  // namespace content
