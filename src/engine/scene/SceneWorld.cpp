/*
 * Runs the object tree of an engine: making and copying objects, moving components through their
 * life, calling the frame phases and freeing what was destroyed. Activation leads to awake() once,
 * then onEnable(), then start() from a queue, and only started components get phase calls.
 * Destruction has two stages: destroy() deactivates, marks and queues, while flushDestroyed() runs
 * onDestroy() and frees. Callbacks may change the world while it is being walked, so flags are set
 * before calling out, the phase, start and notification lists hold handles, and new work goes to
 * pending lists.
 */
#include "engine/scene/SceneWorld.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/scene/CloneContext.h"

namespace engine {

SceneWorld::SceneWorld(Engine& engine, RoutineRunner& routines, const Time& time)
    : engine_(engine),
      routines_(routines),
      time_(time),
      scenes_(std::make_unique<SceneManager>(*this)) {}

SceneWorld::~SceneWorld() {
    shutdown();
}

void SceneWorld::shutdown() {
    // Scenes go with their callbacks, then templates (never created, so no callbacks).
    scenes_.reset();
    flushDestroyed();
    for (GameObject* t : templates_)
        delete t;
    templates_.clear();
}

// ---- objects ------------------------------------------------------------------------------

GameObject& SceneWorld::createObject(std::string name, GameObject* parent) {
    // A destroyed parent is ignored and the object becomes a root of the active scene. Under a
    // template the scene is null, so the child belongs to no scene either.
    if (parent && parent->isDestroyed()) parent = nullptr;
    Scene* scene = parent ? parent->scene_ : &scenes_->activeScene();
    auto* o = new GameObject(*this, std::move(name), scene);
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    } else {
        scene->roots_.push_back(o);
    }
    changed();
    o->refreshActiveState();
    return *o;
}

GameObject& SceneWorld::createTemplate(std::string name) {
    auto* o = new GameObject(*this, std::move(name), nullptr);
    templates_.push_back(o);
    return *o;
}

GameObject* SceneWorld::findTemplate(std::string_view name) {
    return const_cast<GameObject*>(std::as_const(*this).findTemplate(name));
}

const GameObject* SceneWorld::findTemplate(std::string_view name) const {
    for (const GameObject* t : templates_) {
        if (t->name() == name) return t;
    }
    return nullptr;
}

// Handles for the whole copy are reserved before anything is cloned, so a reference to an object
// or component that is copied later can already be redirected.
void SceneWorld::reserveHandles(const GameObject& original, CloneContext& ctx) {
    ctx.add(original.handle(), HandleTable::reserve());
    for (const auto& c : original.components_) {
        if (!c->isDestroyed()) ctx.add(c->handle(), HandleTable::reserve());
    }
    for (const GameObject* child : original.children_)
        reserveHandles(*child, ctx);
}

// Builds the copy depth first, without lifecycle callbacks and without placing it in a scene.
// Destroyed components are left out, matching reserveHandles().
GameObject* SceneWorld::copyTree(const GameObject& original) {
    auto* copy = new GameObject(*this, original);
    for (const auto& c : original.components_) {
        if (c->isDestroyed()) continue;
        if (!c->type_->clone) {
            Log::error("Component ", c->typeName(), " on \"", original.name(),
                       "\" cannot be copied; the copy goes without it");
            continue;
        }
        std::unique_ptr<Component> nc(c->type_->clone(*c));
        nc->type_ = c->type_;
        nc->gameObject_ = copy;
        copy->components_.push_back(std::move(nc));
    }
    for (const GameObject* child : original.children_) {
        GameObject* cc = copyTree(*child);
        cc->parent_ = copy;
        copy->children_.push_back(cc);
    }
    return copy;
}

