/*
 * Fires the tank's gun in a small scene with the real pools, time manager and spawner, and follows
 * one shot through time. At the press the muzzle flash appears, the camera is asked to shake and
 * the spawner decides what is hit; about a tenth of a second later the blast appears at the hit,
 * or at full reach with a crack in the road. Until then the gun counts as firing and ignores
 * further presses. The tests step whole frames between these moments, so the number of frames run
 * before a check matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/Events.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/camera/ShakeData.h"
#include "game/effects/EffectActivity.h"
#include "game/effects/TankOperation.h"
#include "game/traffic/ObjectsPool.h"
#include "game/traffic/SpawnManager.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using game::ObjectType;
using game::TankOperation;
using Tessel::Vector3G;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// What a vehicle hears when the shot meets it.
class ShotLog : public engine::Component {
  public:
    int shots = 0;
    static void registerEvents(engine::EventTable& t) {
        t.on(game::GameEvents::OnOpponentDestroyed, &ShotLog::shot);
    }
    void shot() { ++shots; }
};

// What the camera is asked to shake.
class ShakeLog : public engine::Component {
  public:
    std::vector<game::ShakeData> shakes;
    static void registerEvents(engine::EventTable& t) {
        t.on(game::GameEvents::StartShakeCamera, &ShakeLog::shake);
    }
    void shake(const game::ShakeData& d) { shakes.push_back(d); }
};

// A tank at z 100 in lane x 3 with its muzzle 2.3 ahead, the real pools of the two effects it
// asks for, a spawner that performs the shot and a camera.
class TankOperationTest : public testing_support::EngineTest {
  protected:
    TankOperationTest() {
        // Makes a physics step as long as the frame that runFor counts in.
        eng().time().setFixedDeltaTime(kDt);
        make("TimeManager").addComponent<game::TimeManager>();
        // With one second of particles the blast goes back to its pool 1.5 s after it appears.
        eng().createTemplate("BlastFx").addComponent<engine::ParticleSystem>().duration = 1;
        // The pool gives explosions their effect component; the others carry their own.
        eng().createTemplate("CrackFx").addComponent<game::EffectActivity>().effectType =
            ObjectType::TankCrack;
        GameObject& o = make("ObjectsPool");
        o.setActive(false);
        pools = &o.addComponent<game::ObjectsPool>();
        pools->poolList = {{ObjectType::CarExplosion, {"BlastFx"}, 2},
                           {ObjectType::TankCrack, {"CrackFx"}, 2}};
        o.setActive(true);
        GameObject& gameplay = make("GamePlay");
        gameplay.setActive(false);
        spawner = &gameplay.addComponent<game::SpawnManager>();
        spawner->placeCheckpoints = false;
        gameplay.setActive(true);
        camera = &make("Camera");
        camera->setTag("MainCamera");
        shakes = &camera->addComponent<ShakeLog>();

        tank = &make("Tank");
        // The tank is kept inactive until its muzzle and reach are set, so the gun first wakes
        // fully equipped. The muzzle then stands at (3, 1, 102.3) in the world.
        tank->setActive(false);
        tank->transform().setPosition({3, 0, 100});
        snout = &make("TankSnout", tank);
        snout->transform().setLocalPosition({0, 1, 2.3f});
        gun = &tank->addComponent<TankOperation>();
        gun->tankSnout = snout;
        gun->FireShotDistance = 120;
        tank->setActive(true);
        frame();
    }

    // A traffic vehicle standing in the tank's lane, `ahead` units in front of it.
    ShotLog& vehicle(float ahead) {
        GameObject& v = make("Traffic");
        v.setTag("Traffic");
        v.transform().setPosition({3, 0, 100 + ahead});
        // Kinematic, so the vehicle stays exactly where it was put.
        v.addComponent<engine::Rigidbody>().setIsKinematic(true);
        v.addComponent<engine::BoxCollider>().setSize({2, 2, 4});
        ShotLog& log = v.addComponent<ShotLog>();
        // Runs a frame so that the new collider is in place in the physics before a shot is fired.
        frame();
        return log;
    }
    int inUse(ObjectType t) {
        int n = 0;
        for (const auto& e : pools->PoolOf(t)->pool)
            n += e.isFree ? 0 : 1;
        return n;
    }
    // Returns nullptr when the whole pool is free, which the tests use to tell that no effect
    // came.
    GameObject* firstInUse(ObjectType t) {
        for (const auto& e : pools->PoolOf(t)->pool) {
            if (!e.isFree) return e.gameObject.get();
        }
        return nullptr;
    }
    void fire() { engine::send(tank, game::GameEvents::FireTank); }
    // The half rounds to the nearest whole frame. 0.1 s is meant as 6 frames, and a division that
    // came out just under 6 would otherwise be cut to 5.
    void runFor(float seconds) { frame(static_cast<int>(seconds / kDt + 0.5f)); }

    game::ObjectsPool* pools = nullptr;
    game::SpawnManager* spawner = nullptr;
    GameObject* camera = nullptr;
    ShakeLog* shakes = nullptr;
    GameObject* tank = nullptr;
    GameObject* snout = nullptr;
    TankOperation* gun = nullptr;
};

TEST_F(TankOperationTest, TheMuzzleIsHiddenUntilAShot) {
    EXPECT_FALSE(snout->activeSelf());
    // A timer of -1 means that no flash is running.
    EXPECT_FLOAT_EQ(gun->snoutTimer, -1);
    EXPECT_FALSE(gun->firing);
}

TEST_F(TankOperationTest, TheMuzzleFlashGrowsFromTwoAndHidesAfterATenth) {
    fire();
    ASSERT_TRUE(snout->activeSelf());
    EXPECT_FLOAT_EQ(snout->transform().localScale().x, 2);
    frame(3);
    // Three frames are 0.05 s, so the flash has grown by a twentieth of the growth per second.
    const float grown = 2 + TankOperation::kSnoutGrowth * 3 * kDt;
    EXPECT_NEAR(gun->snoutScale, grown, 1e-4f);
    EXPECT_TRUE(
        Vector3G::approximately(snout->transform().localScale(), Vector3G(grown, grown, grown)));
    // Together with the three frames above this makes 0.15 s, past the tenth at which the flash
    // ends.
    runFor(0.1f);
    EXPECT_FALSE(snout->activeSelf());
    EXPECT_FLOAT_EQ(gun->snoutTimer, -1);
}

TEST_F(TankOperationTest, TheMuzzleHoldsStillWhileTheRaceIsPaused) {
    fire();
    frame(2);
    // Frames go on while the race clock stands still. The half second that follows is five times
    // the life of a flash, so a muzzle driven by the engine's own time would be hidden by then.
    game::TimeManager::Existing()->MasterSource().Pause();
    const float scale = gun->snoutScale;
    runFor(0.5f);
    EXPECT_TRUE(snout->activeSelf());
    EXPECT_FLOAT_EQ(gun->snoutScale, scale);
}

TEST_F(TankOperationTest, APressDuringAShotFiresNothing) {
    // The shot counters are static and shared by the tests, so the increase is compared and not
    // the total.
    const int before = TankOperation::ShotsFired();
    fire();
    frame(2);
    fire();  // within the tenth of a second
    runFor(0.2f);
    EXPECT_EQ(TankOperation::ShotsFired() - before, 1);
    EXPECT_EQ(shakes->shakes.size(), 1u);
    EXPECT_EQ(inUse(ObjectType::CarExplosion), 1);
    EXPECT_FALSE(gun->firing);
    fire();  // ready again
    // No frame has run since the press, so the shot is counted within the event itself.
    EXPECT_EQ(TankOperation::ShotsFired() - before, 2);
}

TEST_F(TankOperationTest, AShotShakesTheCamera) {
    fire();
    // The shake is asked for at the press and does not wait for the blast.
    ASSERT_EQ(shakes->shakes.size(), 1u);
    EXPECT_FLOAT_EQ(shakes->shakes[0].duration, 0.3f);
    EXPECT_FLOAT_EQ(shakes->shakes[0].noise, 0.4f);
    EXPECT_FLOAT_EQ(shakes->shakes[0].smoothTime, 0);
}

TEST_F(TankOperationTest, AMissExplodesTheShotsReachAheadAlongTheRoad) {
    fire();
    frame(2);
    EXPECT_EQ(inUse(ObjectType::CarExplosion), 0) << "the blast comes a tenth after the press";
    runFor(0.1f);
    GameObject* blast = firstInUse(ObjectType::CarExplosion);
    GameObject* crack = firstInUse(ObjectType::TankCrack);
    ASSERT_NE(blast, nullptr);
    ASSERT_NE(crack, nullptr);
    // The reach is measured from the tank, 100 + 120 = 220, not from the muzzle at 102.3. The
    // blast lies on the road and the crack just above its surface.
    EXPECT_TRUE(Vector3G::approximately(blast->transform().position(), Vector3G(3, 0, 220)));
    EXPECT_TRUE(Vector3G::approximately(crack->transform().position(), Vector3G(3, 0.1f, 220)));
    EXPECT_EQ(blast->parent(), nullptr);
}

TEST_F(TankOperationTest, AHitDestroysTheVehicleAndExplodesWhereTheShotMetIt) {
    ShotLog& v = vehicle(40);
    const int hitsBefore = TankOperation::ShotsHit();
    fire();
    // The vehicle is told at the press, before any frame has run; the blast follows later.
    EXPECT_EQ(v.shots, 1);
    EXPECT_EQ(TankOperation::ShotsHit() - hitsBefore, 1);
    runFor(0.15f);
    GameObject* blast = firstInUse(ObjectType::CarExplosion);
    ASSERT_NE(blast, nullptr);
    // The ray meets the vehicle's rear face, 2 short of its middle, at the muzzle's height.
    EXPECT_TRUE(Vector3G::approximately(blast->transform().position(), Vector3G(3, 1, 138)));
    // The crack belongs to a miss, where the shot meets the road.
    EXPECT_EQ(inUse(ObjectType::TankCrack), 0);
}

TEST_F(TankOperationTest, AVehicleBeyondTheReachIsMissed) {
    // The vehicle's rear face is at 230 - 2 = 228, beyond 220 and also beyond 222.3, the reach
    // counted from the muzzle.
    ShotLog& v = vehicle(130);
    fire();
    runFor(0.15f);
    EXPECT_EQ(v.shots, 0);
    EXPECT_EQ(inUse(ObjectType::TankCrack), 1);
}

TEST_F(TankOperationTest, WithoutSpawnerOrCameraTheShotStillLandsAhead) {
    spawner->gameObject().setActive(false);
    // The stored reference is cleared as well as the object switched off, since either could still
    // lead the gun to the spawner. The camera below is cut off in the same way, by its tag and its
    // reference.
    gun->spawnMan = nullptr;
    camera->setTag("Untagged");
    gun->camMan = nullptr;
    ShotLog& v = vehicle(40);
    fire();
    runFor(0.15f);
    // The same vehicle at 40 is hit in the test with a spawner. Without one nothing looks for a
    // target, and the shot ends at full reach like a miss.
    EXPECT_EQ(v.shots, 0);
    EXPECT_TRUE(shakes->shakes.empty());
    GameObject* blast = firstInUse(ObjectType::CarExplosion);
    ASSERT_NE(blast, nullptr);
    EXPECT_NEAR(blast->transform().position().z, 220, 1e-3f);
    EXPECT_FALSE(gun->firing);
}

TEST_F(TankOperationTest, EveryEffectOfAShotGoesBackToItsPool) {
    fire();
    runFor(0.2f);
    ASSERT_EQ(inUse(ObjectType::CarExplosion) + inUse(ObjectType::TankCrack), 2);
    // Particles of a second and half a second more; two seconds without particles.
    runFor(2.2f);
    // By now 2.4 s have passed since the press. Both effects appeared after about 0.1 s, so the
    // blast was due back near 1.6 s and the crack near 2.1 s.
    EXPECT_EQ(inUse(ObjectType::CarExplosion), 0);
    EXPECT_EQ(inUse(ObjectType::TankCrack), 0);
}

TEST_F(TankOperationTest, HidingTheTankDuringAShotLeavesItReady) {
    fire();
    // Hides the tank before the tenth of a second is over. If firing stayed set, the gun would
    // take the next press for one made during a shot and ignore it.
    tank->setActive(false);
    tank->setActive(true);
    EXPECT_FALSE(gun->firing);
    const int before = TankOperation::ShotsFired();
    fire();
    EXPECT_EQ(TankOperation::ShotsFired() - before, 1);
}

TEST_F(TankOperationTest, ATankWithoutAMuzzleStillFires) {
    // The flash has nothing to show, but the blast must still come on time.
    gun->tankSnout = nullptr;
    fire();
    runFor(0.15f);
    EXPECT_EQ(inUse(ObjectType::CarExplosion), 1);
}

struct FireKeyCase {
    const char* name;
    // A plain function pointer, so the lambdas in the cases cannot capture anything; the input and
    // the key state are passed in.
    void (*press)(engine::Input&, bool);
    bool fires;
};

class TankFireKeyTest : public TankOperationTest,
                        public ::testing::WithParamInterface<FireKeyCase> {};

// F is the headlight flash, so the gun has its own key and button.
TEST_P(TankFireKeyTest, OnlyTheGunsKeyFires) {
    const FireKeyCase& c = GetParam();
    const int before = TankOperation::ShotsFired();
    c.press(eng().input(), true);
    // One frame runs with the key held, so that the press is seen before it is let go.
    frame();
    c.press(eng().input(), false);
    EXPECT_EQ(TankOperation::ShotsFired() - before, c.fires ? 1 : 0);
    // A shot lasts a tenth of a second, so after a single frame the gun is still firing if the key
    // worked.
    EXPECT_EQ(gun->firing, c.fires);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TankFireKeyTest,
    ::testing::Values(
        FireKeyCase{"G", [](engine::Input& in, bool on) { in.setKey(engine::Key::G, on); }, true},
        FireKeyCase{"RightShoulder",
                    [](engine::Input& in, bool on) {
                        // The pad is marked as connected before its button is set.
                        in.setGamepadConnected(true);
                        in.setGamepadButton(engine::GamepadButton::RightShoulder, on);
                    },
                    true},
        FireKeyCase{"F", [](engine::Input& in, bool on) { in.setKey(engine::Key::F, on); }, false}),
    [](const ::testing::TestParamInfo<FireKeyCase>& info) { return std::string(info.param.name); });

}  // namespace
