#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/vehicles/PlayerDynamics.h"
#include "game/vehicles/PlayerWheelsRotation.h"
#include "math/QuaternionG.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using game::PlayerWheelsRotation;
using Tessel::QuaternionG;
using Tessel::Vector3G;

namespace {

constexpr float kWheelStep = 1.0f / 60.0f;
constexpr float kWheelDegToRad = 3.14159265f / 180.0f;

// Counts the physics steps, so the test knows how far the wheel should have turned.
class WheelStepCounter : public engine::Component {
  public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

// A car rolling at 30 units a second (diagonally, so that the speed is not just its z) with a
// wheel of radius 0.5 under a body part; one physics step per frame.
class PlayerWheelsRotationTest : public testing_support::EngineTest {
  protected:
    PlayerWheelsRotationTest() {
        eng().time().setFixedDeltaTime(kWheelStep);
        car = &make("Car");
        body = &car->addComponent<engine::Rigidbody>();
        body->setUseGravity(false);
        dynamics = &car->addComponent<game::PlayerDynamics>();
        GameObject& chassis = make("Chassis", car);
        wheel = &make("Wheel_FL", &chassis).addComponent<PlayerWheelsRotation>();
        wheel->wheelRadius = 0.5f;
        counter = &car->addComponent<WheelStepCounter>();
    }
    // Total angle turned over n frames, summed step by step (each well below half a turn).
    float turnedRadians(int frames) {
        float total = 0;
        QuaternionG last = wheel->transform().localRotation();
        for (int i = 0; i < frames; ++i) {
            frame();
            const QuaternionG now = wheel->transform().localRotation();
            total += QuaternionG::angle(last, now) * kWheelDegToRad;
            last = now;
        }
        return total;
    }

    GameObject* car = nullptr;
    engine::Rigidbody* body = nullptr;
    game::PlayerDynamics* dynamics = nullptr;
    PlayerWheelsRotation* wheel = nullptr;
    WheelStepCounter* counter = nullptr;
};

TEST_F(PlayerWheelsRotationTest, AHalfUnitWheelAt30UnitsASecondTurns60RadiansASecond) {
    frame();
    EXPECT_EQ(wheel->playerRef.get(), dynamics);
    body->setVelocity({18, 0, 24});
    frame();
    const int before = counter->steps;
    const float turned = turnedRadians(30);
    ASSERT_NEAR(body->velocity().magnitude(), 30, 1e-3f);
    const float seconds = static_cast<float>(counter->steps - before) * kWheelStep;
    ASSERT_GT(seconds, 0);
    EXPECT_NEAR(turned / seconds, 60, 0.05f);
    // About its own x axis: the axle keeps pointing the same way.
    EXPECT_TRUE(Vector3G::approximately(wheel->transform().localRotation() * Vector3G::right,
                                        Vector3G::right, 1e-4f));
}

TEST_F(PlayerWheelsRotationTest, AWheelWithoutCarOrWithoutSizeStaysPut) {
    GameObject& loose = make("LooseWheel");
    auto& looseWheel = loose.addComponent<PlayerWheelsRotation>();
    body->setVelocity({0, 0, 30});
    wheel->wheelRadius = 0;
    frame(5);
    EXPECT_FALSE(looseWheel.playerRef);
    EXPECT_TRUE(
        QuaternionG::approximately(loose.transform().localRotation(), QuaternionG::identity));
    EXPECT_TRUE(
        QuaternionG::approximately(wheel->transform().localRotation(), QuaternionG::identity));
}

}  // namespace
