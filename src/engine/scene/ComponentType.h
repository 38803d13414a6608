// What the engine knows about one component class: its name, how to copy it, its execution
// order, which per-frame phases it takes part in and the named events it handles.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/events/EventTable.h"
#include "engine/scene/RoleRegistry.h"
#include "engine/scene/TypeName.h"

namespace engine {

class Component;

enum class Phase : uint8_t { Update = 0, LateUpdate = 1, FixedUpdate = 2 };
constexpr int kPhaseCount = 3;

struct ComponentType {
    std::string_view name;
    Component* (*clone)(const Component&) = nullptr;
    int executionOrder = 0;
    uint8_t phases = 0;  // bit per Phase
    EventTable events;
    std::vector<RoleEntry> roles;  // entered in the role registry while enabled

    bool inPhase(Phase p) const { return (phases >> static_cast<int>(p)) & 1; }
};

namespace detail {

template <class T, class F>
constexpr bool declares(F Component::*) {
    return false;
}
template <class T, class F, class U>
constexpr bool declares(F U::*) {
    return true;
}

template <class T>
ComponentType makeComponentType();

}  // namespace detail

// The descriptor of T, built on first use. Classes opt in to extras with static members:
//   static constexpr int kExecutionOrder = -100;   // lower runs first in every phase
//   static void registerEvents(EventTable& t);       // t.on("OnPause", &T::onPause)
//   using Roles = RoleList<RaceHud, RaceStats>;      // roles it plays while enabled
//   using SelfRole = Base;                           // plays the role of Base (singletons)
template <class T>
const ComponentType& componentTypeOf() {
    static const ComponentType type = detail::makeComponentType<T>();
    return type;
}

}  // namespace engine
