// The scene tree of one engine: object creation, template copies, deferred destruction,
// lookups, the component lifecycle and the per-frame phases. The engine owns it and steps it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RoleRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

class Engine;
class CloneContext;
class RoutineRunner;
class Time;

class SceneWorld {
  public:
    SceneWorld(Engine& engine, RoutineRunner& routines, const Time& time);
    ~SceneWorld();
    SceneWorld(const SceneWorld&) = delete;
    SceneWorld& operator=(const SceneWorld&) = delete;

    // Every scene object goes with its callbacks, then the templates. The engine calls it while
    // it can still reach the world; afterwards the world holds nothing.
    void shutdown();

    Engine& engine() const { return engine_; }
    RoutineRunner& routines() const { return routines_; }
    const Time& time() const { return time_; }
    SceneManager& scenes() { return *scenes_; }
    const SceneManager& scenes() const { return *scenes_; }
    RoleRegistry& roles() { return roles_; }
    const RoleRegistry& roles() const { return roles_; }

    // Objects. Without a parent a new object goes to the root of the active scene.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // A template root, outside every scene; its children are made with createObject(name, &t).
    GameObject& createTemplate(std::string name);
    const GameObject* findTemplate(std::string_view name) const;
    GameObject* findTemplate(std::string_view name);
    // Deep copy of a template or scene object tree; references inside the tree are redirected
    // to the copy. The copy is created (and enabled) at once if it lands active. Without a
    // parent it becomes a root of `into`, or of the active scene.
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr,
                            Scene* into = nullptr);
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

    // Counts every change that can make a lookup find something it did not find before: an
    // object made, copied, activated or given a component. A failed lookup can be skipped
    // while it stands still.
    uint64_t revision() const { return revision_; }

    // Frame phases, in the order the engine calls them.
    void runStarts();
    void runPhase(Phase phase);
    void flushDestroyed();

    // Handed to every active and enabled component of the live scenes.
    void notifyApplicationPause(bool paused);
    void notifyApplicationFocus(bool focused);
    void notifyApplicationQuit();

    size_t liveObjectCount() const;
    size_t pendingDestroyCount() const { return pendingDestroy_.size(); }

  private:
    friend class GameObject;
    friend class Component;
    friend class Scene;
    friend class SceneManager;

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
    void provideRoles(Component& c);
    void withdrawRoles(Component& c);
    void registerPhases(Component& c);
    void unregisterPhases(Component& c);
    void notifyDestroyed(GameObject& object);
    void markDestroyedRecursive(GameObject& object);
    // Destroys a whole scene's objects with their callbacks, at once.
    void unloadObjects(std::vector<GameObject*>& roots);
    template <class F>
    void forEachLiveObject(F&& f, bool includeInactive) const;
    template <class F>
    void forEachActiveComponent(Scene* scene, F&& f);
    GameObject* copyTree(const GameObject& original);
    void reserveHandles(const GameObject& original, CloneContext& ctx);
    void changed() { ++revision_; }

    Engine& engine_;
    RoutineRunner& routines_;
    const Time& time_;
    RoleRegistry roles_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<GameObject*> templates_;
    std::vector<std::unique_ptr<GameObject>> pendingDestroy_;
    std::vector<std::unique_ptr<GameObject>> destroyBatch_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<Component*> componentBatch_;
    PhaseList phases_[kPhaseCount];
    std::vector<Handle> startQueue_;
    std::vector<Handle> notifyScratch_;
    uint32_t nextPhaseToken_ = 1;
    uint64_t nextSequence_ = 1;
    uint64_t revision_ = 1;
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
void SceneWorld::forEachLiveObject(F&& f, bool includeInactive) const {
    if (!scenes_) return;  // shut down
    for (Scene* s : {scenes_->active_.get(), scenes_->persistent_.get()}) {
        if (!s || !s->isLive()) continue;
        for (GameObject* r : s->rootObjects()) {
            if (!detail::visitTree(*r, f, includeInactive)) return;
        }
    }
}

}  // namespace engine
