/*
 * Moves a physics body into a trigger that carries ExplosionActuate and counts the PlayDebris
 * events that come back. The tag of the body decides the outcome, so each test sets the tags
 * before driving in.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/effects/ExplosionActuate.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

class DebrisLog : public engine::Component {
  public:
    int debris = 0;
    static void registerEvents(engine::EventTable& t) {
        t.on(game::GameEvents::PlayDebris, &DebrisLog::PlayDebris);
    }
    void PlayDebris() { ++debris; }
};

// A prop with the trigger at z 20 and a body driven into it.
class ExplosionActuateTest : public testing_support::EngineTest {
  protected:
    ExplosionActuateTest() {
        GameObject& prop = make("Prop");
        prop.transform().setPosition({0, 0, 20});
        prop.addComponent<engine::BoxCollider>().setIsTrigger(true);
        prop.addComponent<game::ExplosionActuate>();
        car = &make("Car");
        // Gravity is off so that the car stays at the height of the trigger.
        car->addComponent<engine::Rigidbody>().setUseGravity(false);
        car->addComponent<engine::BoxCollider>();
        carLog = &car->addComponent<DebrisLog>();
        player = &make("PlayerCar");
        player->setTag("Player");
        playerLog = &player->addComponent<DebrisLog>();
    }
    // The first frame runs with the car still outside, so that the move is an entry into the
    // trigger. The frames after it give the physics time to report the contact.
    void driveIn() {
        frame();
        car->transform().setPosition({0, 0, 20});
        frame(3);
    }
    GameObject* car = nullptr;
    GameObject* player = nullptr;
    DebrisLog* carLog = nullptr;
    DebrisLog* playerLog = nullptr;
};

TEST_F(ExplosionActuateTest, ThePlayerCarDrivingInAsksForDebris) {
    engine::LogCapture log;
    car->setTag("Player");
    // Leaves the driven car as the one object in the fixture with the Player tag.
    player->setTag("Untagged");
    driveIn();
    EXPECT_EQ(carLog->debris, 1);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "*** ASSET COLLISION ***"), 1u);
}

TEST_F(ExplosionActuateTest, AnythingElseDrivingInIsIgnored) {
    engine::LogCapture log;
    car->setTag("Traffic");
    driveIn();
    EXPECT_EQ(carLog->debris, 0);
    // A player car exists elsewhere in the scene, and it must not be asked for debris either.
    EXPECT_EQ(playerLog->debris, 0);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "*** ASSET COLLISION ***"), 0u);
}

}  // namespace