GameObject& SceneWorld::instantiate(const GameObject& original, GameObject* parent, Scene* into) {
    GameObject* copy;
    {
        // The mapping lives just for this copy. Callbacks run after it has gone, and a copy they
        // make sets up its own.
        CloneContext ctx;
        reserveHandles(original, ctx);
        copy = copyTree(original);
    }
    if (parent && parent->isDestroyed()) parent = nullptr;
    Scene* scene = parent ? parent->scene_ : (into ? into : &scenes_->activeScene());
    if (parent) {
        copy->parent_ = parent;
        parent->children_.push_back(copy);
    } else {
        scene->roots_.push_back(copy);
    }
    copy->setSceneRecursive(scene);
    changed();
    // World matrices depend on the new parent, so they are invalidated before callbacks can read
    // them.
    copy->transform_.markDirty();
    copy->refreshActiveState();
    return *copy;
}

void SceneWorld::markDestroyedRecursive(GameObject& object) {
    object.markDestroyed();
    for (auto& c : object.components_) {
        if (!c->isDestroyed()) c->markDestroyed();
    }
    for (GameObject* child : object.children_)
        markDestroyedRecursive(*child);
}

void SceneWorld::destroy(GameObject* object) {
    if (!object || object->isDestroyed() || object->destroyRequested_) return;
    // Set before deactivation, whose callbacks may ask to destroy the same object again; the
    // nested call then returns at once.
    object->destroyRequested_ = true;
    if (object->activeInHierarchy_) object->propagateDeactivation();
    markDestroyedRecursive(*object);
    // Must be read while the parent link still stands: templates_ lists template roots, not their
    // children.
    bool wasTemplate = object->isTemplate() && !object->parent_;
    object->detachFromParent();
    if (wasTemplate) std::erase(templates_, object);
    pendingDestroy_.emplace_back(object);
}

// Disabling comes before marking, so onDisable() still sees a living component. The owner keeps
// the memory until flushDestroyed() erases it.
void SceneWorld::destroy(Component* component) {
    if (!component || component->isDestroyed()) return;
    disableComponent(*component);
    routines_.stopAll(*component);
    component->markDestroyed();
    pendingComponentDestroy_.push_back(component);
}

// Parents are told before children. Components that never awoke get no onDestroy(), and the flag
// keeps one that was destroyed on its own before its object from being told twice.
void SceneWorld::notifyDestroyed(GameObject& object) {
    for (auto& c : object.components_) {
        if (c->awoken_ && !c->destroyNotified_) {
            c->destroyNotified_ = true;
            c->onDestroy();
        }
    }
    for (size_t i = 0; i < object.children_.size(); ++i)
        notifyDestroyed(*object.children_[i]);
}

void SceneWorld::flushDestroyed() {
    // onDestroy() may destroy more, which lands in the pending lists while the batches are being
    // walked; the loop repeats until both are empty.
    while (!pendingComponentDestroy_.empty() || !pendingDestroy_.empty()) {
        // Components come first, because their raw pointers would dangle once a tree that owns
        // them is freed.
        componentBatch_.swap(pendingComponentDestroy_);
        for (Component* c : componentBatch_) {
            GameObject* owner = c->gameObject_;
            if (c->awoken_ && !c->destroyNotified_) {
                c->destroyNotified_ = true;
                c->onDestroy();
            }
            if (owner && !owner->isDestroyed()) {
                std::erase_if(owner->components_,
                              [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            }
        }
        componentBatch_.clear();
        destroyBatch_.swap(pendingDestroy_);
        for (auto& o : destroyBatch_)
            notifyDestroyed(*o);
        destroyBatch_.clear();  // frees the trees
    }
}

void SceneWorld::unloadObjects(std::vector<GameObject*>& roots) {
    // Copy: destroy() removes each root from the list.
    std::vector<GameObject*> list = roots;
    for (GameObject* r : list)
        destroy(r);
    // Flushes the whole queue, so things destroyed earlier in this frame in other scenes are freed
    // now too.
    flushDestroyed();
}

size_t SceneWorld::liveObjectCount() const {
    size_t n = 0;
    forEachLiveObject(
        [&](GameObject&) {
            ++n;
            return true;
        },
        true);
    return n;
}

// ---- lookup --------------------------------------------------------------------------------

GameObject* SceneWorld::find(std::string_view name) const {
    GameObject* found = nullptr;
    forEachLiveObject(
        [&](GameObject& o) {
            if (o.name() == name) found = &o;
            return found == nullptr;
        },
        false);
    return found;
}

GameObject* SceneWorld::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachLiveObject(
        [&](GameObject& o) {
            if (o.tag() == tag) found = &o;
            return found == nullptr;
        },
        false);
    return found;
}

// Appends to out without clearing it.
void SceneWorld::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    forEachLiveObject(
        [&](GameObject& o) {
            if (o.tag() == tag) out.push_back(&o);
            return true;
        },
        false);
}

