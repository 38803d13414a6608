// Who plays each role. A component class names the roles it plays for others
// (`using Roles = engine::RoleList<RaceHud, RaceStats>;`); the engine enters a component for
// them when it is enabled (from just before its creation callback, so that what it makes
// there finds it) and takes it out when it is disabled, deactivated or destroyed. Lookups index a
// table and allocate nothing. A second provider of a role is logged and waits: it takes over
// when the first one leaves.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/TypeName.h"

namespace engine {

class Component;

template <class... R>
struct RoleList {};

using RoleKey = uint32_t;

namespace detail {
RoleKey nextRoleKey();
}  // namespace detail

// A small dense number per role type, given on first use.
template <class R>
RoleKey roleKey() {
    static const RoleKey key = detail::nextRoleKey();
    return key;
}

// One role of a component class: which, and how to see the component as it.
struct RoleEntry {
    RoleKey key;
    std::string_view name;
    void* (*cast)(Component&);
};

class RoleRegistry {
  public:
    RoleRegistry() = default;
    RoleRegistry(const RoleRegistry&) = delete;
    RoleRegistry& operator=(const RoleRegistry&) = delete;

    // The component playing R, or null.
    template <class R>
    R* find() const {
        const RoleKey key = roleKey<R>();
        if (key >= slots_.size() || slots_[key].providers.empty()) return nullptr;
        return static_cast<R*>(slots_[key].providers.front().role);
    }
    template <class R>
    Component* provider() const {
        const RoleKey key = roleKey<R>();
        if (key >= slots_.size() || slots_[key].providers.empty()) return nullptr;
        return slots_[key].providers.front().component;
    }

    void provide(Component& c, const RoleEntry& role);
    void withdraw(Component& c, const RoleEntry& role);

  private:
    struct Provider {
        Component* component;
        void* role;
    };
    struct Slot {
        std::vector<Provider> providers;  // the first one plays the role
    };
    std::vector<Slot> slots_;
};

namespace detail {
template <class T, class... R>
void addRoles(std::vector<RoleEntry>& out, RoleList<R...>) {
    (out.push_back(
         RoleEntry{roleKey<R>(), typeNameOf<R>(),
                   [](Component& c) -> void* { return static_cast<R*>(static_cast<T*>(&c)); }}),
     ...);
}
}  // namespace detail

}  // namespace engine
