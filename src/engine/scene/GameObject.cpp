/*
 * Keeps a scene object's activity in step with its place in the hierarchy. Changes to the active
 * flag or the parent end in refreshActiveState, which compares the wanted state with the current
 * one and walks the subtree, handing components to the SceneWorld for their callbacks. Those
 * callbacks may change the same tree, so the walks go by index and check the flags again as they
 * proceed. The sibling lists of parent, scene and world record where an object hangs.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/CloneContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneWorld.h"

namespace engine {

GameObject::GameObject(SceneWorld& world, std::string name, Scene* scene)
    : world_(&world),
      engine_(&world.engine()),
      scene_(scene),
      name_(std::move(name)),
      transform_(*this) {}

// The copy starts outside every scene, with no parent and inactive in the hierarchy even when
// activeSelf_ is copied as true.
GameObject::GameObject(SceneWorld& world, const GameObject& original)
    : Object(CloneContext::handleForCopyOf(original.handle())),
      world_(&world),
      engine_(&world.engine()),
      scene_(nullptr),
      name_(original.name_),
      tag_(original.tag_),
      layer_(original.layer_),
      activeSelf_(original.activeSelf_),
      transform_(*this, original.transform_) {}

// Children are owned through raw pointers and go first. Clearing components_ here destroys the
// components while transform_ still exists; left to member destruction, transform_, declared
// later, would go before them. The object does not leave its parent's list itself.
GameObject::~GameObject() {
    for (GameObject* c : children_)
        delete c;
    children_.clear();
    components_.clear();
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return *o;
}

bool GameObject::parentActive() const {
    if (parent_) return parent_->activeInHierarchy_;
    return scene_ && scene_->isLive();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active || isDestroyed()) return;
    activeSelf_ = active;
    refreshActiveState();
}

void GameObject::refreshActiveState() {
    if (isDestroyed()) return;
    // A requested destroy counts as inactive, so a refresh cannot switch such an object on again.
    const bool should = activeSelf_ && parentActive() && !destroyRequested_;
    if (should == activeInHierarchy_) {
        // Moved while its activation was still under way elsewhere: finish it here.
        if (should && activationPending_) runPendingActivation();
        return;
    }
    if (should) {
        propagateActivation();
    } else {
        propagateDeactivation();
    }
}

void GameObject::propagateActivation() {
    // The whole tree counts as active before any creation callback runs, so a callback can find
    // objects whose own callbacks come later.
    markActivationPending();
    runPendingActivation();
}

void GameObject::markActivationPending() {
    activeInHierarchy_ = true;
    activationPending_ = true;
    for (GameObject* c : children_) {
        if (c->activeSelf_ && !c->activeInHierarchy_ && !c->isDestroyed() &&
            !c->destroyRequested_) {
            c->markActivationPending();
        }
    }
}

void GameObject::runPendingActivation() {
    if (!activationPending_) return;
    // Cleared before the callbacks, so a refresh from inside one does not start this activation a
    // second time.
    activationPending_ = false;
    // A component added by a callback is activated by attach and then met again by this loop, so
    // activateComponent gets it twice.
    for (size_t i = 0; i < components_.size(); ++i) {
        if (!activeInHierarchy_) return;  // a callback deactivated us again
        world_->activateComponent(*components_[i]);
    }
    // Callbacks may add, remove or reorder children; scan again until nothing changes.
    bool changed = true;
    while (changed && activeInHierarchy_) {
        changed = false;
        for (size_t i = 0; i < children_.size() && activeInHierarchy_; ++i) {
            GameObject* c = children_[i];
            if (c->activationPending_) {
                c->runPendingActivation();
                changed = true;
            }
        }
    }
}

void GameObject::propagateDeactivation() {
    activeInHierarchy_ = false;
    activationPending_ = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        // A callback switched the object on again, and that nested activation has already gone
        // over the components, so the rest must not be turned off.
        if (activeInHierarchy_) return;
        world_->deactivateComponent(*components_[i]);
    }
    bool changed = true;
    while (changed && !activeInHierarchy_) {
        changed = false;
        for (size_t i = 0; i < children_.size() && !activeInHierarchy_; ++i) {
            GameObject* c = children_[i];
            if (c->activeInHierarchy_) {
                c->propagateDeactivation();
                changed = true;
            }
        }
    }
}

// Type and owner are set before activation because callbacks reach them through the component. On
// an inactive object the callbacks wait for runPendingActivation.
void GameObject::attach(std::unique_ptr<Component> component, const ComponentType& type) {
    Component& c = *component;
    c.type_ = &type;
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    if (activeInHierarchy_) world_->activateComponent(c);
}

std::vector<GameObject*>& GameObject::siblingList() {
    if (parent_) return parent_->children_;
    if (scene_) return scene_->roots_;
    return world_->templates_;
}

size_t GameObject::siblingCount() const {
    return const_cast<GameObject*>(this)->siblingList().size();
}

int GameObject::siblingIndex() const {
    auto& list = const_cast<GameObject*>(this)->siblingList();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::setSiblingIndex(int index) {
    auto& list = siblingList();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts positions with this object already taken out: in A B C D, moving A to 2
    // gives B C A D, and 9 is clamped to 3, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void GameObject::detachFromParent() {
    // Picked while parent_ is still set, because siblingList depends on it.
    auto& list = siblingList();
    std::erase(list, this);
    parent_ = nullptr;
}

void GameObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (GameObject* c : children_)
        c->setSceneRecursive(scene);
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_) {
        if (o == &ancestor) return true;
    }
    return false;
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (isDestroyed() || parent == parent_) return;
    if (parent && (parent == this || parent->isChildOf(*this))) {
        Log::error("Cannot parent \"", name_, "\" under its own descendant \"", parent->name_,
                   "\"");
        return;
    }
    if (parent && parent->isDestroyed()) parent = nullptr;
    // Read before the move, while the old parent still defines the world placement.
    const Tessel::Vector3G worldPos = transform_.position();
    const Tessel::QuaternionG worldRot = transform_.rotation();
    const bool wasTemplateRoot = isTemplate() && !parent_;
    Scene* scene = parent ? parent->scene_ : scene_;
    if (wasTemplateRoot && parent) {
        std::erase(world_->templates_, this);
    } else {
        detachFromParent();
    }
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
    } else if (scene) {
        scene->roots_.push_back(this);
    } else {
        world_->templates_.push_back(this);
    }
    setSceneRecursive(scene);
    transform_.markDirty();
    if (worldPositionStays) {
        transform_.setRotation(worldRot);
        transform_.setPosition(worldPos);
    }
    // Last, so callbacks find the new parent, scene and placement in effect.
    refreshActiveState();
}

// Takes the first match at each level and never backs up: with two children named A, "A/B" looks
// only in the first. Inactive objects are found, destroyed ones skipped, and an empty path gives
// null.
GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* o = this;
    while (!path.empty() && o) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const GameObject* c : o->children_) {
            if (c->name_ == part && !c->isDestroyed()) {
                next = c;
                break;
            }
        }
        o = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(o == this ? nullptr : o);
}

}  // namespace engine
