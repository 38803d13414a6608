// One running game world: scenes and templates, the per-frame phases, time, routines,
// random numbers, the preference store and the application services. Drivers call frame();
// the engine made last is the current one, which static accessors (scene singletons) use.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Random.h"
#include "engine/events/EventArg.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {

class PreferenceStore;
class PhysicsWorld;
class Input;
class RenderWorld;

struct EngineConfig {
    bool headless = true;
    // 0: seed from the clock.
    uint64_t seed = 0;
    // Folder of the preference file; empty: the store keeps everything in memory.
    std::string dataDir;
};

class Engine {
  public:
    explicit Engine(const EngineConfig& config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current() { return current_; }
    const EngineConfig& config() const { return config_; }
    bool headless() const { return config_.headless; }

    Time& time() { return time_; }
    SceneManager& scenes() { return *scenes_; }
    RoutineRunner& routines() { return routines_; }
    Random& random() { return random_; }
    Application& application() { return application_; }
    PreferenceStore& prefs() { return *prefs_; }
    PhysicsWorld& physics() { return *physics_; }
    Input& input() { return *input_; }
    RenderWorld& render() { return *renderWorld_; }
    const RenderWorld& render() const { return *renderWorld_; }

    // Objects. Without a parent a new object goes to the root of the active scene.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // A template root, outside every scene; its children are made with createObject(name, &t).
    GameObject& createTemplate(std::string name);
    const GameObject* findTemplate(std::string_view name) const;
    GameObject* findTemplate(std::string_view name);
    // Deep copy of a template or scene object tree; references inside the tree are redirected
    // to the copy. The copy is created (and enabled) at once if it lands active.
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    // The object is deactivated and unfindable at once and freed at the end of the frame.
    void destroy(GameObject* object);
    void destroy(Component* component);

    // Active objects of live scenes only, in scene and tree order.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachLiveObject(
            [&](GameObject& o) {
                if (!found) found = o.getComponent<T>();
                return found == nullptr;
            },
            includeInactive);
        return found;
    }
    template <class T>
    void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        forEachLiveObject(
            [&](GameObject& o) {
                o.getComponents(out);
                return true;
            },
            includeInactive);
    }

    // One whole frame: starts, fixed steps, updates, routines, late updates, rendering,
    // end-of-frame routines, deferred destruction and scene loading.
    void frame();
    void setPhysicsStep(std::function<void(float)> step) { physicsStep_ = std::move(step); }
    void setRenderer(std::function<void()> render) { render_ = std::move(render); }

    // Reported by drivers; handed to every active component.
    void notifyApplicationPause(bool paused);
    void notifyApplicationFocus(bool focused);
    void notifyApplicationQuit();

    // Per-type slots for scene singletons; emptied with the engine.
    struct SingletonSlot {
        Ref<Component> instance;
        bool quitting = false;
    };
    SingletonSlot& singletonSlot(TypeKey type) { return singletons_[type]; }

    // Reusable receiver lists for event deliveries, one per nesting depth.
    struct EventReceiver {
        Handle component;
        const EventHandler* handler;
    };
    std::vector<EventReceiver>& eventScratch(size_t depth);
    size_t& eventDepth() { return eventDepth_; }

    size_t liveObjectCount() const;
    size_t pendingDestroyCount() const { return pendingDestroy_.size(); }

  private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class Scene;

    struct PhaseEntry {
        Handle component;
        uint32_t token;
        int order;
        uint64_t sequence;
    };
    struct PhaseList {
        std::vector<PhaseEntry> entries;
        std::vector<PhaseEntry> pending;
        size_t stale = 0;
    };

    void activateComponent(Component& c);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void deactivateComponent(Component& c);
    void registerPhases(Component& c);
    void unregisterPhases(Component& c);
    void runStarts();
    void runPhase(Phase phase);
    void flushDestroyed();
    void notifyDestroyed(GameObject& object);
    void markDestroyedRecursive(GameObject& object);
    void deleteObjectsNow(std::vector<GameObject*>& roots);
    // Destroys a whole scene's objects with their callbacks, at once.
    void unloadObjects(std::vector<GameObject*>& roots);
    template <class F>
    void forEachLiveObject(F&& f, bool includeInactive) const;
    GameObject* copyTree(const GameObject& original);
    GameObject& instantiateInto(const GameObject& original, GameObject* parent, Scene* scene);
    void reserveHandles(const GameObject& original, CloneContext& ctx);

    static Engine* current_;
    Engine* previous_;
    EngineConfig config_;
    Time time_;
    RoutineRunner routines_;
    Random random_;
    Application application_;
    std::unique_ptr<PreferenceStore> prefs_;
    // Before the scenes: components let go of what they hold down as they leave.
    std::unique_ptr<Input> input_;
    std::unique_ptr<RenderWorld> renderWorld_;
    // Before the scenes: the components leave the world when the scenes go.
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<GameObject*> templates_;
    std::vector<std::unique_ptr<GameObject>> pendingDestroy_;
    std::vector<std::unique_ptr<GameObject>> destroyBatch_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<Component*> componentBatch_;
    PhaseList phases_[kPhaseCount];
    std::vector<Handle> startQueue_;
    uint32_t nextPhaseToken_ = 1;
    uint64_t nextSequence_ = 1;
    std::function<void(float)> physicsStep_;
    std::function<void()> render_;
    std::unordered_map<TypeKey, SingletonSlot> singletons_;
    std::deque<std::vector<EventReceiver>>
        eventScratch_;  // deque: growing keeps outer lists in place
    size_t eventDepth_ = 0;
    uint64_t frameCounter_ = 0;
    bool shuttingDown_ = false;
};

namespace detail {
// Depth first; returns false once f asked to stop.
template <class F>
bool visitTree(GameObject& o, F& f, bool includeInactive) {
    if (o.isDestroyed()) return true;
    if (!includeInactive && !o.activeInHierarchy()) return true;
    if (!f(o)) return false;
    for (GameObject* c : o.children()) {
        if (!visitTree(*c, f, includeInactive)) return false;
    }
    return true;
}
}  // namespace detail

template <class F>
void Engine::forEachLiveObject(F&& f, bool includeInactive) const {
    for (Scene* s : {scenes_->active_.get(), scenes_->persistent_.get()}) {
        if (!s || !s->isLive()) continue;
        for (GameObject* r : s->rootObjects()) {
            if (!detail::visitTree(*r, f, includeInactive)) return;
        }
    }
}

}  // namespace engine
