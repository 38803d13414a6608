/*
 * Lends out ready-made scene objects by flipping a free flag; an entry stays in the vector while
 * its object is in use. GetFreeObject claims an entry, and SetFreeObject finds it again by the
 * object's address to release it. An entry whose object was destroyed stays behind with a null
 * reference, which GetFreeObject and FreeCount skip, until RemoveDestroyed or DestroyAll drops it.
 */
#include "game/traffic/Pool.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace {
// A free object lies at the top level of the scene kept across loads, whatever it was
// parented to while in use.
void detachToKeptRoot(engine::GameObject& o) {
    o.setParent(nullptr);
    o.engine().scenes().dontDestroyOnLoad(o);
}

// The first entry holding the object, or null.
template <class Entries>
auto* poolEntryOf(Entries& entries, const engine::GameObject& o) {
    // The pointer type follows the vector's constness, so the same search serves the const Holds
    // and the two setters that write the flag.
    decltype(&entries.front()) found = nullptr;
    for (auto& entry : entries) {
        if (entry.gameObject.get() == &o) {
            found = &entry;
            break;
        }
    }
    return found;
}
}  // namespace

Pool::Pool(int capacity) {
    pool.reserve(static_cast<size_t>(std::max(0, capacity)));
}

void Pool::AddObject(engine::GameObject& go) {
    pool.push_back(PoolObject{engine::Ref<engine::GameObject>(go), true});
}

engine::GameObject* Pool::GetFreeObject(engine::Random& random) {
    const int count = Count();
    if (count == 0) return nullptr;
    const int start = random.range(0, count);
    for (int k = 0; k < count; ++k) {
        // Wraps past the end so that each entry is tried once: with 5 entries and start 3 the
        // order is 3, 4, 0, 1, 2.
        PoolObject& entry = pool[static_cast<size_t>((start + k) % count)];
        if (!entry.isFree) continue;
        engine::GameObject* o = entry.gameObject.get();
        if (!o) continue;
        entry.isFree = false;
        return o;
    }
    return nullptr;
}

void Pool::SetFreeObject(engine::GameObject& freedObject) {
    PoolObject* entry = poolEntryOf(pool, freedObject);
    if (!entry || entry->isFree) return;
    detachToKeptRoot(freedObject);
    entry->isFree = true;
}

void Pool::SetUsedObject(engine::GameObject& usedObject) {
    PoolObject* entry = poolEntryOf(pool, usedObject);
    if (!entry) return;
    // There is no early return for an entry already in use, so an object just taken with
    // GetFreeObject is still detached here.
    detachToKeptRoot(usedObject);
    entry->isFree = false;
}

bool Pool::Holds(const engine::GameObject& o) const {
    return poolEntryOf(pool, o) != nullptr;
}

int Pool::FreeCount() const {
    return static_cast<int>(std::count_if(pool.begin(), pool.end(), [](const PoolObject& e) {
        return e.isFree && e.gameObject.get() != nullptr;
    }));
}

void Pool::RemoveDestroyed() {
    std::erase_if(pool, [](const PoolObject& e) { return e.gameObject.get() == nullptr; });
}

void Pool::DestroyAll() {
    for (PoolObject& entry : pool) {
        if (engine::GameObject* o = entry.gameObject.get()) o->engine().destroy(o);
    }
    pool.clear();
}

}  // namespace game
