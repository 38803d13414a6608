/*
 * Builds the templates for traffic, pickups and effects, and lists the pools that copy them.
 * Templates and pools meet only through names: both sides call the same naming functions, so a
 * template has to be registered before a pool asks for its name. registerRoadObjects makes all the
 * templates at once, for every world. The pool functions only return descriptions and create no
 * objects.
 */
#include "content/RoadObjects.h"

#include <string>

#include "content/EffectModels.h"
#include "content/PickupModels.h"
#include "content/PoliceModels.h"
#include "content/RoadWorksModels.h"
#include "content/Templates.h"
#include "content/TrafficModels.h"
#include "content/TrafficSets.h"
#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/effects/EffectActivity.h"
#include "game/pickups/BonusActivity.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/SpawnableObjectType.h"

namespace content {

namespace {

// How each shape drives: the big ones are slower and heavier (a push moves them less).
struct ShapeFeel {
    // feelOf fills these by position, so a change of their order must be made there too.
    float maxSpeed, maxSpeedBackwards, forwardAcc, mass;
};
// The switch has no default, so a compiler can warn about a shape that was left out. Such a value
// drives like a saloon.
ShapeFeel feelOf(TrafficShape shape) {
    switch (shape) {
        case TrafficShape::Saloon:
            return {150, 120, 5, 1000};
        case TrafficShape::Van:
            return {138, 115, 4.5f, 1400};
        case TrafficShape::Lorry:
            return {118, 100, 3.5f, 2400};
        case TrafficShape::Bus:
            return {112, 95, 3.5f, 2600};
    }
    return {150, 120, 5, 1000};
}

// The index is the design's position in its world's set. trafficPool counts the same way, so the
// set must come back in the same order each time it is asked for.
void makeTrafficVehicle(engine::Engine& engine, int world, int index, const TrafficDesign& design) {
    engine::GameObject& v = engine.createTemplate(trafficTemplateName(world, index));
    v.setTag("Traffic");
    v.setLayer(engine.physics().layers().NameToLayer("Traffic"));
    const Tessel::Vector3G size = trafficShapeSize(design.shape);
    const ShapeFeel feel = feelOf(design.shape);
    auto& body = v.addComponent<engine::Rigidbody>();
    body.setMass(feel.mass);
    body.setUseGravity(false);
    auto& box = v.addComponent<engine::BoxCollider>();
    box.setSize(size);
    // Raised by half its height so that the box stands on the vehicle's origin: a box 3 high is
    // centred at 1.5 and spans 0 to 3.
    box.setCenter({0, size.y / 2, 0});
    // Must come before the lookups of indicators and headlights below, which search for the
    // children it makes.
    buildTrafficModel(engine, v, design);
    auto& od = v.addComponent<game::OpponentDynamics>();
    od.vehicleId = game::OpponentId::TrafficGeneric;  // every one blinks its indicators
    od.maxSpeed = feel.maxSpeed;
    od.maxSpeedBackwards = feel.maxSpeedBackwards;
    od.forwardAcc = feel.forwardAcc;
    od.Arrowleft = v.findChild(trafficpart::kIndicatorLeft);
    od.ArrowRight = v.findChild(trafficpart::kIndicatorRight);
    // A design without headlights adds nothing, so the list never holds a null from here.
    if (engine::GameObject* lights = v.findChild(trafficpart::kHeadlights))
        od.tunnelLights.emplace_back(lights);
    v.addComponent<game::SpawnableObjectType>().type = game::ObjectType::TrafficVehicle;
}

// Coins the pickups are worth when collected; the others give a power instead.
int coinsOf(PickupKind kind) {
    switch (kind) {
        case PickupKind::Coin:
            return 5;
        case PickupKind::SpecialCoin:
            return 15;
        default:
            return 0;
    }
}

// Built from the pool type, not the kind, so two kinds that shared a pool type would also share a
// template name.
std::string pickupTemplateName(PickupKind kind) {
    return "Pickup_" + std::string(game::toString(pickupPoolType(kind)));
}

std::string effectTemplateName(EffectKind kind) {
    return "Fx_" + std::string(game::toString(effectPoolType(kind)));
}

// A trigger deep enough that the car at full nitro (about 2.5 units a step closer) cannot pass
// it between two steps, on the "Bonus" layer that the slipstream and lane rays look past.
void makePickup(engine::Engine& engine, PickupKind kind) {
    engine::GameObject& p = engine.createTemplate(pickupTemplateName(kind));
    p.setTag("Untagged");
    p.setLayer(engine.physics().layers().NameToLayer("Bonus"));
    auto& body = p.addComponent<engine::Rigidbody>();
    body.setUseGravity(false);
    body.setMass(1);
    // Height and rotation are locked, so a contact cannot lift, sink or tip a pickup; it can still
    // move along and across the road.
    body.setConstraints(engine::RigidbodyConstraints::FreezePositionY |
                        engine::RigidbodyConstraints::FreezeRotation);
    auto& trigger = p.addComponent<engine::SphereCollider>();
    trigger.setIsTrigger(true);
    // 2.8 across, just over the 2.5 the car gains in a step; a radius of 1.2 would give 2.4 and
    // could be skipped.
    trigger.setRadius(1.4f);
    trigger.setCenter({0, kPickupHeight, 0});
    buildPickupModel(engine, p, kind);
    // The same pool type that basePoolList gives this kind's pool, so object and pool agree.
    p.addComponent<game::SpawnableObjectType>().type = pickupPoolType(kind);
    p.addComponent<game::BonusActivity>().coinsGiven = coinsOf(kind);
}

void makeEffect(engine::Engine& engine, EffectKind kind) {
    engine::GameObject& e = engine.createTemplate(effectTemplateName(kind));
    buildEffect(engine, e, kind);
    e.addComponent<game::EffectActivity>().effectType = effectPoolType(kind);
}

// Copies per pickup and effect pool. Coins come in rows of five every 180 units and stay until
// the car is 30 past them; effects last a second or two.
int copiesOf(game::ObjectType type) {
    using T = game::ObjectType;
    switch (type) {
        case T::BonusCoin:
            // Six rows of five, which covers 6 x 180 = 1080 units of road.
            return 30;
        case T::BonusCoinSpecial:
        case T::PickupCoins:
            return 20;
        case T::Sparks:
        case T::Smoke:
        case T::Explosion:
        case T::RoadBlockHitFx:  // one per barrier broken, several a second in road works
            return 12;
        case T::FrontCollision:
        case T::SideCollision:
            return 4;
        default:
            return 3;
    }
}

}  // namespace

// One pool for the whole world, with a name for each design in its set. It only names templates,
// which registerRoadObjects has to make first.
game::PoolData trafficPool(int world) {
    game::PoolData pool{game::ObjectType::TrafficVehicle, {}, kTrafficCopies};
    const std::vector<TrafficDesign> set = trafficSetForTheme(world);
    for (size_t i = 0; i < set.size(); ++i)
        pool.obj_Prefab.push_back(trafficTemplateName(world, static_cast<int>(i)));
    return pool;
}

void registerRoadObjects(engine::Engine& engine) {
    for (PickupKind kind : kPickupKinds)
        makePickup(engine, kind);
    for (EffectKind kind : kEffectKinds)
        makeEffect(engine, kind);
    registerPoliceModels(engine);
    registerRoadWorksObjects(engine);
    // All worlds are registered up front, so a change of world only needs another pool list.
    for (int world = 0; world < kTrafficWorldCount; ++world) {
        const std::vector<TrafficDesign> set = trafficSetForTheme(world);
        for (size_t i = 0; i < set.size(); ++i)
            makeTrafficVehicle(engine, world, static_cast<int>(i), set[i]);
    }
}

// Traffic and road barriers are left out: they have pools of their own, from trafficPool and
// roadBarrierPool.
std::vector<game::PoolData> basePoolList() {
    std::vector<game::PoolData> list;
    list.push_back({game::ObjectType::Checkpoint, {kCheckpointGateTemplate}, 2});
    for (PickupKind kind : kPickupKinds) {
        const game::ObjectType t = pickupPoolType(kind);
        // The copies are looked up by pool type, so a new type gets 3 unless copiesOf names it.
        list.push_back({t, {pickupTemplateName(kind)}, copiesOf(t)});
    }
    for (EffectKind kind : kEffectKinds) {
        const game::ObjectType t = effectPoolType(kind);
        list.push_back({t, {effectTemplateName(kind)}, copiesOf(t)});
    }
    for (const game::PoolData& pool : policePools())
        list.push_back(pool);
    return list;
}

}  // namespace content
