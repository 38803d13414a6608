/*
 * Checks how a struck track object is swapped for an animated copy from a fixed pool and how that
 * copy is returned. The fixture builds a manager with two identical entries of three copies each,
 * so tests can see which entry serves a hit. Some tests call GetInstance() and FreeInstance() on
 * an entry directly; the others go through ObstacleHit() and OnPopFromTrack() and then read the
 * entry's freeIndices to see what was taken or given back.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/support/TrafficKit.h"
#include "game/track/RunObject.h"
#include "game/track/RunObjectManager.h"

using game::RunObject;
using game::RunObjectManager;
using Type = game::RunObject::ObjectType;

namespace {

class RunObjectTest : public traffic_kit::TrafficTest {
  protected:
    RunObjectTest() {
        prefab = &eng().createTemplate("Crushed");
        // The child lets the cache test see that switching a copy on or off reaches its
        // descendants.
        make("Part", prefab);
        engine::GameObject& worldObject = make("THISISWORLD0");
        // Activation builds the caches from animatedObstacles, so the object must stay inactive
        // until the list is filled.
        worldObject.setActive(false);
        manager = &worldObject.addComponent<RunObjectManager>();
        RunObjectManager::AnimatedObstacle entry;
        entry.type = Type::Trash;
        entry.prefab = prefab;
        entry.cacheSize = 3;
        manager->animatedObstacles = {entry, entry};  // the second one is never used
        worldObject.setActive(true);
    }
    RunObject& makeRunObject(float z) {
        engine::GameObject& o = make("Bin");
        o.addComponent<engine::MeshRenderer>();
        o.transform().setPosition({3, 0, z});
        auto& r = o.addComponent<RunObject>();
        // Starts as something other than Trash, so the change of type made by the first frame can
        // be seen.
        r.type = Type::ToDo;
        frame();  // its first frame finds the manager
        return r;
    }
    RunObjectManager::AnimatedObstacle& first() { return manager->animatedObstacles[0]; }

    engine::GameObject* prefab = nullptr;
    RunObjectManager* manager = nullptr;
};

TEST_F(RunObjectTest, CachesAreMadeInactiveAndTheLastMadeIsTakenFirst) {
    auto& e = first();
    ASSERT_EQ(e.cache.size(), 3u);
    for (const auto& c : e.cache) {
        ASSERT_TRUE(c);
        EXPECT_FALSE(c->activeSelf());
        EXPECT_FALSE(c->children().front()->activeSelf()) << "descendants too";
    }
    // Free copies are handed out from the end of the list: index 2, then 1. Giving back the first
    // puts 2 on top of the remaining 0, so it is the next one out.
    engine::GameObject* a = e.GetInstance();
    EXPECT_EQ(a, e.cache[2].get());
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(a->children().front()->activeSelf());
    engine::GameObject* b = e.GetInstance();
    EXPECT_EQ(b, e.cache[1].get());
    e.FreeInstance(*a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(e.GetInstance(), a) << "the last freed comes first";
}

TEST_F(RunObjectTest, AnEmptyCacheGivesNothingAndNeverGrows) {
    auto& e = first();
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(e.GetInstance(), nullptr);
    EXPECT_EQ(e.GetInstance(), nullptr);
    EXPECT_EQ(e.cache.size(), 3u);
    engine::GameObject* c = e.cache[0].get();
    e.FreeInstance(*c);
    // A second listing would let the same copy be handed to two objects. Listed once, it satisfies
    // one request and the next gets null.
    e.FreeInstance(*c);  // given back twice: listed once
    EXPECT_EQ(e.GetInstance(), c);
    EXPECT_EQ(e.GetInstance(), nullptr);
}

TEST_F(RunObjectTest, AHitHidesTheObjectAndPutsACopyInItsPlaceUntilItsBlockGoes) {
    RunObject& r = makeRunObject(120);
    EXPECT_EQ(r.type, Type::Trash) << "every run obstacle is rubbish";
    r.ObstacleHit();
    EXPECT_FALSE(r.gameObject().getComponent<engine::MeshRenderer>()->enabled());
    ASSERT_TRUE(r.animatedInstance);
    EXPECT_TRUE(r.animationStarted);
    EXPECT_EQ(r.animatedInstance.get(), first().cache[2].get()) << "the first entry serves";
    EXPECT_FLOAT_EQ(r.animatedInstance->transform().position().z, 120);
    EXPECT_EQ(manager->animatedObstacles[1].freeIndices.size(), 3u);

    // Kept as a plain pointer because OnPopFromTrack() clears animatedInstance, and the copy's
    // state is checked after that.
    engine::GameObject* copy = r.animatedInstance.get();
    r.OnPopFromTrack();
    EXPECT_FALSE(r.animationStarted);
    EXPECT_FALSE(r.animatedInstance);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(first().freeIndices.size(), 3u);
    r.OnPopFromTrack();
    EXPECT_EQ(first().freeIndices.size(), 3u) << "a second release frees nothing";
    EXPECT_EQ(manager->animatedObstacles[1].freeIndices.size(), 3u);
}

TEST_F(RunObjectTest, WhenEveryCopyIsInUseTheHitObjectJustHides) {
    // Empties the first entry. The second still has three free copies of the same type, yet the
    // hit does not fall back on it.
    for (int i = 0; i < 3; ++i)
        first().GetInstance();
    RunObject& r = makeRunObject(50);
    r.ObstacleHit();
    EXPECT_FALSE(r.gameObject().getComponent<engine::MeshRenderer>()->enabled());
    EXPECT_FALSE(r.animatedInstance);
    EXPECT_FALSE(r.animationStarted);
}

TEST_F(RunObjectTest, ReleasedWithoutAHitItFreesNothing) {
    RunObject& r = makeRunObject(50);
    // One copy is taken out first so that a wrong release would show as 3 instead of 2; with a
    // full list, the rule against double listing could hide it.
    first().GetInstance();
    r.OnPopFromTrack();
    EXPECT_EQ(first().freeIndices.size(), 2u);
}

}  // namespace
