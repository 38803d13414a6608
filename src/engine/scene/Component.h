// Base of every behaviour attached to a scene object. The engine calls the virtual hooks
// below at the moments their names say; a class takes part in a per-frame phase only when it
// overrides that phase's hook.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/ComponentType.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

class Engine;
class GameObject;
class Collider;
struct Collision;
class Transform;
class Routine;
struct RoutineId;

class Component : public Object {
  public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Engine& engine() const;
    const ComponentType& type() const { return *type_; }
    std::string_view typeName() const { return type_->name; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Routines run until they finish, are stopped, or the object is deactivated or destroyed.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Creation: once, the first time the object is active in the hierarchy.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    // Before the first frame in which the component is active and enabled; once.
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onApplicationQuit() {}
    // At the end of the frame in which the component or its object was destroyed, if it was
    // ever created.
    virtual void onDestroy() {}
    // Physics, during the physics step: a solid collider of this object started touching
    // another; a trigger of this object was entered or left by another collider (or this
    // object's collider entered or left a trigger).
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}

  protected:
    Component() = default;
    // Copies keep the settings, not the identity: no object, not created, not started.
    Component(const Component& other);

  private:
    friend class GameObject;
    friend class SceneWorld;
    friend class RoutineRunner;
    template <class T>
    friend ComponentType detail::makeComponentType();

    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyNotified_ = false;
    bool rolesProvided_ = false;
    uint32_t phaseToken_[kPhaseCount] = {};
    uint32_t runningRoutines_ = 0;
};

namespace detail {

template <class T>
ComponentType makeComponentType() {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentType t;
    t.name = typeNameOf<T>();
    if constexpr (std::is_copy_constructible_v<T>) {
        t.clone = [](const Component& c) -> Component* { return new T(static_cast<const T&>(c)); };
    }
    if constexpr (requires { T::kExecutionOrder; }) t.executionOrder = T::kExecutionOrder;
    uint8_t phases = 0;
    if (declares<T>(&T::update)) phases |= 1u << static_cast<int>(Phase::Update);
    if (declares<T>(&T::lateUpdate)) phases |= 1u << static_cast<int>(Phase::LateUpdate);
    if (declares<T>(&T::fixedUpdate)) phases |= 1u << static_cast<int>(Phase::FixedUpdate);
    t.phases = phases;
    if constexpr (requires(EventTable & e) { T::registerEvents(e); }) T::registerEvents(t.events);
    if constexpr (requires { typename T::Roles; }) addRoles<T>(t.roles, typename T::Roles{});
    if constexpr (requires { typename T::SelfRole; }) {
        addRoles<T>(t.roles, RoleList<typename T::SelfRole>{});
    }
    return t;
}

}  // namespace detail

}  // namespace engine
