// A scene: the root objects of one level of the build. Scenes are built by code (the content
// library registers a builder per build index) and replaced by loading another one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class SceneWorld;

class Scene {
  public:
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // -1 for the scene that holds objects kept across loads, and for the start-up scene.
    int buildIndex() const { return buildIndex_; }
    // Objects of a live scene can be active; a scene still loading in the background is not live.
    bool isLive() const { return live_; }
    const std::vector<GameObject*>& rootObjects() const { return roots_; }
    GameObject& createObject(std::string name);
    // A copy of a template as a root object of this scene.
    GameObject& instantiate(const GameObject& original);
    Engine& engine() const;

  private:
    friend class SceneWorld;
    friend class SceneManager;
    friend class GameObject;
    Scene(SceneWorld& world, std::string name, int buildIndex);

    SceneWorld& world_;
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<GameObject*> roots_;
};

using SceneStep = std::function<void(Scene&)>;

// Progress of a background scene load. Progress stops at 0.9 until the scene is activated.
class AsyncSceneLoad {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    int buildIndex() const { return buildIndex_; }
    bool allowSceneActivation = true;

  private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    int buildIndex_ = -1;
};

class SceneManager {
  public:
    explicit SceneManager(SceneWorld& world);
    ~SceneManager();

    // Registers the next build index; loading runs the steps in order (one per frame when
    // loading in the background).
    int addScene(std::string name, std::vector<SceneStep> steps);
    int addScene(std::string name, SceneStep build) {
        return addScene(std::move(name), std::vector<SceneStep>{std::move(build)});
    }
    int sceneCountInBuildSettings() const { return static_cast<int>(definitions_.size()); }
    const std::string& sceneName(int buildIndex) const;

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }

    // Replaces the active scene at the end of the current frame. An unknown index is logged
    // and ignored.
    void loadScene(int buildIndex);
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(int buildIndex);
    // Moves a root object (and so its tree) to the scene that survives loads.
    void dontDestroyOnLoad(GameObject& object);
    bool isLoading() const { return pendingIndex_ >= 0 || asyncScene_ != nullptr; }

    // Called by the engine at the end of every frame.
    void processEndOfFrame();

  private:
    friend class SceneWorld;
    struct Definition {
        std::string name;
        std::vector<SceneStep> steps;
    };
    void activate(std::unique_ptr<Scene> scene);
    void cancelAsync();

    SceneWorld& world_;
    std::vector<Definition> definitions_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    int pendingIndex_ = -1;
    std::unique_ptr<Scene> asyncScene_;
    std::shared_ptr<AsyncSceneLoad> asyncLoad_;
    size_t asyncStep_ = 0;
    uint64_t asyncRequestFrame_ = 0;
};

}  // namespace engine
