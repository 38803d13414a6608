/*
 * Loads the configured scene when the component starts, directly or through a routine run by the
 * engine.
 */
#include "game/ui/SceneLoader1.h"

#include "engine/app/Engine.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Scene.h"

namespace game {

namespace {

// A free function whose id and delay are copied into the routine, so the wait does not read the
// component again.
engine::Routine loadLater(engine::SceneManager& scenes, int id, float delay) {
    co_await engine::WaitForSeconds{delay};
    scenes.loadScene(id);
}

}  // namespace

void SceneLoader1::start() {
    engine::SceneManager& scenes = engine().scenes();
    if (SceneLoadDelay > 0) {
        engine().routines().start(loadLater(scenes, TargetSceneId, SceneLoadDelay));
    } else {
        scenes.loadScene(TargetSceneId);
    }
}

}  // namespace game
