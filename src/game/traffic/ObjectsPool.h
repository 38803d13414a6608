// The pools of everything that appears on the road and goes again (traffic, police, pickups,
// checkpoints, barriers, effects): pre-made inactive copies, taken and given back, never made
// or destroyed during a run. The world's traffic and barrier sets are added when it loads.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "game/base/PoolTypes.h"
#include "game/base/Singleton.h"
#include "game/base/links/RaceEffects.h"
#include "game/base/links/RacePools.h"
#include "game/traffic/Pool.h"
#include "math/Vector3G.h"

namespace engine {
class GameObject;
}

namespace game {

class ObjectsPool : public Singleton<ObjectsPool>, public RacePools, public RaceEffects {
  public:
    using Roles = engine::RoleList<RacePools, RaceEffects>;
    using ObjectType = game::ObjectType;
    using PoolData = game::PoolData;

    // The scene's base descriptions (and, once a world is loaded, the world's additions).
    std::vector<PoolData> poolList;

    // ---- building ----
    void FillPools();
    void InitializePool(int poolDim, ObjectType type);
    // Replaces the world's added pools and rebuilds every pool.
    void AddNewItems(const std::vector<PoolData>& additionalPoolList);
    void DestroyPoolElements();
    void ResetPool();

    // ---- taking and returning ----
    // A free object of the type, activated with its children; null when the type has no pool.
    engine::GameObject* RequestObject(ObjectType type) override;
    // A free object, still inactive; the pool grows by one when none is free. Null (and one
    // logged error) when the type has no pool.
    engine::GameObject* GetUnusedObject(ObjectType type);
    engine::GameObject* GetUnusedObjectFromPool(Pool& pool);
    void RequestEffect(engine::GameObject& spawnTransform, const Tessel::Vector3G& offset,
                       ObjectType type, bool parentToTransform) override;
    void RequestEffectInPoint(const Tessel::Vector3G& point, const Tessel::Vector3G& offset,
                              ObjectType type) override;
    void EffectFinshed(engine::GameObject& effectGO) override;
    void NotifyDestroyingParent(engine::GameObject& currObject, ObjectType type) override;
    // With no parent: every explosion, smoke and sparks effect in use goes back.
    void NotifyDestroyingExplosion(engine::GameObject* parent) override;
    void ReturnEffectsOf(engine::GameObject& parent) override { returnEffectsBelow(parent); }

    // ---- queries ----
    int ObjectTypePrefabNumber(ObjectType type) const;
    bool IsObjectPrefabAvailable(ObjectType type) const {
        return ObjectTypePrefabNumber(type) != 0;
    }
    std::string ObjectTypeToPrefab(ObjectType type, int index) const;
    static bool IsABonus(ObjectType checkType);
    // The pool of a type, or null.
    Pool* PoolOf(ObjectType type);
    const Pool* PoolOf(ObjectType type) const;
    int InstancesCounter(ObjectType type) const;

    // RacePools
    void ClearWorldPools() override;
    void AddPools(const std::vector<PoolData>& pools) override { AddNewItems(pools); }

    void awake() override;

  private:
    static constexpr size_t kTypes = static_cast<size_t>(ObjectType::Count);
    struct Runtime {
        std::array<std::optional<Pool>, kTypes> poolsByType;
        std::array<int, kTypes> instancesCountersByType{};
        std::vector<engine::Ref<engine::GameObject>> additionalObjects;
        std::vector<ObjectType> additionalObjectsType;
        // Pools built from the world's descriptions, which ResetPool takes away.
        std::array<bool, kTypes> worldPool{};
        // The world's descriptions are poolList[addedFrom, addedFrom + addedCount).
        size_t addedFrom = 0;
        size_t addedCount = 0;
    };

    // The first description of the type and its index in poolList.
    const PoolData* descriptionOf(ObjectType type, size_t* index = nullptr) const;
    bool isWorldDescription(size_t index) const;
    void buildPool(ObjectType type, int poolDim, const PoolData* description, bool fromWorld);
    std::optional<Pool> CreatePool(int poolDim, ObjectType type, int templates) const;
    void InstantiateObjects(ObjectType type, Pool& pool, int poolDim, const PoolData& description,
                            bool fromWorld);
    engine::GameObject& createCopy(ObjectType type, const engine::GameObject& original, int suffix,
                                   bool fromWorld);
    engine::GameObject* grow(ObjectType type, Pool& pool);
    void returnToPool(engine::GameObject& object, ObjectType type);
    void returnEffectsBelow(engine::GameObject& object);
    void destroyAdditionalObjects();
    void removeDestroyedEntries();

    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