// ---- component lifecycle -------------------------------------------------------------------

void SceneWorld::activateComponent(Component& c) {
    if (c.isDestroyed()) return;
    changed();
    if (!c.awoken_) {
        c.awoken_ = true;
        // Its roles count from just before its creation: what it makes there finds it.
        if (c.enabled_) provideRoles(c);
        c.awake();
        // awake() may destroy the component or deactivate its object. It must then not be enabled,
        // and the roles given in advance are taken back.
        if (c.isDestroyed() || !c.gameObject_->activeInHierarchy_) {
            withdrawRoles(c);
            return;
        }
    }
    if (c.enabled_ && !c.enableCalled_) enableComponent(c);
}

void SceneWorld::enableComponent(Component& c) {
    // Set before onEnable(), so that a callback disabling its own component gets the matching
    // onDisable().
    c.enableCalled_ = true;
    registerPhases(c);
    provideRoles(c);
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(c.handle());
    }
    c.onEnable();
}

void SceneWorld::disableComponent(Component& c) {
    // Withdrawn even when onEnable() was never called, since activateComponent() provides roles
    // ahead of awake().
    withdrawRoles(c);
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    unregisterPhases(c);
    c.onDisable();
}

void SceneWorld::provideRoles(Component& c) {
    if (c.rolesProvided_) return;
    c.rolesProvided_ = true;
    for (const RoleEntry& role : c.type_->roles)
        roles_.provide(c, role);
}

void SceneWorld::withdrawRoles(Component& c) {
    if (!c.rolesProvided_) return;
    c.rolesProvided_ = false;
    for (const RoleEntry& role : c.type_->roles)
        roles_.withdraw(c, role);
}

void SceneWorld::deactivateComponent(Component& c) {
    disableComponent(c);
    routines_.stopAll(c);
}

// Token 0 means not registered, so the counter skips it on overflow. Entries go to pending because
// runPhase() may be walking the main list. Re-enabling gives a new sequence: with A at 1 and B at
// 2 in one phase and equal order, A disabled and enabled again gets 3 and runs after B.
void SceneWorld::registerPhases(Component& c) {
    for (int p = 0; p < kPhaseCount; ++p) {
        if (!c.type_->inPhase(static_cast<Phase>(p)) || c.phaseToken_[p] != 0) continue;
        uint32_t token = nextPhaseToken_++;
        if (nextPhaseToken_ == 0) nextPhaseToken_ = 1;
        c.phaseToken_[p] = token;
        phases_[p].pending.push_back(
            PhaseEntry{c.handle(), token, c.type_->executionOrder, nextSequence_++});
    }
}

void SceneWorld::unregisterPhases(Component& c) {
    for (int p = 0; p < kPhaseCount; ++p) {
        if (c.phaseToken_[p] != 0) {
            c.phaseToken_[p] = 0;
            // The entry itself stays, as erasing it here would shift the list under runPhase()'s
            // index; the mismatched token makes it inert.
            ++phases_[p].stale;
        }
    }
}

void SceneWorld::runStarts() {
    // By index, because start() may enable components that append to the queue; they start in this
    // same call.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        auto* c = static_cast<Component*>(HandleTable::resolve(startQueue_[i]));
        if (!c) continue;
        c->startQueued_ = false;
        // If it was disabled while waiting, startQueued_ is already cleared, so the next enable
        // queues it again.
        if (c->started_ || !c->enableCalled_) continue;
        c->started_ = true;
        c->start();
    }
    startQueue_.clear();
}

