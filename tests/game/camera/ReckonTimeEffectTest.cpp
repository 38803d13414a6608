/*
 * Tests the queue of ramps that slow the game down by driving the master clock's multiplier, and
 * with it the engine's time scale and fixed physics step. Ramps are timed on the controller's own
 * clock, which the factor does not slow but a pause does stop, so the tests measure elapsed time
 * on that clock. The front ramp is applied frame by frame and dropped when its time is up. The
 * last factor then stays until another ramp or a removal changes it.
 */
#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "game/base/TimeManager.h"
#include "game/base/TimeSource.h"
#include "game/camera/ReckonTimeEffect.h"
#include "game/race/GamePlay.h"
#include "game/track/LevelRoot.h"
#include "support/EngineFixture.h"

using game::ReckonTimeEffect;
using testing_support::EngineTest;

namespace {

class ReckonTimeEffectTest : public EngineTest {
  protected:
    ReckonTimeEffectTest() {
        make("TimeManager").addComponent<game::TimeManager>();
        engine::GameObject& root = make("LevelRoot");
        root.addComponent<game::LevelRoot>();
        effect = &make("GamePlay", &root).addComponent<ReckonTimeEffect>();
        // Past the first, capped, update of the controller's new clock.
        frame(10);
    }
    game::TimeSource& master() { return game::TimeManager::Instance()->MasterSource(); }
    float fixedStep() { return eng().time().fixedDeltaTime(); }
    float clock() { return effect->myTimeSource->TotalTime(); }
    // Frames until the controller's clock has moved on by about that long since `from`.
    void runClockTo(float from, float seconds) {
        // `from` must be an earlier reading of clock(). The loop cannot end while the controller's
        // clock is paused, so call it only when that clock runs.
        while (clock() - from < seconds - 1e-4f)
            frame();
    }

