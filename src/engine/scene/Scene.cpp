/*
 * Keeps one active scene and one kept scene, and swaps the active one for a scene built from
 * registered steps. A load request leaves the active scene alone; processEndOfFrame() does the
 * building, either in one go or one step per call. Both ways end in activate(), which unloads the
 * old objects, installs the new scene and only then runs creation callbacks. A scene under
 * construction is not live, which is what lets it be dropped without callbacks.
 */
#include "engine/scene/Scene.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneWorld.h"
#include "engine/time/Time.h"

namespace engine {

Scene::Scene(SceneWorld& world, std::string name, int buildIndex)
    : world_(world), name_(std::move(name)), buildIndex_(buildIndex) {}

// Frees whatever roots remain without running callbacks. SceneManager therefore unloads a live
// scene's roots through the world first, which empties the list.
Scene::~Scene() {
    for (GameObject* r : roots_)
        delete r;
}

Engine& Scene::engine() const {
    return world_.engine();
}

GameObject& Scene::createObject(std::string name) {
    auto* o = new GameObject(world_, std::move(name), this);
    roots_.push_back(o);
    world_.changed();
    o->refreshActiveState();
    return *o;
}

GameObject& Scene::instantiate(const GameObject& original) {
    return world_.instantiate(original, nullptr, this);
}

SceneManager::SceneManager(SceneWorld& world)
    : world_(world),
      active_(new Scene(world, "Untitled", -1)),
      persistent_(new Scene(world, "DontDestroyOnLoad", -1)) {
    active_->live_ = true;
    persistent_->live_ = true;
}

SceneManager::~SceneManager() {
    // The engine is shutting down: every object goes with its callbacks.
    cancelAsync();
    world_.unloadObjects(active_->roots_);
    world_.unloadObjects(persistent_->roots_);
}

int SceneManager::addScene(std::string name, std::vector<SceneStep> steps) {
    definitions_.push_back(Definition{std::move(name), std::move(steps)});
    return static_cast<int>(definitions_.size()) - 1;
}

const std::string& SceneManager::sceneName(int buildIndex) const {
    static const std::string none;
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) return none;
    return definitions_[buildIndex].name;
}

void SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::error("Scene with build index ", buildIndex, " cannot be loaded: the build has ",
                   sceneCountInBuildSettings(), " scenes");
        return;
    }
    // A later request in the same frame overwrites this one, so the last valid index wins.
    pendingIndex_ = buildIndex;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::loadSceneAsync(int buildIndex) {
    auto load = std::make_shared<AsyncSceneLoad>();
    load->buildIndex_ = buildIndex;
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::error("Scene with build index ", buildIndex, " cannot be loaded: the build has ",
                   sceneCountInBuildSettings(), " scenes");
        // A refused load comes back already done with progress 0, so a caller waiting on isDone()
        // does not hang. A load already running is left alone.
        load->done_ = true;
        return load;
    }
    // One background load at a time: the earlier one is dropped, and its handle reports done with
    // its progress where it stopped.
    cancelAsync();
    asyncScene_.reset(new Scene(world_, definitions_[buildIndex].name, buildIndex));
    asyncLoad_ = load;
    asyncStep_ = 0;
    asyncRequestFrame_ = world_.time().frameCount();
    return load;
}

void SceneManager::cancelAsync() {
    if (asyncScene_) {
        // Nothing in it was ever created, so it goes without callbacks.
        asyncScene_.reset();
    }
    if (asyncLoad_) asyncLoad_->done_ = true;
    asyncLoad_.reset();
}

void SceneManager::dontDestroyOnLoad(GameObject& object) {
    if (object.isTemplate() || object.isDestroyed()) return;
    if (object.parent()) {
        Log::warning("Only root objects can be kept across scene loads: \"", object.name(), "\"");
        return;
    }
    if (object.scene_ == persistent_.get()) return;
    // The old scene's list must be edited before setSceneRecursive() changes scene_, or the old
    // scene would still list the root and destroy it on unload.
    std::erase(object.scene_->roots_, &object);
    persistent_->roots_.push_back(&object);
    object.setSceneRecursive(persistent_.get());
}

void SceneManager::activate(std::unique_ptr<Scene> scene) {
    world_.unloadObjects(active_->roots_);
    active_ = std::move(scene);
    active_->live_ = true;
    // Every object of the scene counts as active before the first creation callback runs, so
    // callbacks find each other whatever their order.
    std::vector<Ref<GameObject>> roots(active_->roots_.begin(), active_->roots_.end());
    for (GameObject* r : active_->roots_) {
        if (r->activeSelf_ && !r->activeInHierarchy_) r->markActivationPending();
    }
    // From a copy: a callback may move its root to the kept scene, or destroy one. Roots that
    // callbacks add are created as they are made.
    for (const Ref<GameObject>& r : roots)
        if (GameObject* o = r.get()) o->refreshActiveState();
}

void SceneManager::processEndOfFrame() {
    if (pendingIndex_ >= 0) {
        const int index = pendingIndex_;
        // Cleared before the steps and callbacks run, so a loadScene() made by one of them stays
        // pending for the next call.
        pendingIndex_ = -1;
        cancelAsync();
        auto scene = std::unique_ptr<Scene>(new Scene(world_, definitions_[index].name, index));
        for (auto& step : definitions_[index].steps)
            step(*scene);
        activate(std::move(scene));
        return;
    }
    if (!asyncScene_) return;
    auto& steps = definitions_[asyncLoad_->buildIndex_].steps;
    if (asyncStep_ < steps.size() && world_.time().frameCount() > asyncRequestFrame_) {
        steps[asyncStep_](*asyncScene_);
        ++asyncStep_;
    }
    // Three steps give 0.3, 0.6 and 0.9. A scene without steps reaches 0.9 at once and may
    // activate in the very frame it was requested.
    asyncLoad_->progress_ =
        steps.empty() ? 0.9f
                      : 0.9f * static_cast<float>(asyncStep_) / static_cast<float>(steps.size());
    if (asyncStep_ >= steps.size() && asyncLoad_->allowSceneActivation) {
        // Both members are emptied before activate(), so a callback can start another background
        // load without cancelling this one. The local handle is then marked done.
        auto load = asyncLoad_;
        auto scene = std::move(asyncScene_);
        asyncLoad_.reset();
        activate(std::move(scene));
        load->progress_ = 1.0f;
        load->done_ = true;
    }
}

}  // namespace engine
