#include "content/Scenes.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/TimeManager.h"

namespace content {

namespace {

void buildMainScene(engine::Scene& scene) {
    engine::GameObject& time = scene.createObject("TimeManager");
    time.addComponent<game::TimeManager>();
}

}  // namespace

SceneIndices registerScenes(engine::SceneManager& scenes) {
    SceneIndices indices;
    indices.main = scenes.addScene("Main", buildMainScene);
    return indices;
}

}  // namespace content
