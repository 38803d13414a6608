/*
 * Checks the guard that stops a fast body from jumping over a thin collider between two physics
 * steps. The fixture builds one guarded cube; a test adds a wall if it needs one, sets a velocity,
 * advances whole physics steps and reads the position along z. The run with the guard disabled is
 * the control: it shows that the wall alone does not stop the body.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/AvoideThings.h"
#include "support/EngineFixture.h"

using Tessel::Vector3G;

namespace {

// A 1-unit cube fired along +z without continuous collision, physics at 10 steps a second, so
// it moves 3 units a step at 30 u/s: further than a thin wall is deep.
class AvoideThingsTest : public testing_support::EngineTest {
  protected:
    AvoideThingsTest() {
        eng().time().setFixedDeltaTime(0.1f);
        ball = &make("Ball");
        ball->setLayer(eng().physics().layers().NameToLayer("Player"));
        body = &ball->addComponent<engine::Rigidbody>();
        body->setUseGravity(false);
        ball->addComponent<engine::BoxCollider>();  // 1 x 1 x 1
        avoid = &ball->addComponent<game::AvoideThings>();
        // Only the default layer counts as an obstacle. The walls start on it, while the cube
        // itself is on Player.
        avoid->layerMask = 1 << engine::Layers::kDefault;
    }
    void wall(float z) {
        engine::GameObject& w = make("Wall");
        w.transform().setPosition({0, 0, z});
        w.addComponent<engine::BoxCollider>().setSize({10, 10, 0.1f});
    }
    // Frames are 1/60 s; a physics step comes every sixth.
    void steps(int n) { frame(6 * n); }

    engine::GameObject* ball = nullptr;
    engine::Rigidbody* body = nullptr;
    game::AvoideThings* avoid = nullptr;
};

// Half of the 1-unit side is 0.5, its square is 0.25, and the partial extent is nine tenths of the
// half.
TEST_F(AvoideThingsTest, TheExtentsComeFromTheCollider) {
    EXPECT_FLOAT_EQ(avoid->minimumExtent, 0.5f);
    EXPECT_FLOAT_EQ(avoid->partialExtent, 0.45f);
    EXPECT_FLOAT_EQ(avoid->sqrMinimumExtent, 0.25f);
}

TEST_F(AvoideThingsTest, AFastBodyIsPutBackInFrontOfAThinWall) {
    wall(10);
    body->setVelocity({0, 0, 30});
    // Unhindered, 8 steps of 3 units would reach 24, far beyond the wall at 10.
    steps(8);
    EXPECT_LT(body->position().z, 10);
    EXPECT_GT(body->position().z, 9);
}

TEST_F(AvoideThingsTest, WithoutTheGuardTheSameBodyPassesThrough) {
    avoid->setEnabled(false);
    wall(10);
    body->setVelocity({0, 0, 30});
    steps(8);
    EXPECT_GT(body->position().z, 10);
}

TEST_F(AvoideThingsTest, AFreePathIsLeftAlone) {
    body->setVelocity({0, 0, 30});
    steps(5);
    EXPECT_NEAR(body->position().z, 15, 0.01f);
}

TEST_F(AvoideThingsTest, LayersOutsideTheMaskDoNotStopIt) {
    wall(10);
    eng().find("Wall")->setLayer(eng().physics().layers().NameToLayer("Traffic"));
    body->setVelocity({0, 0, 30});
    steps(8);
    EXPECT_GT(body->position().z, 10);
}

}  // namespace
