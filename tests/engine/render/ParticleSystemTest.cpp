/*
 * Runs ParticleSystem components inside a test engine and checks how many particles are alive
 * after a given stretch of simulated time. A test sets the public fields, calls Play(), Stop() or
 * Clear(), advances frames through seconds(), and then reads particleCount(), isPlaying() and
 * isEmitting(). Those two flags are distinct: emission can be over while the system still counts
 * as playing because live particles remain. Later tests cover hiding, templates, playOnAwake and
 * the engine's random sequence.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::ParticleSystem;
using testing_support::EngineTest;

namespace {

// Must equal the time step that frame() uses, because seconds() converts time to frames with it.
constexpr float kParticleTestFrame = 1.0f / 60.0f;

class ParticleSystemTest : public EngineTest {
  protected:
    // A system that emits `rate` long-lived particles a second and nothing else.
    ParticleSystem& system(const std::string& name, float rate, GameObject* parent = nullptr) {
        // With a lifetime and duration of 100 seconds, no particle dies and no cycle ends during
        // these short tests unless a test shortens them, so the count equals the number emitted.
        auto& p = make(name, parent).addComponent<ParticleSystem>();
        p.rateOverTime = rate;
        p.startLifetime = 100;
        p.duration = 100;
        return p;
    }
    // Adding 0.5 rounds to the nearest frame, so a quotient that lands just below a whole number
    // isn't cut down by one: 0.25 s gives 15 frames, not 14.
    void seconds(float s) { frame(static_cast<int>(s / kParticleTestFrame + 0.5f)); }
};

TEST_F(ParticleSystemTest, NothingIsEmittedBeforePlayThenTheRateIsKept) {
    ParticleSystem& p = system("smoke", 60);
    seconds(0.5f);
    EXPECT_EQ(p.particleCount(), 0u);
    EXPECT_FALSE(p.isPlaying());
    p.Play();
    EXPECT_TRUE(p.isPlaying());
    EXPECT_TRUE(p.isEmitting());
    seconds(0.5f);
    // 60 a second for half a second is 30; one particle of slack allows for rounding at the frame
    // edges.
    EXPECT_NEAR(static_cast<double>(p.particleCount()), 30, 1);
    seconds(0.5f);
    EXPECT_NEAR(static_cast<double>(p.particleCount()), 60, 1);
}

TEST_F(ParticleSystemTest, StopLetsLiveParticlesFinishAndClearRemovesThemAtOnce) {
    ParticleSystem& p = system("sparks", 60);
    p.startLifetime = 0.5f;
    p.Play();
    // Shorter than the 0.5 s lifetime, so none has died yet and about 60 * 0.25 = 15 are alive.
    seconds(0.25f);
    const size_t alive = p.particleCount();
    ASSERT_GT(alive, 5u);
    p.Stop();
    EXPECT_FALSE(p.isEmitting());
    EXPECT_TRUE(p.isPlaying()) << "the live ones still play out";
    frame();
    EXPECT_LE(p.particleCount(), alive);
    EXPECT_GT(p.particleCount(), 0u);
    // Together with the single frame above this exceeds the 0.5 s lifetime, so even the last
    // particle emitted before Stop() has expired.
    seconds(0.5f);
    EXPECT_EQ(p.particleCount(), 0u);
    EXPECT_FALSE(p.isPlaying());

    p.Play();
    seconds(0.25f);
    ASSERT_GT(p.particleCount(), 0u);
    p.Clear();
    EXPECT_EQ(p.particleCount(), 0u);
    EXPECT_TRUE(p.isEmitting()) << "clearing does not stop the emission";
    seconds(0.25f);
    EXPECT_GT(p.particleCount(), 0u);
}

TEST_F(ParticleSystemTest, PlayStopAndClearReachTheSystemsBelowUnlessToldNotTo) {
    ParticleSystem& root = system("nitro", 60);
    ParticleSystem& child = system("flame", 60, &root.gameObject());
    ParticleSystem& grandchild = system("glow", 60, &child.gameObject());

    root.Play(false);
    EXPECT_TRUE(root.isPlaying());
    EXPECT_FALSE(child.isPlaying());
    // The root is playing already, but the call must still pass down to the systems below it,
    // through the child to the grandchild.
    root.Play();
    EXPECT_TRUE(child.isPlaying());
    EXPECT_TRUE(grandchild.isPlaying());
    seconds(0.25f);
    ASSERT_GT(child.particleCount(), 0u);

    root.Clear(false);
    EXPECT_EQ(root.particleCount(), 0u);
    EXPECT_GT(child.particleCount(), 0u);
    root.Clear();
    EXPECT_EQ(child.particleCount(), 0u);
    EXPECT_EQ(grandchild.particleCount(), 0u);

    root.Stop(false);
    EXPECT_FALSE(root.isEmitting());
    EXPECT_TRUE(child.isEmitting());
    root.Stop();
    EXPECT_FALSE(child.isEmitting());
    EXPECT_FALSE(grandchild.isEmitting());
    // A child played on its own leaves its parent alone.
    child.Play();
    EXPECT_FALSE(root.isEmitting());
    // The grandchild was stopped by root.Stop(), so it can only be emitting again because
    // child.Play() reached it.
    EXPECT_TRUE(grandchild.isEmitting());
}

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimesAndAgainInEveryLoop) {
    ParticleSystem& p = system("confetti", 0);
    // The cycle restarts every 0.5 s, so the bursts fall at 0.1, 0.3, 0.6 and 0.8 s after Play.
    // The rate is 0, so bursts are the only source.
    p.duration = 0.5f;
    p.loop = true;
    p.bursts = {{0.1f, 5}, {0.3f, 7}};
    p.Play();
    struct Step {
        float until;  // seconds since Play
        size_t count;
    };
    // Each checkpoint lies between two bursts, clear of frame rounding. Counts add up because
    // nothing dies: 5, then 5 + 7 = 12, still 12 just after the loop restarts, then 17 and 24.
    const Step steps[] = {{0.05f, 0}, {0.2f, 5}, {0.4f, 12}, {0.55f, 12}, {0.65f, 17}, {0.85f, 24}};
    float t = 0;
    for (const Step& s : steps) {
        // seconds() advances by a span, so only the part since the previous checkpoint is passed.
        seconds(s.until - t);
        t = s.until;
        EXPECT_EQ(p.particleCount(), s.count) << "at " << s.until << " s";
    }
}

TEST_F(ParticleSystemTest, WithoutLoopEmissionEndsAfterOneCycleAndThePlayAfterTheLastParticle) {
    ParticleSystem& p = system("puff", 40);
    p.duration = 0.5f;
    p.loop = false;
    // Emission ends at 0.5 s and the last particle dies by about 0.75 s. The checks at 0.4, 0.6
    // and 0.9 s fall before, between and after those moments.
    p.startLifetime = 0.25f;
    p.Play();
    seconds(0.4f);
    EXPECT_TRUE(p.isEmitting());
    seconds(0.2f);
    EXPECT_FALSE(p.isEmitting());
    EXPECT_TRUE(p.isPlaying());
    EXPECT_GT(p.particleCount(), 0u);
    seconds(0.3f);
    EXPECT_EQ(p.particleCount(), 0u);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(ParticleSystemTest, NeitherRateNorBurstsGoPastMaxParticles) {
    struct Case {
        const char* name;
        float rate;
        int burst;
    };
    // Uncapped, each case would go far beyond 25: 1000 * 0.5 = 500 from the rate, 500 from the
    // burst, and 300 + 300 from both.
    for (const Case c : {Case{"rate", 1000, 0}, Case{"burst", 0, 500}, Case{"both", 600, 300}}) {
        ParticleSystem& p = system(c.name, c.rate);
        p.maxParticles = 25;
        if (c.burst > 0) p.bursts = {{0, c.burst}};
        p.Play();
        seconds(0.5f);
        EXPECT_EQ(p.particleCount(), 25u) << c.name;
    }
}

TEST_F(ParticleSystemTest, AHiddenSystemLosesItsParticlesAndStaysStoppedWhenShownAgain) {
    // Hiding is tried twice: by disabling the component itself, and by deactivating the parent,
    // which leaves the component's own enabled flag alone.
    for (bool viaParent : {false, true}) {
        GameObject& holder = make("holder");
        ParticleSystem& p = system("dust", 60, &holder);
        p.Play();
        seconds(0.25f);
        ASSERT_GT(p.particleCount(), 0u);
        if (viaParent) {
            holder.setActive(false);
        } else {
            p.setEnabled(false);
        }
        EXPECT_EQ(p.particleCount(), 0u) << (viaParent ? "parent" : "disabled");
        EXPECT_FALSE(p.isPlaying());
        if (viaParent) {
            holder.setActive(true);
        } else {
            p.setEnabled(true);
        }
        // playOnAwake was not set, so being shown again must not restart emission; time passes
        // here to give a wrong restart the chance to show.
        seconds(0.25f);
        EXPECT_EQ(p.particleCount(), 0u) << (viaParent ? "parent" : "disabled");
    }
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsByItself) {
    GameObject& tpl = eng().createTemplate("exhaust");
    auto& p = tpl.addComponent<ParticleSystem>();
    p.playOnAwake = true;
    p.rateOverTime = 60;
    p.startLifetime = 10;
    GameObject& copy = eng().instantiate(tpl);
    // The copy has its own component, so its state is read from there; p still refers to the one
    // on the template.
    auto* live = copy.getComponent<ParticleSystem>();
    EXPECT_TRUE(live->isPlaying());
    seconds(0.5f);
    EXPECT_GT(live->particleCount(), 20u);
    EXPECT_EQ(p.particleCount(), 0u) << "templates never run";
}

TEST_F(ParticleSystemTest, PlayOnAwakePlaysAgainEachTimeTheObjectIsShown) {
    GameObject& flame = make("flame");
    // Deactivated before the component is added, so playOnAwake and the rate are set by the time
    // the object is first shown.
    flame.setActive(false);
    auto& p = flame.addComponent<ParticleSystem>();
    p.playOnAwake = true;
    p.rateOverTime = 60;
    flame.setActive(true);
    seconds(0.25f);
    ASSERT_TRUE(p.isPlaying());
    flame.setActive(false);
    EXPECT_FALSE(p.isPlaying());
    flame.setActive(true);
    EXPECT_TRUE(p.isPlaying());
    seconds(0.25f);
    EXPECT_GT(p.particleCount(), 5u);
}

TEST_F(ParticleSystemTest, EmittingLeavesTheGamesRandomSequenceAlone) {
    auto& p = system("sparks", 600);
    p.shape = ParticleSystem::Shape::Sphere;
    const uint64_t seed = eng().random().seed();
    // A second generator with the same seed gives the sequence the engine would produce if nobody
    // had drawn from it. Any draw by the particle system would shift the engine's numbers against
    // it.
    engine::Random reference(seed);
    p.Play();
    seconds(0.5f);
    // Makes sure particles really were emitted; otherwise the comparison below would pass without
    // testing anything.
    ASSERT_GT(p.particleCount(), 100u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(eng().random().nextUInt(), reference.nextUInt());
}

}  // namespace