void SceneWorld::runPhase(Phase phase) {
    PhaseList& list = phases_[static_cast<int>(phase)];
    const int p = static_cast<int>(phase);
    auto before = [](const PhaseEntry& a, const PhaseEntry& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    };
    if (!list.pending.empty()) {
        // Merging happens only here, so a component enabled during a phase first runs in a later
        // call of that phase. Order decides, then sequence: order -10 registered last still goes
        // before order 0.
        for (const PhaseEntry& e : list.pending) {
            auto at = std::upper_bound(list.entries.begin(), list.entries.end(), e, before);
            list.entries.insert(at, e);
        }
        list.pending.clear();
    }
    for (size_t i = 0; i < list.entries.size(); ++i) {
        const PhaseEntry e = list.entries[i];
        auto* c = static_cast<Component*>(HandleTable::resolve(e.component));
        // After disabling and enabling, an old entry with token 5 fails against the current 9, so
        // the component is not called twice. One not yet started waits for runStarts().
        if (!c || c->phaseToken_[p] != e.token || !c->started_) continue;
        switch (phase) {
            case Phase::Update:
                c->update();
                break;
            case Phase::LateUpdate:
                c->lateUpdate();
                break;
            case Phase::FixedUpdate:
                c->fixedUpdate();
                break;
        }
    }
    if (list.stale > 0) {
        std::erase_if(list.entries, [p](const PhaseEntry& e) {
            auto* c = static_cast<Component*>(HandleTable::resolve(e.component));
            return !c || c->phaseToken_[p] != e.token;
        });
        list.stale = 0;
    }
}

namespace {
void collectActiveComponents(GameObject& o, std::vector<Handle>& out) {
    if (!o.activeInHierarchy()) return;
    for (size_t i = 0; i < o.componentCount(); ++i)
        out.push_back(o.component(i)->handle());
    for (GameObject* c : o.children())
        collectActiveComponents(*c, out);
}
}  // namespace

template <class F>
void SceneWorld::forEachActiveComponent(Scene* scene, F&& f) {
    if (!scene || !scene->isLive()) return;
    // Collected first: a handler may create or destroy objects. Nested calls get a list each.
    std::vector<Handle> handles;
    for (GameObject* r : scene->rootObjects())
        collectActiveComponents(*r, handles);
    for (Handle h : handles) {
        auto* c = static_cast<Component*>(HandleTable::resolve(h));
        // Checked again at call time, as an earlier handler may have disabled or destroyed it.
        if (c && c->isActiveAndEnabled()) f(*c);
    }
}

void SceneWorld::notifyApplicationPause(bool paused) {
    // In execution order across both scenes, so that what keeps the game's time hears of a
    // pause before what reacts to the game's time pausing.
    std::vector<Handle> handles;
    for (Scene* scene : {scenes_->persistent_.get(), scenes_->active_.get()}) {
        if (!scene || !scene->isLive()) continue;
        for (GameObject* r : scene->rootObjects())
            collectActiveComponents(*r, handles);
    }
    auto orderOf = [](Handle h) {
        auto* c = static_cast<Component*>(HandleTable::resolve(h));
        return c ? c->type().executionOrder : 0;
    };
    // Stable, so equal orders keep the kept scene first, then tree order. Order -5 in the active
    // scene still precedes order 0 in the kept one.
    std::stable_sort(handles.begin(), handles.end(),
                     [&](Handle a, Handle b) { return orderOf(a) < orderOf(b); });
    for (Handle h : handles) {
        auto* c = static_cast<Component*>(HandleTable::resolve(h));
        if (c && c->isActiveAndEnabled()) c->onApplicationPause(paused);
    }
}

// The active scene is collected after the kept scene's handlers ran, so active objects those
// handlers make there are notified too.
void SceneWorld::notifyApplicationFocus(bool focused) {
    forEachActiveComponent(scenes_->persistent_.get(),
                           [&](Component& c) { c.onApplicationFocus(focused); });
    forEachActiveComponent(scenes_->active_.get(),
                           [&](Component& c) { c.onApplicationFocus(focused); });
}

void SceneWorld::notifyApplicationQuit() {
    forEachActiveComponent(scenes_->persistent_.get(),
                           [&](Component& c) { c.onApplicationQuit(); });
    forEachActiveComponent(scenes_->active_.get(), [&](Component& c) { c.onApplicationQuit(); });
}

}  // namespace engine
