// A scene object: name, tag, layer, active flag, place in the hierarchy, a transform and the
// components attached to it. Objects outside every scene are templates: never found, never
// updated, only copied.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

class Engine;
class Scene;
class SceneWorld;

class GameObject final : public Object {
  public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    // Room for children to come (effects attached during a run), so that attaching allocates
    // nothing.
    void reserveChildren(size_t n) { children_.reserve(n); }
    GameObject* child(size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    GameObject& root();
    // Moves the object under parent (or to the root of parent's scene, or of its own scene when
    // parent is null). With worldPositionStays the world placement is kept.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling() { setSiblingIndex(static_cast<int>(siblingCount()) - 1); }
    void setAsFirstSibling() { setSiblingIndex(0); }
    bool isChildOf(const GameObject& ancestor) const;
    // A direct child by name, or a path of names separated by '/'.
    GameObject* findChild(std::string_view path) const;

    Engine& engine() const { return *engine_; }
    Scene* scene() const { return scene_; }
    bool isTemplate() const { return scene_ == nullptr; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& c = *owned;
        attach(std::move(owned), componentTypeOf<T>());
        return c;
    }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (c->isDestroyed()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    void getComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (c->isDestroyed()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (GameObject* c : children_) {
            if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return;
        getComponents(out);
        for (GameObject* c : children_)
            c->getComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (T* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }
    size_t componentCount() const { return components_.size(); }
    Component* component(size_t index) const {
        return index < components_.size() ? components_[index].get() : nullptr;
    }

  private:
    friend class SceneWorld;
    friend class Scene;
    friend class SceneManager;
    friend class Component;

    GameObject(SceneWorld& world, std::string name, Scene* scene);
    GameObject(SceneWorld& world, const GameObject& original);  // copy without children

    void attach(std::unique_ptr<Component> component, const ComponentType& type);
    size_t siblingCount() const;
    std::vector<GameObject*>& siblingList();
    void detachFromParent();
    void setSceneRecursive(Scene* scene);
    bool parentActive() const;
    void refreshActiveState();
    void propagateActivation();
    void markActivationPending();
    void runPendingActivation();
    void propagateDeactivation();

    SceneWorld* world_;
    Engine* engine_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    bool activationPending_ = false;  // counts as active; creation callbacks not yet run
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
};

}  // namespace engine
