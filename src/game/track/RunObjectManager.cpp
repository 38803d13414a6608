/*
 * Lends out animated copies that are built up front, so that a hit only has to activate and move
 * one. Each entry keeps its copies in a fixed order and a list of the positions that are free.
 * Placing takes a position off that list and freeing puts it back, both choosing the entry by
 * obstacle type.
 */
#include "game/track/RunObjectManager.h"

#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/base/MethodExtensions.h"

namespace game {

void RunObjectManager::awake() {
    for (AnimatedObstacle& entry : animatedObstacles)
        entry.InitCache(engine());
}

void RunObjectManager::AnimatedObstacle::InitCache(engine::Engine& engine) {
    // freeIndices holds positions in cache, so the two lists must be emptied and filled together.
    cache.clear();
    freeIndices.clear();
    const engine::GameObject* original = prefab.get();
    if (!original || cacheSize <= 0) return;
    cache.reserve(static_cast<size_t>(cacheSize));
    freeIndices.reserve(static_cast<size_t>(cacheSize));
    for (int i = 0; i < cacheSize; ++i) {
        engine::GameObject& copy = engine.instantiate(*original);
        MethodExtensions::SetActiveRecursivelyL(copy, false);
        cache.emplace_back(&copy);
        freeIndices.push_back(i);
    }
}

engine::GameObject* RunObjectManager::AnimatedObstacle::GetInstance() {
    // With three copies the list starts as 0, 1, 2 and copy 2 goes out first. A position whose
    // copy no longer exists is dropped for good and the next one is tried.
    while (!freeIndices.empty()) {
        const int index = freeIndices.back();
        freeIndices.pop_back();
        if (engine::GameObject* copy = cache[static_cast<size_t>(index)].get()) {
            MethodExtensions::SetActiveRecursivelyL(*copy, true);
            return copy;
        }
    }
    return nullptr;
}

void RunObjectManager::AnimatedObstacle::FreeInstance(engine::GameObject& go) {
    for (size_t i = 0; i < cache.size(); ++i) {
        // Matching is by address, so an object that did not come from this cache is left
        // untouched.
        if (cache[i].get() != &go) continue;
        MethodExtensions::SetActiveRecursivelyL(go, false);
        // A copy already given back is not listed twice.
        for (int f : freeIndices) {
            if (f == static_cast<int>(i)) return;
        }
        freeIndices.push_back(static_cast<int>(i));
        return;
    }
}

RunObjectManager::AnimatedObstacle* RunObjectManager::entryOf(RunObject::ObjectType type) {
    for (AnimatedObstacle& entry : animatedObstacles) {
        // The first entry of a type wins; a later one with the same type is never lent from.
        if (entry.type == type) return &entry;
    }
    return nullptr;
}

void RunObjectManager::PlaceAnimatedObstacle(RunObject& obj) {
    AnimatedObstacle* entry = entryOf(obj.type);
    if (!entry) return;
    engine::GameObject* copy = entry->GetInstance();
    if (!copy) return;  // all in use: the hit object stays hidden without a copy
    obj.animatedInstance = copy;
    copy->transform().setPositionAndRotation(obj.transform().position(),
                                             obj.transform().rotation());
    obj.animationStarted = true;
}

void RunObjectManager::FreeAnimatedObstacle(RunObject::ObjectType type,
                                            engine::GameObject& instance) {
    if (AnimatedObstacle* entry = entryOf(type)) entry->FreeInstance(instance);
}

}  // namespace game
