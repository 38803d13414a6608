// One pool of pre-made scene objects of one type: which copies are free. Taking starts at a
// random entry so that use spreads over the copies (and so over the templates).
#pragma once

#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Random;
}  // namespace engine

namespace game {

class Pool {
  public:
    struct PoolObject {
        engine::Ref<engine::GameObject> gameObject;
        bool isFree = true;
    };

    explicit Pool(int capacity = 0);

    // Added free.
    void AddObject(engine::GameObject& go);
    // Marks the first free entry from a random start used and returns its object; null when
    // every entry is in use. Entries whose object was destroyed are never handed out.
    engine::GameObject* GetFreeObject(engine::Random& random);
    // Detach the object to the top level (of the scene kept across loads), then mark its entry
    // free / used. An object the pool does not hold, or freeing a free one, changes nothing
    // (returning twice is harmless).
    void SetFreeObject(engine::GameObject& freedObject);
    void SetUsedObject(engine::GameObject& usedObject);

    bool Holds(const engine::GameObject& o) const;
    int Count() const { return static_cast<int>(pool.size()); }
    // Free entries whose object still exists.
    int FreeCount() const;
    // Drops the entries whose object was destroyed (by its pool or with a tree it was under).
    void RemoveDestroyed();
    // Destroys every object still alive and empties the pool.
    void DestroyAll();

    std::vector<PoolObject> pool;
};

}  // namespace game
