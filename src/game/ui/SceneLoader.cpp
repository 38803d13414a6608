/*
 * Works out a scene's build index and loads it, either directly or through an asynchronous load
 * that a routine polls once a frame to drive the bar. Automatic loads begin in start; controls
 * come in through UiLoadScene, which turns a method into an index with the static rules. Both
 * background paths meet in loadWithProgress, which stores the load in load_ and starts followLoad.
 * The canvas, slider and fill image are optional references, so loading works without them.
 */
#include "game/ui/SceneLoader.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace game {

SceneLoader* SceneLoader::Instance() {
    engine::Engine* e = engine::Engine::current();
    // The only null result: past this point a loader is found, copied or created.
    if (!e) return nullptr;
    // The last loader handed out, while its scene lasts.
    auto& slot = e->singletonSlot(engine::roleKey<SceneLoader>());
    if (auto* l = static_cast<SceneLoader*>(slot.instance.get())) return l;
    SceneLoader* loader = e->findObjectOfType<SceneLoader>();
    if (!loader) {
        if (const engine::GameObject* tpl = e->findTemplate(kTemplateName)) {
            engine::GameObject& copy = e->instantiate(*tpl);
            loader = copy.getComponentInChildren<SceneLoader>(true);
        }
        // Reached both when the template is missing and when its copy holds no loader. The bare
        // loader's references are empty, so showCanvas and showProgress skip the widgets.
        if (!loader) {
            engine::Log::error("[SceneLoader] No template \"", kTemplateName,
                               "\" with a SceneLoader: using one without a loading screen");
            loader = &e->createObject(kTemplateName).addComponent<SceneLoader>();
        }
    }
    slot.instance = loader;
    return loader;
}

// Only the end of the build wraps: with 5 scenes, 3 gives 4 and 4 gives 2. Before the end it is a
// plain step, so 0 gives 1.
int SceneLoader::NextSceneIndex(int current, int sceneCount) {
    return current + 1 < sceneCount ? current + 1 : kFirstSteppedScene;
}

// Stops at the first stepped scene instead of wrapping to the last: 4 gives 3, while 2 and 0 both
// give 2.
int SceneLoader::PrevSceneIndex(int current) {
    return current - 1 >= kFirstSteppedScene ? current - 1 : kFirstSteppedScene;
}

int SceneLoader::TargetScene(EnumSceneLoadingMethods loadMethod, int sceneId, int current,
                             int sceneCount) {
    switch (loadMethod) {
        case EnumSceneLoadingMethods::FncLoadScene:
            return sceneId;
        case EnumSceneLoadingMethods::FncRestartScene:
            return current;
        case EnumSceneLoadingMethods::FncLoadNextScene:
            return NextSceneIndex(current, sceneCount);
        case EnumSceneLoadingMethods::FncLoadPrevScene:
            return PrevSceneIndex(current);
        case EnumSceneLoadingMethods::None:
            break;
    }
    return -1;
}

// A load at 0.45 shows as 0.5 and one at 0.9 as 1; the clamp keeps a finished load's 1.0, which
// divides to about 1.11, at 1.
float SceneLoader::DisplayedProgress(float loadProgress) {
    return std::clamp(loadProgress / 0.9f, 0.0f, 1.0f);
}

int SceneLoader::currentScene() const {
    return engine().scenes().activeScene().buildIndex();
}

void SceneLoader::showCanvas(bool shown) {
    if (engine::GameObject* c = CnvLoading.get()) c->setActive(shown);
}

void SceneLoader::start() {
    if (!AutoLoad) return;
    showCanvas(true);
    // Replaces the configured target with a plain current + 1, without the wrap of NextSceneIndex.
    if (LoadNextScene) TargetSceneId = currentScene() + 1;
    if (SceneLoadDelay > 0) {
        startRoutine(loadAfterDelay());
    } else {
        FncLoadScene(TargetSceneId, SyncLoad);
    }
}

engine::Routine SceneLoader::loadAfterDelay() {
    co_await engine::WaitForSeconds{SceneLoadDelay};
    // Both fields are read after the wait, so a change made during the delay still counts.
    FncLoadScene(TargetSceneId, SyncLoad);
}

void SceneLoader::FncLoadScene(int id) {
    engine().scenes().loadScene(id);
}

void SceneLoader::FncLoadScene(int id, bool syncLoad) {
    if (syncLoad) {
        loadWithProgress(id);
        return;
    }
    // start shows the canvas before it knows which way the load goes, so the direct path has to
    // hide it again.
    showCanvas(false);
    FncLoadScene(id);
}

void SceneLoader::UiLoadScene(EnumSceneLoadingMethods loadMethod, int sceneId) {
    showCanvas(true);
    const int target = TargetScene(loadMethod, sceneId, currentScene(),
                                   engine().scenes().sceneCountInBuildSettings());
    if (target < 0) {
        if (loadMethod != EnumSceneLoadingMethods::None)
            engine::Log::warning("[SceneLoader] Unknown loading method ",
                                 static_cast<int>(loadMethod), ": nothing loads");
        return;
    }
    loadWithProgress(target);
}

void SceneLoader::FncRestartScene() {
    FncLoadScene(currentScene());
}

void SceneLoader::FncLoadNextScene() {
    FncLoadScene(NextSceneIndex(currentScene(), engine().scenes().sceneCountInBuildSettings()));
}

void SceneLoader::FncLoadPrevScene() {
    FncLoadScene(PrevSceneIndex(currentScene()));
}

void SceneLoader::loadWithProgress(int id) {
    *load_ = engine().scenes().loadSceneAsync(id);
    // The load goes on without a display when this loader cannot run one.
    startRoutine(followLoad());
}

void SceneLoader::showProgress(float shown) {
    progress = shown;
    if (engine::Slider* s = SdrProgressBar.get()) s->setValue(shown);
    if (engine::Image* i = ImgBarFg.get()) i->setFillAmount(shown);
}

engine::Routine SceneLoader::followLoad() {
    // The routine holds its own share of the load, so a later loadWithProgress that replaces
    // *load_ does not change what this loop follows. A null load ends it at once.
    const std::shared_ptr<engine::AsyncSceneLoad> load = *load_;
    while (load && !load->isDone()) {
        co_await engine::NextFrame{};
        // The load may finish during the wait; leaving here keeps the bar from being written after
        // that.
        if (load->isDone()) break;
        showProgress(DisplayedProgress(load->progress()));
    }
}

}  // namespace game
