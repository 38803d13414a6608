// What the spawner and the effects take from the pools: every kind has a pool whose templates
// exist and carry what the road logic looks for.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/RoadObjects.h"
#include "content/Templates.h"
#include "content/TrafficModels.h"
#include "content/TrafficSets.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/base/SpawnableObjectClass.h"
#include "game/effects/EffectActivity.h"
#include "game/pickups/BonusActivity.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/SpawnableObjectType.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using game::ObjectType;

// Holds the registered templates and the scene's own pool list for each test. The list is a member
// with an initialiser, so it is built before the constructor body registers the templates. That
// order works because the pools refer to templates by name, and the names are looked up later,
// inside the tests.
class RoadObjectsTest : public testing_support::EngineTest {
  protected:
    RoadObjectsTest() { content::registerTemplates(eng()); }

    // Gives the first pool of that type, or null if there is none. A second pool of the same type
    // would stay hidden here, which is why the first test looks for duplicates. The pointer leads
    // into base, so base must not be changed while it is in use.
    const game::PoolData* basePool(ObjectType t) const {
        for (const game::PoolData& p : base)
            if (p.objType == t) return &p;
        return nullptr;
    }
    // The size check does not stop the test: with several names the first is still looked up, and
    // with none the result is null, so callers test the pointer before using it. What comes back
    // is the template itself, not an instance.
    GameObject* only(const game::PoolData& p) {
        EXPECT_EQ(p.obj_Prefab.size(), 1u) << game::toString(p.objType);
        return p.obj_Prefab.empty() ? nullptr : eng().findTemplate(p.obj_Prefab[0]);
    }
    // Looking layers up by name keeps the tests independent of how the layers are numbered.
    int layer(const char* name) { return eng().physics().layers().NameToLayer(name); }

    std::vector<game::PoolData> base = content::basePoolList();
};

// The effects the road asks for: hits on traffic, the car's own hits, pickup flashes.
const ObjectType kRequestedEffects[] = {ObjectType::Sparks,        ObjectType::Explosion,
                                        ObjectType::Smoke,         ObjectType::FrontCollision,
                                        ObjectType::SideCollision, ObjectType::PickupCoins,
                                        ObjectType::PickupMagnet,  ObjectType::PickupShield,
                                        ObjectType::PickupNitro,   ObjectType::pickupGallon};

TEST_F(RoadObjectsTest, EverythingTheRoadTakesHasOnePoolOfExistingTemplates) {
    std::set<ObjectType> seen;
    for (const game::PoolData& p : base) {
        SCOPED_TRACE(std::string(game::toString(p.objType)));
        // insert() reports false in second when the type was already there, so the failure names
        // the repeated pool through the trace.
        EXPECT_TRUE(seen.insert(p.objType).second) << "twice in the scene's pools";
        // The worlds add these; the scene's pools must not hold them too.
        EXPECT_NE(p.objType, ObjectType::TrafficVehicle);
        EXPECT_NE(p.objType, ObjectType::RoadBlocker);
        EXPECT_GE(p.quantity, 2);
        // A pool may list several templates, and one bad name among good ones must still be found.
        for (const std::string& name : p.obj_Prefab)
            EXPECT_NE(eng().findTemplate(name), nullptr) << name;
    }
    for (const game::SpawnableObjectClass& e : game::defaultSpawnSetup().objectsToSpawn) {
        // Traffic comes from the pool of each world, which has its own test below. Any other type
        // in the default setup needs a pool in base; a RoadBlocker entry would fail here, as base
        // must not hold one.
        if (e.type == ObjectType::TrafficVehicle) continue;
        EXPECT_NE(basePool(e.type), nullptr) << game::toString(e.type);
    }
    for (ObjectType t : kRequestedEffects)
        EXPECT_NE(basePool(t), nullptr) << game::toString(t);
}

TEST_F(RoadObjectsTest, PickupsAreTriggersOnTheBonusLayerThatKnowTheirKind) {
    for (ObjectType t :
         {ObjectType::BonusCoin, ObjectType::BonusCoinSpecial, ObjectType::BonusMagnet,
          ObjectType::BonusShield, ObjectType::BonusNitro, ObjectType::BonusGallon}) {
        SCOPED_TRACE(std::string(game::toString(t)));
        const game::PoolData* p = basePool(t);
        ASSERT_NE(p, nullptr);
        GameObject* tpl = only(*p);
        ASSERT_NE(tpl, nullptr);
        EXPECT_EQ(tpl->layer(), layer("Bonus"));
        const auto* collider = tpl->getComponent<engine::Collider>();
        ASSERT_NE(collider, nullptr);
        // A trigger reports the overlap without pushing back, so a pickup does not block whatever
        // drives into it.
        EXPECT_TRUE(collider->isTrigger());
        const auto* body = tpl->getComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        // With gravity on, the body would pull the pickup down from its floating height.
        EXPECT_FALSE(body->useGravity());
        ASSERT_NE(tpl->getComponent<game::BonusActivity>(), nullptr);
        const auto* kind = tpl->getComponent<game::SpawnableObjectType>();
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->type, t);
        const bool coin = t == ObjectType::BonusCoin || t == ObjectType::BonusCoinSpecial;
        // This compares two truths, so it works both ways: coins must give more than zero, and the
        // rest must not. A magnet with coinsGiven at 5 yields true against false and fails.
        EXPECT_EQ(tpl->getComponent<game::BonusActivity>()->coinsGiven > 0, coin);
    }
}

