/*
 * Follows a pooled effect from its request, through its particles, to its return to the pool,
 * timing it on the engine's clock. A request takes the object out of the pool and spawns it; the
 * effect then waits for its particle time plus half a second, or two seconds when it has no
 * particles, and is hidden, detached and marked free. The fixture steps frames and watches the
 * pool entry's free flag. Some tests send Spawn themselves to reach cases that the pool's own
 * requests do not.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/effects/EffectActivity.h"
#include "game/effects/EffectSpawnParameters.h"
#include "game/traffic/ObjectsPool.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::ParticleSystem;
using game::EffectActivity;
using game::ObjectsPool;
using game::ObjectType;
using Tessel::Vector3G;

namespace {

// Waits are judged in frames: a tolerance of 2.5 frames is about 0.042 s, far less than the half
// second that separates the expected times.
constexpr double kFrame = 1.0 / 60.0;

// Sparks and explosions play particles (one second, or two); smoke has none. One copy of each,
// so that taking an effect again gives the same object.
class EffectActivityTest : public testing_support::EngineTest {
  protected:
    EffectActivityTest() {
        particleTemplate("SparkFx", 1.0f);
        particleTemplate("BlastFx", 2.0f);
        eng().createTemplate("PuffFx");
        GameObject& o = make("ObjectsPool");
        // The component is added and its list filled while the object is inactive, so ObjectsPool
        // first wakes with its entries in place.
        o.setActive(false);
        pools = &o.addComponent<ObjectsPool>();
        pools->poolList = {{ObjectType::Sparks, {"SparkFx"}, 1},
                           {ObjectType::Explosion, {"BlastFx"}, 1},
                           {ObjectType::Smoke, {"PuffFx"}, 1}};
        o.setActive(true);
        car = &make("Car");
        car->transform().setPosition({2, 0, 30});
    }

    // Gives the effect a child system of the same length, which shows whether playing and stopping
    // reach the children. trailOf finds it as child 0, so it has to stay the first child.
    void particleTemplate(const std::string& name, float duration) {
        GameObject& t = eng().createTemplate(name);
        ParticleSystem& ps = t.addComponent<ParticleSystem>();
        ps.duration = duration;
        ps.loop = false;
        ParticleSystem& trail = eng().createObject("Trail", &t).addComponent<ParticleSystem>();
        trail.duration = duration;
    }

    // Entry 0 is the whole pool here, since each type has a single copy. With larger pools this
    // might not be the object a request handed out.
    GameObject& effectOf(ObjectType type) { return *pools->PoolOf(type)->pool[0].gameObject; }
    ParticleSystem* particlesOf(ObjectType type) {
        return effectOf(type).getComponent<ParticleSystem>();
    }
    ParticleSystem* trailOf(ObjectType type) {
        return effectOf(type).child(0)->getComponent<ParticleSystem>();
    }
    bool isFree(ObjectType type) { return pools->PoolOf(type)->pool[0].isFree; }
    double now() { return eng().time().time(); }

    // Seconds from now until the effect is back in its pool; -1 when it is not within 5 s.
    double secondsUntilFree(ObjectType type) {
        // A frame is stepped before the first look, so a found release gives a positive time even
        // if the effect was free already. Tests that compare the result with 0 are telling a
        // release from the -1.
        const double start = now();
        while (now() - start < 5) {
            frame();
            if (isFree(type)) return now() - start;
        }
        return -1;
    }
    void runFor(double seconds) {
        // The small slack absorbs rounding in the summed frame times; without it a sum that ends a
        // hair short of the target would cost one frame more.
        const double end = now() + seconds;
        while (now() < end - 1e-9)
            frame();
    }

    ObjectsPool* pools = nullptr;
    GameObject* car = nullptr;
};

struct EffectReleaseCase {
    const char* name;
    ObjectType type;
    double seconds;  // from "Spawn" to the return to the pool
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const EffectReleaseCase& c, std::ostream* os) {
    *os << c.name;
}

class EffectActivityReleaseTest : public EffectActivityTest,
                                  public ::testing::WithParamInterface<EffectReleaseCase> {};

TEST_P(EffectActivityReleaseTest, GoesBackToItsPoolWhenItsParticlesAreDone) {
    const EffectReleaseCase& c = GetParam();
    // The false leaves the effect unparented; it is placed at the car but does not travel with it.
    pools->RequestEffect(*car, Vector3G::zero, c.type, false);
    GameObject& fx = effectOf(c.type);
    ASSERT_TRUE(fx.activeInHierarchy());
    ASSERT_FALSE(isFree(c.type));

    const double took = secondsUntilFree(c.type);
    // The waits end on frame boundaries.
    EXPECT_NEAR(took, c.seconds, 2.5 * kFrame);
    EXPECT_FALSE(fx.activeSelf());
}

// The expected times are the particle duration plus half a second, 1 + 0.5 and 2 + 0.5, and a flat
// 2 seconds for the effect without particles.
INSTANTIATE_TEST_SUITE_P(
    Effects, EffectActivityReleaseTest,
    ::testing::Values(EffectReleaseCase{"OneSecondOfParticles", ObjectType::Sparks, 1.5},
                      EffectReleaseCase{"TwoSecondsOfParticles", ObjectType::Explosion, 2.5},
                      EffectReleaseCase{"NoParticles", ObjectType::Smoke, 2.0}),
    [](const ::testing::TestParamInfo<EffectReleaseCase>& info) {
        // The name becomes part of the test's name, so it must be unique and made of letters,
        // digits or underscores.
        return std::string(info.param.name);
    });

TEST_F(EffectActivityTest, SpawnPlaysTheParticlesWithTheirChildrenAndStopsThemAtTheEnd) {
    ParticleSystem* ps = particlesOf(ObjectType::Sparks);
    ASSERT_NE(ps, nullptr);
    pools->RequestEffect(*car, Vector3G::zero, ObjectType::Sparks, false);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(trailOf(ObjectType::Sparks)->isPlaying());
    // 1.2 s lies between the end of the particles at 1.0 and the release at 1.5.
    runFor(1.2);
    // Still out: the last particles fade for half a second.
    EXPECT_FALSE(isFree(ObjectType::Sparks));
    ASSERT_GT(secondsUntilFree(ObjectType::Sparks), 0);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(trailOf(ObjectType::Sparks)->isEmitting());
}

TEST_F(EffectActivityTest, SpawnOnAHiddenEffectOnlyPlacesIt) {
    // Taking the object directly marks it as in use but leaves it hidden, unlike RequestEffect,
    // which also shows it.
    GameObject* fx = pools->GetUnusedObject(ObjectType::Sparks);
    ASSERT_NE(fx, nullptr);
    ASSERT_FALSE(fx->activeInHierarchy());
    game::EffectSpawnParameters p;
    p.spawnTransform = &car->transform();
    p.spawnOffset = {0, 1, 0};
    engine::send(fx, game::GameEvents::Spawn, p);

    EXPECT_EQ(fx->transform().position(), Vector3G(2, 1, 30));
    // Three seconds outlast the longest wait in this fixture, 2.5 s, so a release started by
    // mistake would have happened by now.
    runFor(3);
    EXPECT_FALSE(particlesOf(ObjectType::Sparks)->isPlaying());
    EXPECT_FALSE(isFree(ObjectType::Sparks));  // nothing gave it back
}

TEST_F(EffectActivityTest, AParentedEffectFollowsItsObjectAndIsDetachedOnReturn) {
    pools->RequestEffect(*car, {0, 1, 0}, ObjectType::Sparks, true);
    GameObject& fx = effectOf(ObjectType::Sparks);
    EXPECT_EQ(fx.parent(), car);
    runFor(0.5);
    // The car moves while the effect is out; the effect keeps its offset of 1 above it and so ends
    // at (-4, 1, 80).
    car->transform().setPosition({-4, 0, 80});
    EXPECT_EQ(fx.transform().position(), Vector3G(-4, 1, 80));

    ASSERT_GT(secondsUntilFree(ObjectType::Sparks), 0);
    EXPECT_EQ(fx.parent(), nullptr);
    EXPECT_EQ(car->childCount(), 0u);
    // On its return the effect is moved to the persistent scene and does not stay in the car's.
    EXPECT_EQ(fx.scene(), &eng().scenes().persistentScene());
}

TEST_F(EffectActivityTest, SpawnInPointShowsThereAndIsReleasedAfterItsParticles) {
    pools->RequestEffectInPoint({5, 0, 12}, {0, 0.5f, 0}, ObjectType::Sparks);
    GameObject& fx = effectOf(ObjectType::Sparks);
    EXPECT_EQ(fx.transform().position(), Vector3G(5, 0.5f, 12));
    EXPECT_TRUE(particlesOf(ObjectType::Sparks)->isPlaying());
    EXPECT_NEAR(secondsUntilFree(ObjectType::Sparks), 1.5, 2.5 * kFrame);
}

TEST_F(EffectActivityTest, GameOverFreesTheEffectAtOnce) {
    engine::LogCapture log;
    // The effect is requested as a child of the car, so the event broadcast from the car reaches
    // it. No frame is run before the checks, so the release has to happen within the broadcast.
    pools->RequestEffect(*car, Vector3G::zero, ObjectType::Sparks, true);
    engine::broadcast(car, game::GameEvents::OnGameover);
    EXPECT_TRUE(isFree(ObjectType::Sparks));
    EXPECT_FALSE(effectOf(ObjectType::Sparks).activeSelf());
    EXPECT_EQ(effectOf(ObjectType::Sparks).parent(), nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "FREEING EFFECTS"), 1u);
}

TEST_F(EffectActivityTest, AnEffectTakenBackEarlyIsNotReleasedByItsOldWait) {
    pools->RequestEffect(*car, Vector3G::zero, ObjectType::Sparks, false);
    runFor(0.5);
    // Brings the effect back at 0.5 s, a second before its own wait would end. It goes out again
    // at 1.0 s, so the old wait would cut it off at 1.5 s, while the right release is at 2.5 s.
    pools->NotifyDestroyingExplosion(nullptr);
    ASSERT_TRUE(isFree(ObjectType::Sparks));
    runFor(0.5);
    // Out again: the first spawn's release, due 1.5 s after it, must not cut this one short.
    pools->RequestEffect(*car, Vector3G::zero, ObjectType::Sparks, false);
    EXPECT_NEAR(secondsUntilFree(ObjectType::Sparks), 1.5, 2.5 * kFrame);
}

TEST_F(EffectActivityTest, ASecondSpawnStartsTheWaitAgain) {
    pools->RequestEffect(*car, Vector3G::zero, ObjectType::Sparks, false);
    runFor(1.0);
    game::EffectSpawnParameters p;
    p.spawnTransform = &car->transform();
    // Sent after 1.0 s of the first wait. If that wait still counted, the effect would be gone in
    // another half second.
    engine::send(&effectOf(ObjectType::Sparks), game::GameEvents::Spawn, p);
    EXPECT_NEAR(secondsUntilFree(ObjectType::Sparks), 1.5, 2.5 * kFrame);
}

TEST_F(EffectActivityTest, WithoutPoolsAFinishedEffectJustStays) {
    // The effect calls the pools through their role; with no pools object it must not fault.
    GameObject& loose = make("LooseSparks");
    loose.addComponent<EffectActivity>();
    game::EffectSpawnParameters p;
    p.spawnTransform = &car->transform();
    engine::send(&loose, game::GameEvents::Spawn, p);
    // The pools are switched off before the wait of the loose effect ends, so its release finds no
    // one to answer.
    pools->gameObject().setActive(false);
    // Longer than the two seconds an effect without particles waits.
    runFor(2.5);
    EXPECT_TRUE(loose.activeSelf());
}

TEST_F(EffectActivityTest, ACopyKeepsItsTypeAndPlaysItsOwnParticles) {
    GameObject& t = eng().createTemplate("FlashFx");
    ParticleSystem& ps = t.addComponent<ParticleSystem>();
    EffectActivity& fx = t.addComponent<EffectActivity>();
    fx.effectType = ObjectType::PickupCoins;
    fx.particleSystem = &ps;
    GameObject& copy = eng().instantiate(t);
    EffectActivity* copied = copy.getComponent<EffectActivity>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->effectType, ObjectType::PickupCoins);
    // The reference must be carried over to the copy's own component. Had it kept pointing at the
    // template, the copy would play the template's particles.
    EXPECT_EQ(copied->particleSystem.get(), copy.getComponent<ParticleSystem>());
}

TEST_F(EffectActivityTest, TheCountOfPlayedEffectsLeavesOutThoseOnlyPlaced) {
    // The counter is static and keeps counting across tests, so the test looks at the increase.
    // Two effects are shown and played; the third gets its Spawn while hidden and must not count.
    const int before = EffectActivity::Played();
    pools->RequestEffect(*car, Vector3G::zero, ObjectType::Sparks, false);
    pools->RequestEffectInPoint({0, 0, 5}, Vector3G::zero, ObjectType::Smoke);
    GameObject* hidden = pools->GetUnusedObject(ObjectType::Explosion);
    ASSERT_NE(hidden, nullptr);
    game::EffectSpawnParameters p;
    p.spawnTransform = &car->transform();
    engine::send(hidden, game::GameEvents::Spawn, p);
    EXPECT_EQ(EffectActivity::Played() - before, 2);
}

}  // namespace