    ReckonTimeEffect* effect;
};

TEST_F(ReckonTimeEffectTest, ARampFromOneToAQuarterAndThePhysicsStepWithIt) {
    const float step = fixedStep();
    // Duration, start factor, end factor. Half-way through, the factor is 1 - 0.75 * 0.5 = 0.625,
    // and the physics step shrinks by the same share.
    effect->AddInterpEffect(1, 1, 0.25f);
    const float start = clock();
    runClockTo(start, 0.5f);
    const float e = effect->interpEffects.front().startTime;
    EXPECT_EQ(e, start);
    EXPECT_NEAR(master().TimeMultiplier(), 0.625f, 1e-3f);
    EXPECT_NEAR(eng().time().timeScale(), master().TimeMultiplier(), 1e-6f);
    EXPECT_NEAR(fixedStep(), 0.625f * step, 1e-5f);
    EXPECT_TRUE(effect->IsRallenty());
    runClockTo(start, 1);
    // The loop above may stop a hair before the full second; one more frame makes sure the ramp
    // takes its last step and leaves the queue.
    frame();
    EXPECT_FLOAT_EQ(master().TimeMultiplier(), 0.25f);
    EXPECT_NEAR(fixedStep(), 0.25f * step, 1e-5f);
    EXPECT_TRUE(effect->interpEffects.empty());
    // Nothing restores the factor when the queue runs empty, so it has to hold at the ramp's end
    // value.
    frame(30);
    EXPECT_FLOAT_EQ(master().TimeMultiplier(), 0.25f);
}

TEST_F(ReckonTimeEffectTest, ReturnToNormalDropsTheQueueAndGoesBackToOne) {
    // A ramp of no duration reaches its end factor in the next frame, which gives a quick way to
    // start from 0.25.
    effect->AddInterpEffect(0, 1, 0.25f);
    frame();
    ASSERT_FLOAT_EQ(master().TimeMultiplier(), 0.25f);
    effect->AddInterpEffect(5, 0.25f, 0.1f);
    effect->AddInterpEffect(5, 0.1f, 0.05f);
    effect->ReturnToNormal(0.5f);
    ASSERT_EQ(effect->interpEffects.size(), 1u);
    // The way back starts from the factor in force, not from one belonging to a dropped ramp.
    // Half-way through it gives 0.25 + 0.75 * 0.5 = 0.625.
    EXPECT_FLOAT_EQ(effect->interpEffects.front().timeFactorStart, 0.25f);
    const float start = clock();
    runClockTo(start, 0.25f);
    EXPECT_NEAR(master().TimeMultiplier(), 0.625f, 0.02f);
    runClockTo(start, 0.5f);
    frame();
    EXPECT_FLOAT_EQ(master().TimeMultiplier(), 1.0f);
    EXPECT_FALSE(effect->IsRallenty());
}

TEST_F(ReckonTimeEffectTest, APauseFreezesTheRampWhichThenGoesOnWhereItStopped) {
    effect->AddInterpEffect(1, 1, 0.25f);
    const float start = clock();
    runClockTo(start, 0.4f);
    // Reads the field and not the method: the field keeps the ramp's factor during a pause, so it
    // can show that nothing moved.
    const float before = master().timeMultiplier;
    master().Pause();
    frame(120);
    EXPECT_EQ(master().timeMultiplier, before);
    EXPECT_EQ(master().TimeMultiplier(), 0.0f);  // reads 0 while paused
    EXPECT_TRUE(effect->IsRallenty());
    EXPECT_TRUE(effect->myTimeSource->IsPaused());
    master().Resume();
    frame();
    // Two paused seconds later the ramp is only a frame further on.
    EXPECT_NEAR(master().TimeMultiplier(), 1 - 0.75f * (clock() - start), 1e-4f);
    // The ramp was stopped at about 0.4 s, so this leaves room for some three frames. Had the
    // paused time counted, the one-second ramp would be over.
    EXPECT_LT(clock() - start, 0.45f);
}

TEST_F(ReckonTimeEffectTest, BehindThePausePanelTheEngineRunsNoPhysicsStepUntilResume) {
    int physicsSteps = 0;
    // The counter replaces the engine's physics step, so steps show up without any bodies in the
    // scene. It holds a reference to a local, so no frame may run once the test body has ended.
    eng().setPhysicsStep([&physicsSteps](float) { ++physicsSteps; });
    effect->AddInterpEffect(1, 1, 0.25f);
    const float start = clock();
    runClockTo(start, 0.4f);
    // Shows that the counter does count before the pause; without this, the zero below would prove
    // nothing.
    ASSERT_GT(physicsSteps, 0);
    const float before = master().timeMultiplier;
    master().Pause();
    const double fixedAt = eng().time().fixedTime();
    physicsSteps = 0;
    // Mid-ramp the controller would still write its factor each frame, and with it the
    // engine's time scale; the pause must keep that at 0 frame after frame.
    for (int i = 0; i < 120; ++i) {
        frame();
        ASSERT_EQ(eng().time().timeScale(), 0.0f) << "paused frame " << i;
    }
    EXPECT_EQ(physicsSteps, 0);
    EXPECT_EQ(eng().time().fixedTime(), fixedAt);
    master().Resume();
    // The resume puts the engine's scale back by itself, before the controller has had a frame.
    EXPECT_FLOAT_EQ(eng().time().timeScale(), before);
    // The same start still serves, because the controller's clock stood still in the pause: this
    // runs about 0.3 s more.
    runClockTo(start, 0.7f);
    EXPECT_GT(physicsSteps, 0);
    EXPECT_GT(eng().time().fixedTime(), fixedAt);
    // The ramp goes on from where it stopped and the engine follows it.
    EXPECT_LT(master().TimeMultiplier(), before);
    EXPECT_NEAR(master().TimeMultiplier(), 1 - 0.75f * (clock() - start), 1e-4f);
    EXPECT_FLOAT_EQ(eng().time().timeScale(), master().TimeMultiplier());
}

TEST_F(ReckonTimeEffectTest, AQueuedRampsClockStartsWhenItIsAdded) {
    effect->AddInterpEffect(0.5f, 1, 0.5f);
    effect->AddInterpEffect(0.5f, 0.5f, 0.2f);  // waits, but its time runs
    // Both ramps have now been stamped with the same time and both last 0.5 s, so they run out
    // together although only the first has been applied.
    const float start = clock();
    runClockTo(start, 0.5f);
    frame();
    // The second one has used up its time behind the first: it completes at its first step.
    frame();
    EXPECT_TRUE(effect->interpEffects.empty());
    EXPECT_FLOAT_EQ(master().TimeMultiplier(), 0.2f);
}

TEST_F(ReckonTimeEffectTest, ARampToZeroNeverStopsThePhysicsStep) {
    // The end factor lies below 0, so the ramp passes 0 half-way and would go on to -1; the
    // master's multiplier has to stop at 0.
    effect->AddInterpEffect(0.2f, 1, -1);
    const float start = clock();
    // This loop ends only because the controller's clock ignores the factor it writes; a clock
    // slowed to 0 would never get there.
    runClockTo(start, 0.3f);
    EXPECT_EQ(master().TimeMultiplier(), 0.0f);
    EXPECT_GT(fixedStep(), 0.0f);
    // And everything comes back.
    effect->RemoveAllInterpEffects();
    // The removal puts the multiplier and the physics step back within the call, with no frame in
    // between.
    EXPECT_FLOAT_EQ(master().TimeMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(fixedStep(), effect->baseFixedDeltaTime);
    EXPECT_TRUE(effect->interpEffects.empty());
    frame(5);
    EXPECT_GT(master().TotalTime(), 0.0f);
}

TEST_F(ReckonTimeEffectTest, TheRaceControllerAddsItWithItsOwnClock) {
    engine::GameObject& gp = make("Race", &effect->gameObject().transform().parent()->gameObject());
    gp.addComponent<game::GamePlay>();
    // Looked up on the new object, so the effect found is the one the race controller added and
    // not the fixture's.
    auto* own = gp.getComponent<ReckonTimeEffect>();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetTimeSource(), nullptr);
    const auto& sources = game::TimeManager::Instance()->Sources();
    // The clock must be on the manager's list, not merely exist.
    EXPECT_NE(std::find(sources.begin(), sources.end(), own->GetTimeSource()), sources.end());
}

}  // namespace
