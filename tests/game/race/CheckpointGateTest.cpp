/*
 * Drives box-shaped cars along z through a checkpoint gate at z = 100 and checks when the gate
 * pays. The fixture builds the gate from the game's own template, and recording components on
 * UIRoot write each effect as a line in the journal j. A test adds a car with car(), advances time
 * with runFor(), then reads the journal and the gate's entered flag. Speeds and start positions
 * decide which physics step reaches the gate, so they belong with kStep.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/MileStoneActuate.h"
#include "game/support/RaceFakes.h"
#include "game/ui/UIManager.h"
#include "support/EngineFixture.h"

using Tessel::Vector3G;

namespace {

// Counts the solid contacts its car makes.
class HitCounter : public engine::Component {
  public:
    int hits = 0;
    void onCollisionEnter(const engine::Collision&) override { ++hits; }
};

// The content's gate on a road, a bare car body shaped like the player's, and the page manager
// with recording stand-ins around it. Physics steps are coarse on purpose: at 400 km/h the car
// moves further in one step than the gate is deep.
class CheckpointGateTest : public testing_support::EngineTest {
  protected:
    static constexpr float kStep = 0.1f;
    // 400 km/h is about 111.1 m/s, or 11.1 m in one physics step of 0.1 s.
    static constexpr float kTopSpeed = 400 / 3.6f;

    // Templates have to be registered before findTemplate, whose result is dereferenced at once.
    // The closing frame lets the new objects run once, and the journal is cleared after it so that
    // tests count only what their own cars cause.
    CheckpointGateTest() {
        eng().time().setFixedDeltaTime(kStep);
        content::registerTemplates(eng());
        engine::GameObject& ui = make("UIRoot");
        ui.addComponent<game::UIManager>();
        ui.addComponent<race_fakes::FakeStats>(&j);
        ui.addComponent<race_fakes::FakeMissions>();
        ui.addComponent<race_fakes::FakeSounds>(&j);
        gate = &eng().instantiate(*eng().findTemplate(content::kCheckpointGateTemplate));
        gate->transform().setPosition({0, 0, 100});
        actuate = gate->getComponent<game::MileStoneActuate>();
        frame();
        j.lines.clear();
    }

    engine::GameObject& car(const std::string& name, float z, float speed) {
        engine::GameObject& c = make(name);
        c.setTag("Player");
        c.setLayer(eng().physics().layers().NameToLayer("Player"));
        c.transform().setPosition({0, 0, z});
        auto& body = c.addComponent<engine::Rigidbody>();
        body.setMass(100);
        body.setUseGravity(false);
        body.setContinuousCollision(true);
        auto& box = c.addComponent<engine::BoxCollider>();
        box.setSize(content::kPlayerCarSize);
        // The box is raised by half its height so that its underside lies at the car's own y of 0.
        box.setCenter({0, content::kPlayerCarSize.y / 2, 0});
        body.setVelocity({0, 0, speed});
        c.addComponent<HitCounter>();
        return c;
    }

    long pays() const { return std::count(j.lines.begin(), j.lines.end(), "stats:milestone"); }
    // Frames are 1/60 s; a physics step comes every sixth.
    void runFor(float seconds) { frame(static_cast<int>(seconds * 60 + 0.5f)); }

    engine::GameObject* gate = nullptr;
    game::MileStoneActuate* actuate = nullptr;
};

TEST_F(CheckpointGateTest, AFastCarPaysOnceAndTheOtherEffectsFollowInOrder) {
    car("car", 0, kTopSpeed);
    runFor(2);
    EXPECT_EQ(pays(), 1);
    // Comparing the whole journal checks the order and also that nothing else was recorded.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"stats:milestone", "sounds:checkpoint",
                                                 "sounds:stopEndingTime"}));
    EXPECT_FALSE(actuate->entered) << "the car has left the gate";
}

TEST_F(CheckpointGateTest, OnlyThePlayerPays) {
    engine::GameObject& other = car("traffic", 0, kTopSpeed);
    // The layer stays Player, so the tag alone makes the difference here.
    other.setTag("Untagged");
    runFor(2);
    EXPECT_EQ(pays(), 0);
}

TEST_F(CheckpointGateTest, ATrafficBoxInTheWayIsHitNotJumped) {
    engine::GameObject& c = car("car", 0, kTopSpeed);
    engine::GameObject& box = make("TrafficCar");
    box.setLayer(eng().physics().layers().NameToLayer("Traffic"));
    box.transform().setPosition({0, 0, 60});
    auto& shape = box.addComponent<engine::BoxCollider>();
    shape.setSize({2, 1.5f, 4.4f});
    shape.setCenter({0, 0.75f, 0});
    // The box covers z from 57.8 to 62.2, while the car's centre would go from 55.6 to 66.7 in one
    // step and pass over it. Unhindered, the car would be near 111 after this second, beyond the
    // gate, which gives the zero payment its meaning.
    runFor(1);
    EXPECT_EQ(c.getComponent<HitCounter>()->hits, 1);
    EXPECT_LT(c.transform().position().z, 60);
    EXPECT_EQ(pays(), 0) << "stopped short of the gate";
}

TEST_F(CheckpointGateTest, ACarChangedInsideTheGateDoesNotPayAgain) {
    engine::GameObject& first = car("first", 80, 30);
    runFor(0.8f);  // nose well inside the gate
    ASSERT_EQ(pays(), 1);
    ASSERT_TRUE(actuate->entered);
    const Vector3G at = first.transform().position();
    // The first car goes inactive while still in the gate, before the second appears at the same
    // z, so the two bodies do not collide.
    first.setActive(false);
    car("second", at.z, 30);
    runFor(2);
    EXPECT_EQ(pays(), 1);
    EXPECT_FALSE(actuate->entered) << "the new car has left the gate";
}

TEST_F(CheckpointGateTest, AGatePlacedAgainAheadIsArmedAgain) {
    engine::GameObject& c = car("car", 0, kTopSpeed);
    runFor(1.5f);
    ASSERT_EQ(pays(), 1);
    // The car is near z = 167 by now, so the gate moves to about 267 and the next 1.5 s carry the
    // car through it. Switching the gate off and on around the move is the step that has to arm it
    // again.
    gate->setActive(false);
    gate->transform().setPosition({0, 0, c.transform().position().z + 100});
    gate->setActive(true);
    runFor(1.5f);
    EXPECT_EQ(pays(), 2);
}

}  // namespace
