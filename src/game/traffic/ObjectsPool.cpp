/*
 * Keeps a stock of inactive copies for the object types described in poolList, hands them out and
 * takes them back. FillPools builds a type's pool from its first description; AddNewItems appends
 * a world's descriptions and rebuilds, and ResetPool takes those additions away again. A request
 * looks for a free copy and grows the pool by one if there is none. A return first sends home the
 * effects attached to the object, then frees the object and switches it off. Copies made for a
 * world are also listed in additionalObjects, so that they can be destroyed apart from the base
 * copies.
 */
#include "game/traffic/ObjectsPool.h"

#include <algorithm>
#include <string_view>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/MethodExtensions.h"
#include "game/effects/EffectActivity.h"
#include "game/effects/EffectSpawnParameters.h"

namespace game {

using Tessel::Vector3G;

namespace {

constexpr std::string_view kNoPoolError = "ERROR - NO OBJECTS FOUND IN POOL Of Name>>> ";

// Index into the per-type arrays. It does no checking, so a type from outside has to pass
// isPoolType first.
size_t slotOf(ObjectType type) {
    return static_cast<size_t>(type);
}

// Rejects negative values and Count itself, either of which would index outside the arrays of
// kTypes entries.
bool isPoolType(ObjectType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(ObjectType::Count);
}

// The effects whose templates carry no EffectActivity of their own: the pool gives them one.
bool getsPoolEffectActivity(ObjectType type) {
    return type == ObjectType::CarExplosion || type == ObjectType::Explosion ||
           type == ObjectType::Smoke || type == ObjectType::Sparks;
}

// How far above the requested place an effect shows.
float effectRaise(ObjectType type) {
    // Added to the caller's offset by RequestEffect: smoke asked for at offset (0, 0, 0) is
    // spawned at (0, 1, 0). RequestEffectInPoint does not use it.
    if (type == ObjectType::Explosion) return 0.5f;
    if (type == ObjectType::Smoke) return 1.0f;
    return 0.0f;
}

// The explosion kind a child of a vehicle is, by its name; Count for none.
ObjectType explosionKindOf(std::string_view name) {
    // The order of the tests matters: a name with "CarExplosion" in it also contains "Explosion",
    // so the longer word has to be looked for first. Sparks are not recognised and give Count.
    if (name.find("CarExplosion") != std::string_view::npos) return ObjectType::CarExplosion;
    if (name.find("Explosion") != std::string_view::npos) return ObjectType::Explosion;
    if (name.find("Smoke") != std::string_view::npos) return ObjectType::Smoke;
    return ObjectType::Count;
}

}  // namespace

void ObjectsPool::awake() {
    FillPools();
}

// ---- building -------------------------------------------------------------------------------

void ObjectsPool::FillPools() {
    // The order matters here: destroyAdditionalObjects returns effects to their pools through
    // PoolOf, so it has to run while the old pools still exist.
    Runtime& r = *run_;
    // A rebuild replaces every pool: the copies of the old ones go, none is left unreferenced.
    destroyAdditionalObjects();
    for (std::optional<Pool>& p : r.poolsByType) {
        if (p) p->DestroyAll();
        p.reset();
    }
    r.instancesCountersByType.fill(0);
    r.worldPool.fill(false);

    // The first description of a type wins, as in descriptionOf. Since a world's descriptions are
    // appended behind the base ones, a world description of a type the base already describes is
    // logged and skipped, and the base pool is the one built.
    std::array<bool, kTypes> seen{};
    for (size_t i = 0; i < poolList.size(); ++i) {
        const PoolData& d = poolList[i];
        if (!isPoolType(d.objType)) {
            engine::Log::error("ObjectsPool: a pool description has no valid type");
            continue;
        }
        if (seen[slotOf(d.objType)]) {
            engine::Log::error("ObjectsPool: more than one pool description of type ",
                               toString(d.objType), "; the first one is used");
            continue;
        }
        seen[slotOf(d.objType)] = true;
        buildPool(d.objType, d.quantity, &d, isWorldDescription(i));
    }
}

// Builds a single pool with a caller's count in place of the description's quantity. A pool that
// exists is left as it is, because replacing it here would lose track of its copies. A type with
// no description gets no pool.
void ObjectsPool::InitializePool(int poolDim, ObjectType type) {
    if (!isPoolType(type)) return;
    if (PoolOf(type)) {
        engine::Log::error("ObjectsPool: the pool of ", toString(type), " is already built");
        return;
    }
    size_t index = 0;
    const PoolData* d = descriptionOf(type, &index);
    buildPool(type, poolDim, d, d && isWorldDescription(index));
}

// A null description counts as zero templates, for which CreatePool returns nothing. That is why
// description may be dereferenced once pool holds a value. The counter and the world flag have to
// be set before the copies are made, since createCopy numbers them from the counter.
void ObjectsPool::buildPool(ObjectType type, int poolDim, const PoolData* description,
                            bool fromWorld) {
    Runtime& r = *run_;
    const int templates = description ? static_cast<int>(description->obj_Prefab.size()) : 0;
    std::optional<Pool> pool = CreatePool(poolDim, type, templates);
    r.instancesCountersByType[slotOf(type)] = 0;
    r.worldPool[slotOf(type)] = fromWorld;
    if (pool) InstantiateObjects(type, *pool, poolDim, *description, fromWorld);
    r.poolsByType[slotOf(type)] = std::move(pool);
}

// The quantity is per template: 4 copies of 3 templates give a pool size of 12. With no copies or
// no templates there is no pool at all, so PoolOf returns null for the type.
std::optional<Pool> ObjectsPool::CreatePool(int poolDim, ObjectType /*type*/, int templates) const {
    if (poolDim < 1 || templates < 1) return std::nullopt;
    return Pool(poolDim * templates);
}

void ObjectsPool::InstantiateObjects(ObjectType type, Pool& pool, int poolDim,
                                     const PoolData& description, bool fromWorld) {
    // Looked up once: a missing template is reported once, not once per copy.
    std::vector<const engine::GameObject*> originals;
    originals.reserve(description.obj_Prefab.size());
    for (const std::string& name : description.obj_Prefab) {
        const engine::GameObject* t = engine().findTemplate(name);
        if (!t) {
            engine::Log::error("ObjectsPool: no template \"", name, "\" for the pool of ",
                               toString(type));
        }
        // A missing template is kept as null and skipped in the loop below. The pool then starts
        // with fewer copies than the size it was created with, but the other templates are still
        // used.
        originals.push_back(t);
    }
    // One copy of each template per round, so the variants alternate in the pool: templates A and
    // B with a quantity of 2 are added as A, B, A, B.
    for (int i = 0; i < poolDim; ++i) {
        for (const engine::GameObject* t : originals) {
            if (t) pool.AddObject(createCopy(type, *t, i, fromWorld));
        }
    }
}

namespace {
// Spare child places reserved on a new copy, on top of the children its template brings.
constexpr size_t kRoomForEffects = 8;
}  // namespace

// Makes one inactive copy and records it; putting it into a pool is left to the caller. Both
// InstantiateObjects and grow go through here, so names, effect types and world tracking are the
// same for copies made early and late.
engine::GameObject& ObjectsPool::createCopy(ObjectType type, const engine::GameObject& original,
                                            int suffix, bool fromWorld) {
    Runtime& r = *run_;
    int& counter = r.instancesCountersByType[slotOf(type)];
    // A copy of an active template is created at once; it is switched off right below.
    engine::GameObject& copy = engine().instantiate(original);
    copy.transform().setPositionAndRotation(Vector3G::zero, Tessel::QuaternionG::identity);
    // The name is type, running number, suffix. Two rounds over three templates give numbers 0 to
    // 5 with suffixes 0, 0, 0, 1, 1, 1. NotifyDestroyingExplosion recognises effects by name, so
    // the type text at the front matters.
    copy.setName(std::string(toString(type)) + "_" + std::to_string(counter) + "_" +
                 std::to_string(suffix));
    EffectActivity* fx = copy.getComponent<EffectActivity>();
    if (!fx && getsPoolEffectActivity(type)) fx = &copy.addComponent<EffectActivity>();
    // Whatever the template says, the effect goes back to the pool it came from.
    if (fx) fx->effectType = type;
    engine().scenes().dontDestroyOnLoad(copy);
    MethodExtensions::SetActiveRecursivelyL(copy, false);
    // Effects get attached to it during a run.
    copy.reserveChildren(copy.childCount() + kRoomForEffects);
    ++counter;
    // Copies that grow adds to a world pool are recorded too, because it passes on the pool's
    // world flag.
    if (fromWorld) r.additionalObjects.emplace_back(copy);
    return copy;
}

// ---- world sets -----------------------------------------------------------------------------

void ObjectsPool::AddNewItems(const std::vector<PoolData>& additionalPoolList) {
    // An earlier world's additions are removed first; otherwise their descriptions would stay in
    // poolList below the new addedFrom and count as base ones.
    Runtime& r = *run_;
    if (r.addedCount > 0 || !r.additionalObjectsType.empty() || !r.additionalObjects.empty()) {
        ResetPool();
    }
    r.additionalObjects.clear();
    r.additionalObjectsType.clear();
    // Has to be taken before anything is appended. With 5 base descriptions and 2 added ones the
    // world's range is indexes 5 and 6.
    r.addedFrom = poolList.size();
    for (const PoolData& d : additionalPoolList) {
        if (std::find(r.additionalObjectsType.begin(), r.additionalObjectsType.end(), d.objType) ==
            r.additionalObjectsType.end()) {
            r.additionalObjectsType.push_back(d.objType);
        }
        poolList.push_back(d);
    }
    r.addedCount = additionalPoolList.size();
    FillPools();
}

// Undoes AddNewItems without rebuilding: the world's copies, pools and descriptions go, while base
// pools keep their copies and their state. Effects on world objects are returned first, so that
// base effects are not destroyed along with their carrier.
void ObjectsPool::ResetPool() {
    Runtime& r = *run_;
    destroyAdditionalObjects();
    for (size_t t = 0; t < kTypes; ++t) {
        if (!r.worldPool[t]) continue;
        if (r.poolsByType[t]) r.poolsByType[t]->DestroyAll();
        r.poolsByType[t].reset();
        r.worldPool[t] = false;
    }
    // Only the descriptions the world added go; a base description of the same type stays.
    if (r.addedFrom <= poolList.size()) {
        const size_t count = std::min(r.addedCount, poolList.size() - r.addedFrom);
        const auto first = poolList.begin() + static_cast<std::ptrdiff_t>(r.addedFrom);
        poolList.erase(first, first + static_cast<std::ptrdiff_t>(count));
    }
    r.addedFrom = poolList.size();
    r.addedCount = 0;
    r.additionalObjectsType.clear();
    // Base copies that were under a destroyed world object went with it.
    removeDestroyedEntries();
}

void ObjectsPool::ClearWorldPools() {
    ResetPool();
}

// Destroys the copies but leaves the pools and descriptions in place, so PoolOf still finds the
// pools and a later request can grow them.
void ObjectsPool::DestroyPoolElements() {
    destroyAdditionalObjects();
    for (std::optional<Pool>& p : run_->poolsByType) {
        if (p) p->DestroyAll();
    }
}

void ObjectsPool::destroyAdditionalObjects() {
    for (const engine::Ref<engine::GameObject>& o : run_->additionalObjects) {
        // An entry can already be gone, for example destroyed together with a parent, and is then
        // passed over.
        engine::GameObject* g = o.get();
        if (!g) continue;
        // The effects of other pools playing on it are not the world's.
        returnEffectsBelow(*g);
        engine().destroy(g);
    }
    run_->additionalObjects.clear();
}

void ObjectsPool::removeDestroyedEntries() {
    for (std::optional<Pool>& p : run_->poolsByType) {
        if (p) p->RemoveDestroyed();
    }
}

// The range is half open: with addedFrom 5 and addedCount 2, indexes 5 and 6 are the world's and 7
// is not.
bool ObjectsPool::isWorldDescription(size_t index) const {
    const Runtime& r = *run_;
    return r.addedCount > 0 && index >= r.addedFrom && index < r.addedFrom + r.addedCount;
}

// ---- taking and returning -------------------------------------------------------------------

engine::GameObject* ObjectsPool::RequestObject(ObjectType type) {
    engine::GameObject* o = GetUnusedObject(type);
    if (o) MethodExtensions::SetActiveRecursivelyL(*o, true);
    return o;
}

// Leaves activation to the caller, which lets RequestEffect finish its parameters before the
// effect is switched on. Null also comes back when the pool has no free copy and cannot grow.
engine::GameObject* ObjectsPool::GetUnusedObject(ObjectType type) {
    Pool* pool = PoolOf(type);
    if (!pool) {
        engine::Log::error(kNoPoolError, toString(type));
        return nullptr;
    }
    if (engine::GameObject* o = GetUnusedObjectFromPool(*pool)) return o;
    return grow(type, *pool);
}

engine::GameObject* ObjectsPool::GetUnusedObjectFromPool(Pool& pool) {
    return pool.GetFreeObject(engine().random());
}

// Used when no copy is free. It relies on descriptionOf finding the same description the pool was
// built from. Traffic takes a random template, which keeps the vehicles mixed; other types take
// the first one.
engine::GameObject* ObjectsPool::grow(ObjectType type, Pool& pool) {
    const PoolData* d = descriptionOf(type);
    const int templates = d ? static_cast<int>(d->obj_Prefab.size()) : 0;
    if (templates == 0) return nullptr;
    const int index =
        type == ObjectType::TrafficVehicle ? engine().random().range(0, templates) : 0;
    const std::string& name = d->obj_Prefab[static_cast<size_t>(index)];
    const engine::GameObject* original = engine().findTemplate(name);
    if (!original) {
        engine::Log::error("ObjectsPool: no template \"", name, "\" for the pool of ",
                           toString(type));
        return nullptr;
    }
    engine::GameObject& copy = createCopy(type, *original, index, run_->worldPool[slotOf(type)]);
    pool.AddObject(copy);
    // Marked as used at once, since the copy goes straight to the caller and must not be handed
    // out a second time.
    pool.SetUsedObject(copy);
    return &copy;
}

// The way back for an object. Traffic and police get their reset message while they are still
// active and before the pool can give them out again; a destroyed object is ignored.
void ObjectsPool::NotifyDestroyingParent(engine::GameObject& currObject, ObjectType type) {
    if (currObject.isDestroyed()) return;
    if (type == ObjectType::TrafficVehicle || type == ObjectType::Police) {
        // Only traffic components handle it, so no receiver is not a fault.
        engine::Ref<engine::GameObject> live(currObject);
        engine::send(&currObject, GameEvents::OnResetVehicle, engine::Delivery::Silent);
        // The reset handlers may destroy the object, so the reference is checked again before it
        // is touched.
        if (!live) return;
    }
    returnToPool(currObject, type);
}

// Calls itself through returnEffectsBelow, so an effect that carries further effects sends those
// home before it goes. With no pool for the type the object is left active and untouched.
void ObjectsPool::returnToPool(engine::GameObject& object, ObjectType type) {
    Pool* pool = PoolOf(type);
    if (!pool) {
        engine::Log::error(kNoPoolError, object.name());
        return;
    }
    returnEffectsBelow(object);
    pool->SetFreeObject(object);
    MethodExtensions::SetActiveRecursivelyL(object, false);
}

void ObjectsPool::returnEffectsBelow(engine::GameObject& object) {
    // An effect still playing on an object that goes back would stay under it, stopped, and
    // show again, frozen, with it; it goes back to its own pool first. Backwards: returning a
    // child takes it from the list.
    for (size_t i = object.childCount(); i-- > 0;) {
        engine::GameObject* child = object.child(i);
        if (!child) continue;
        if (const EffectActivity* fx = child->getComponent<EffectActivity>()) {
            Pool* pool = PoolOf(fx->effectType);
            // An effect counts as pooled if the pool of its type really holds it. Any other child,
            // including an effect that belongs to the template itself, stays where it is and is
            // searched for pooled effects further down.
            if (pool && pool->Holds(*child)) {
                returnToPool(*child, fx->effectType);
                continue;
            }
        }
        returnEffectsBelow(*child);
    }
}

void ObjectsPool::NotifyDestroyingExplosion(engine::GameObject* parent) {
    // Without a parent the three pools named here are swept and entries already free are skipped;
    // car explosions are not among them. With a parent, its direct children are matched by name
    // instead.
    if (!parent) {
        for (ObjectType type : {ObjectType::Explosion, ObjectType::Smoke, ObjectType::Sparks}) {
            Pool* pool = PoolOf(type);
            if (!pool) continue;
            // By index: a callback of a deactivation may add to the pool.
            for (size_t i = 0; i < pool->pool.size(); ++i) {
                if (pool->pool[i].isFree) continue;
                if (engine::GameObject* o = pool->pool[i].gameObject.get()) returnToPool(*o, type);
            }
        }
        return;
    }
    // Backwards: returning a child takes it from the list.
    for (size_t i = parent->childCount(); i-- > 0;) {
        engine::GameObject* child = parent->child(i);
        if (!child) continue;
        const ObjectType kind = explosionKindOf(child->name());
        if (kind != ObjectType::Count) returnToPool(*child, kind);
    }
}

void ObjectsPool::RequestEffect(engine::GameObject& spawnTransform, const Vector3G& offset,
                                ObjectType type, bool parentToTransform) {
    // Tested here so that a missing pool is passed over silently; GetUnusedObject would log an
    // error for it.
    if (!PoolOf(type)) return;
    engine::GameObject* fx = GetUnusedObject(type);
    if (!fx) return;
    EffectSpawnParameters p;
    p.spawnTransform = &spawnTransform.transform();
    p.spawnOffset = offset + Vector3G::up * effectRaise(type);
    p.shouldParentToTransform = parentToTransform;
    MethodExtensions::SetActiveRecursivelyL(*fx, true);
    engine::send(fx, GameEvents::Spawn, p);
}

// The variant with no object to follow: the effect gets one fixed point, so point (2, 0, 30) with
// offset (0, 1, 0) gives (2, 1, 30).
void ObjectsPool::RequestEffectInPoint(const Vector3G& point, const Vector3G& offset,
                                       ObjectType type) {
    if (!PoolOf(type)) return;
    engine::GameObject* fx = GetUnusedObject(type);
    if (!fx) return;
    const Vector3G at = point + offset;
    MethodExtensions::SetActiveRecursivelyL(*fx, true);
    engine::send(fx, GameEvents::SpawnInPoint, at);
}

// The type comes from the effect's own component, which createCopy set to the type of the pool it
// was made for. An object without that component is ignored.
void ObjectsPool::EffectFinshed(engine::GameObject& effectGO) {
    if (EffectActivity* fx = effectGO.getComponent<EffectActivity>()) {
        NotifyDestroyingParent(effectGO, fx->effectType);
    }
}

// ---- queries --------------------------------------------------------------------------------

const PoolData* ObjectsPool::descriptionOf(ObjectType type, size_t* index) const {
    // Has to agree with FillPools on the first match, as grow and ObjectTypePrefabNumber depend on
    // reading the description the pool came from.
    for (size_t i = 0; i < poolList.size(); ++i) {
        if (poolList[i].objType != type) continue;
        if (index) *index = i;
        return &poolList[i];
    }
    return nullptr;
}

int ObjectsPool::ObjectTypePrefabNumber(ObjectType type) const {
    const PoolData* d = descriptionOf(type);
    return d ? static_cast<int>(d->obj_Prefab.size()) : 0;
}

// An unknown type or an index outside the list gives an empty string, so callers may probe without
// checking the count first.
std::string ObjectsPool::ObjectTypeToPrefab(ObjectType type, int index) const {
    const PoolData* d = descriptionOf(type);
    if (!d || index < 0 || index >= static_cast<int>(d->obj_Prefab.size())) return {};
    return d->obj_Prefab[static_cast<size_t>(index)];
}

bool ObjectsPool::IsABonus(ObjectType checkType) {
    return checkType == ObjectType::BonusCoin || checkType == ObjectType::BonusCoinSpecial ||
           checkType == ObjectType::BonusMagnet || checkType == ObjectType::BonusShield ||
           checkType == ObjectType::BonusNitro;
}

Pool* ObjectsPool::PoolOf(ObjectType type) {
    if (!isPoolType(type)) return nullptr;
    std::optional<Pool>& p = run_->poolsByType[slotOf(type)];
    return p ? &*p : nullptr;
}

const Pool* ObjectsPool::PoolOf(ObjectType type) const {
    if (!isPoolType(type)) return nullptr;
    const std::optional<Pool>& p = run_->poolsByType[slotOf(type)];
    return p ? &*p : nullptr;
}

// Copies made since the pool was last built. Returning a copy does not lower the number; a rebuild
// sets it back to 0.
int ObjectsPool::InstancesCounter(ObjectType type) const {
    return isPoolType(type) ? run_->instancesCountersByType[slotOf(type)] : 0;
}

}  // namespace game
