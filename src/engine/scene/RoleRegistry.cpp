/*
 * Keeps a queue of components for each role, indexed by the role's key. The front one plays the
 * role; when it withdraws, the next in order moves up with no further step.
 */
#include "engine/scene/RoleRegistry.h"

#include <algorithm>
#include <atomic>

#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace detail {
RoleKey nextRoleKey() {
    static std::atomic<RoleKey> next{0};
    return next++;
}
}  // namespace detail

void RoleRegistry::provide(Component& c, const RoleEntry& role) {
    if (role.key >= slots_.size()) slots_.resize(role.key + 1);
    auto& providers = slots_[role.key].providers;
    // Entering twice changes nothing, so a component keeps its place in the queue.
    for (const Provider& p : providers) {
        if (p.component == &c) return;
    }
    if (!providers.empty()) {
        const Component& first = *providers.front().component;
        Log::warning("Role ", role.name, " is played by ", first.typeName(), " on \"",
                     first.gameObject().name(), "\"; ", c.typeName(), " on \"",
                     c.gameObject().name(), "\" waits until it leaves");
    }
    // The cast pointer is stored because find turns the void pointer straight back into the role
    // type.
    providers.push_back(Provider{&c, role.cast(c)});
}

void RoleRegistry::withdraw(Component& c, const RoleEntry& role) {
    if (role.key >= slots_.size()) return;
    auto& providers = slots_[role.key].providers;
    auto it = std::find_if(providers.begin(), providers.end(),
                           [&c](const Provider& p) { return p.component == &c; });
    if (it != providers.end()) providers.erase(it);
}

}  // namespace engine