// Works in two passes. The first checks each base pool whose template has an EffectActivity and
// skips the others; the second makes sure that no requested effect was skipped for lacking one.
TEST_F(RoadObjectsTest, EffectsReturnToThePoolTheyCameFromAndEnd) {
    for (const game::PoolData& p : base) {
        const auto* fx = [&]() -> const game::EffectActivity* {
            // only() runs for pools that are not effects too, so this loop also requires exactly
            // one template in each base pool.
            GameObject* tpl = only(p);
            return tpl ? tpl->getComponent<game::EffectActivity>() : nullptr;
        }();
        if (!fx) continue;
        SCOPED_TRACE(std::string(game::toString(p.objType)));
        EXPECT_EQ(fx->effectType, p.objType);
        const auto* ps = fx->gameObject().getComponent<engine::ParticleSystem>();
        ASSERT_NE(ps, nullptr);
        // A looping system would keep emitting and never come to an end by itself.
        EXPECT_FALSE(ps->loop);
    }
    for (ObjectType t : kRequestedEffects) {
        const game::PoolData* p = basePool(t);
        ASSERT_NE(p, nullptr);
        GameObject* tpl = only(*p);
        ASSERT_NE(tpl, nullptr);
        EXPECT_NE(tpl->getComponent<game::EffectActivity>(), nullptr) << game::toString(t);
    }
}

TEST_F(RoadObjectsTest, EachWorldsTrafficIsTaggedSizedAndCanSignal) {
    for (int world = 0; world < content::kTrafficWorldCount; ++world) {
        const game::PoolData pool = content::trafficPool(world);
        const auto designs = content::trafficSetForTheme(world);
        // Names and designs are matched by index below, so pool and set must have the same length
        // and the same order. The fatal check keeps the loop from reading past the shorter one.
        ASSERT_EQ(pool.obj_Prefab.size(), designs.size());
        EXPECT_EQ(pool.objType, ObjectType::TrafficVehicle);
        for (size_t i = 0; i < designs.size(); ++i) {
            SCOPED_TRACE(pool.obj_Prefab[i]);
            GameObject* tpl = eng().findTemplate(pool.obj_Prefab[i]);
            // A fatal check ends the whole test, so the remaining designs and worlds go unchecked
            // until this one passes.
            ASSERT_NE(tpl, nullptr);
            EXPECT_TRUE(tpl->compareTag("Traffic"));
            EXPECT_EQ(tpl->layer(), layer("Traffic"));
            const auto* box = tpl->getComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            // Unlike a pickup, a vehicle has to be solid so that cars collide with it.
            EXPECT_FALSE(box->isTrigger());
            // The collider must match the size given for the design's shape exactly, so a change
            // to a shape has to reach both the size table and the template.
            EXPECT_EQ(box->size(), content::trafficShapeSize(designs[i].shape));
            ASSERT_NE(tpl->getComponent<engine::Rigidbody>(), nullptr);
            const auto* od = tpl->getComponent<game::OpponentDynamics>();
            ASSERT_NE(od, nullptr);
            ASSERT_NE(od->Arrowleft.get(), nullptr);
            ASSERT_NE(od->ArrowRight.get(), nullptr);
            // Each arrow must sit in this template's own hierarchy; a reference to another
            // vehicle's arrow would be non-null and still wrong.
            EXPECT_TRUE(od->Arrowleft->isChildOf(*tpl));
            EXPECT_TRUE(od->ArrowRight->isChildOf(*tpl));
            EXPECT_FALSE(od->tunnelLights.empty());
            // Only police cars and one kind of vehicle go without indicators.
            EXPECT_NE(od->vehicleId, game::OpponentId::Traffic5);
            EXPECT_FALSE(od->IsPoliceCar());
            const auto* kind = tpl->getComponent<game::SpawnableObjectType>();
            ASSERT_NE(kind, nullptr);
            EXPECT_EQ(kind->type, ObjectType::TrafficVehicle);
        }
    }
}

// Rays look past the gate (the slipstream would take it for a vehicle), and the spawner takes
// back only objects with a body.
TEST_F(RoadObjectsTest, TheCheckpointGateIsOutOfTheRaysAndGoesBackToItsPool) {
    const game::PoolData* p = basePool(ObjectType::Checkpoint);
    ASSERT_NE(p, nullptr);
    GameObject* gate = only(*p);
    ASSERT_NE(gate, nullptr);
    // Compares pointers, so the pool must name this very template and not one that merely looks
    // alike.
    EXPECT_EQ(gate, eng().findTemplate(content::kCheckpointGateTemplate));
    EXPECT_EQ(gate->layer(), layer("Ignore Raycast"));
    const auto* body = gate->getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // A kinematic body is not moved by forces or gravity, so the gate has the body the spawner
    // asks for and still stays where it is put.
    EXPECT_TRUE(body->isKinematic());
    const auto* kind = gate->getComponent<game::SpawnableObjectType>();
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->type, ObjectType::Checkpoint);
}

}  // namespace
