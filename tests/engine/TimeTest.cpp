/*
 * Checks how the engine turns a simulated clock into frame deltas and fixed physics steps. Each
 * frame moves the clock by a sixtieth of a second, the time scale stretches or stops what the game
 * sees, and a counting component records how many fixed steps result. Counts are compared with a
 * value taken earlier in the same test, because the counter is never reset.
 */
#include <gtest/gtest.h>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class StepCounter : public engine::Component {
  public:
    int fixed = 0;
    float lastFixedDelta = -1;
    void fixedUpdate() override {
        ++fixed;
        // Inside a fixed step the ordinary delta reads as the fixed step length, not the frame's.
        lastFixedDelta = engine().time().deltaTime();
    }
};

class TimeTest : public EngineTest {
  protected:
    StepCounter& counter() { return make("c").addComponent<StepCounter>(); }
};

TEST_F(TimeTest, FrameDeltasFollowTheClockAndTheScale) {
    frame();
    EXPECT_NEAR(eng().time().deltaTime(), 1.0 / 60, 1e-6);
    eng().time().setTimeScale(0.5f);
    frame();
    EXPECT_NEAR(eng().time().deltaTime(), 0.5 / 60, 1e-6);
    EXPECT_NEAR(eng().time().unscaledDeltaTime(), 1.0 / 60, 1e-6);
    // A negative scale is clamped to 0, so time can stop but not run backwards.
    eng().time().setTimeScale(-2);
    EXPECT_EQ(eng().time().timeScale(), 0);
}

TEST_F(TimeTest, PhysicsStepsAreFixedAndRunOnlyInScaledTime) {
    auto& c = counter();
    eng().time().setFixedDeltaTime(0.02f);
    frame(60);  // one second
    EXPECT_NEAR(c.fixed, 50, 1);
    EXPECT_FLOAT_EQ(c.lastFixedDelta, 0.02f);
    const int before = c.fixed;
    eng().time().setTimeScale(0);
    frame(60);
    EXPECT_EQ(c.fixed, before);
    eng().time().setTimeScale(2);
    frame(60);
    // Sixty frames at double scale are 2 seconds, and 2 / 0.02 is 100 steps.
    EXPECT_NEAR(c.fixed - before, 100, 2);
}

TEST_F(TimeTest, FixedStepIsNeverZero) {
    eng().time().setFixedDeltaTime(0);
    EXPECT_GT(eng().time().fixedDeltaTime(), 0);
    eng().time().setFixedDeltaTime(-1);
    EXPECT_GT(eng().time().fixedDeltaTime(), 0);
}

TEST_F(TimeTest, ALongStallIsCappedInStepsAndDelta) {
    auto& c = counter();
    eng().time().setFixedDeltaTime(0.02f);
    // Uncapped, the ten seconds below would need 10 / 0.02 = 500 steps.
    eng().time().setMaxFixedStepsPerFrame(5);
    frame();
    const int before = c.fixed;
    driver_->clock().advance(10.0);  // the machine stalled for ten seconds
    frame();
    EXPECT_LE(c.fixed - before, 5);
    EXPECT_LE(eng().time().deltaTime(), eng().time().maximumDeltaTime());
    // The unscaled delta still reports the whole stall.
    EXPECT_GT(eng().time().unscaledDeltaTime(), 9.0f);
}

TEST_F(TimeTest, RealClockIsTheSimulatedClockHeadless) {
    frame(120);
    EXPECT_NEAR(eng().time().realtimeSinceStartup(), 2.0, 1e-9);
    EXPECT_EQ(eng().time().frameCount(), 120u);
}

}  // namespace
