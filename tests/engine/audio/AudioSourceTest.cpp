/*
 * Checks how a sound source keeps its play state on the headless clock, using silent clips and
 * opening no device. Most tests take a speaker from source(), work its play controls, let frames
 * pass with run() and then compare position and flags. Time moves in whole frames, so checks after
 * run() leave room for a small overshoot. Later tests turn to the audio world, which lists enabled
 * sources, picks a listener and counts clips played at a point, and a table checks gain against
 * distance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioWorld.h"
#include "support/EngineFixture.h"

namespace {

using engine::AudioClip;
using engine::AudioRolloffMode;
using engine::AudioSource;
using engine::ClipRef;

// A clip of `seconds` of silence at 1 kHz, so lengths are exact.
ClipRef silentClip(float seconds, const char* name = "clip") {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = 1000;
    // The cast drops any fraction of a sample; 0.5 s gives exactly 500.
    c->samples.assign(static_cast<size_t>(seconds * 1000), 0.0f);
    return c;
}

class AudioSourceTest : public testing_support::EngineTest {
  protected:
    // playOnAwake is cleared and the source stopped before the clip goes in, so a test starts from
    // silence and play() is its own step.
    AudioSource& source(ClipRef clip, bool loop = false) {
        auto& s = make("speaker").addComponent<AudioSource>();
        s.playOnAwake = false;
        s.stop();
        s.clip = std::move(clip);
        s.loop = loop;
        return s;
    }
    // Frames of the headless clock until about `seconds` of unscaled time have passed.
    void run(float seconds) {
        // Unscaled time keeps this loop ending even when a test sets the time scale to 0. The 1e-6
        // absorbs rounding in the summed frame steps, which could otherwise cost one extra frame.
        const double end = eng().time().unscaledTime() + seconds;
        while (eng().time().unscaledTime() < end - 1e-6)
            frame();
    }
};

TEST_F(AudioSourceTest, PlayPauseUnpauseStop) {
    auto& s = source(silentClip(10));
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());  // at once, before any frame
    run(1);
    // Kept because run() may pass 1 s slightly; the checks after the pause compare with this
    // reading, not with 1.0.
    const float t = s.time();
    EXPECT_NEAR(t, 1.0f, 0.05f);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    run(1);
    EXPECT_FLOAT_EQ(s.time(), t);  // paused keeps its place
    s.unPause();
    EXPECT_TRUE(s.isPlaying());
    run(1);
    EXPECT_NEAR(s.time(), t + 1.0f, 0.05f);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

TEST_F(AudioSourceTest, PlayStartsFromTheSetTime) {
    auto& s = source(silentClip(10));
    // Set while stopped: play() must go on from here and not rewind, so half a second later the
    // position is 4 + 0.5 = 4.5.
    s.setTime(4);
    s.play();
    run(0.5f);
    EXPECT_NEAR(s.time(), 4.5f, 0.05f);
}

TEST_F(AudioSourceTest, TimeFollowsUnscaledTimeTimesPitch) {
    auto& s = source(silentClip(10));
    s.pitch = 2;
    eng().time().setTimeScale(0);  // a paused game still moves sounds on
    s.play();
    run(1);
    // One second at pitch 2 moves 2 s through the clip. The tolerance is twice the usual one
    // because a frame of overshoot also counts double.
    EXPECT_NEAR(s.time(), 2.0f, 0.1f);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, LoopWrapsAndOneShotClipEnds) {
    auto& looped = source(silentClip(0.5f), true);
    auto& once = source(silentClip(0.5f), false);
    looped.play();
    once.play();
    run(0.75f);
    EXPECT_TRUE(looped.isPlaying());
    // 0.75 s into a 0.5 s loop is 0.25 s into the second pass.
    EXPECT_NEAR(looped.time(), 0.25f, 0.05f);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_FLOAT_EQ(once.time(), 0.0f);  // an end rewinds
}

TEST_F(AudioSourceTest, NullClipPlaysNothing) {
    auto& s = source(nullptr);
    s.play();
    EXPECT_FALSE(s.isPlaying());
    // A null one-shot must not be counted, or it would hold an entry with no length to end by.
    s.playOneShot(nullptr);
    EXPECT_EQ(s.playingOneShots(), 0u);
    run(0.2f);
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

// The first shot spans 0 to 0.5 s and the second 0.25 to 0.75 s. The checks fall at about 0.25,
// 0.6 and 0.9 s, so they see two, one and none. The source's own clip stays null, since a one-shot
// brings its own.
TEST_F(AudioSourceTest, OneShotsOverlapAndEnd) {
    auto& s = source(nullptr);
    s.playOneShot(silentClip(0.5f));
    run(0.25f);
    s.playOneShot(silentClip(0.5f));
    EXPECT_EQ(s.playingOneShots(), 2u);
    EXPECT_FALSE(s.isPlaying());  // one-shots do not make the source itself play
    run(0.35f);
    EXPECT_EQ(s.playingOneShots(), 1u);
    run(0.3f);
    EXPECT_EQ(s.playingOneShots(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDisableStops) {
    auto& obj = make("music");
    // Deactivated before the component is added, so that enabling happens after the clip is set;
    // playOnAwake keeps its default here and has something to play.
    obj.setActive(false);
    auto& s = obj.addComponent<AudioSource>();
    s.clip = silentClip(5);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(eng().audio().sources().size(), 0u);
    obj.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(eng().audio().sources().size(), 1u);
    obj.setActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(eng().audio().sources().size(), 0u);
}

TEST_F(AudioSourceTest, ActiveListenerIsTheMainCameraOne) {
    // Added before the camera's listener, so neither being first nor being the sole one explains
    // the choice; the tag does. Once the camera is inactive this one takes over.
    auto& other = make("other").addComponent<engine::AudioListener>();
    auto& camObj = make("cam");
    camObj.setTag("MainCamera");
    auto& cam = camObj.addComponent<engine::AudioListener>();
    EXPECT_EQ(eng().audio().activeListener(), &cam);
    camObj.setActive(false);
    EXPECT_EQ(eng().audio().activeListener(), &other);
}

TEST_F(AudioSourceTest, ClipAtPointIsCountedAndEnds) {
    auto clip = silentClip(0.5f, "bonus");
    eng().audio().playClipAtPoint(clip, {1, 2, 3});
    EXPECT_EQ(eng().audio().clipsPlayedAtPoint(), 1u);
    // Compares the shared pointers, so it must be the same clip object and not an equal copy.
    EXPECT_EQ(eng().audio().lastClipAtPoint(), clip);
    EXPECT_EQ(eng().audio().playingPointClips(), 1u);
    run(0.6f);
    EXPECT_EQ(eng().audio().playingPointClips(), 0u);
}

// One row of the table: the gain expected at a distance, for the minDistance of 2 and maxDistance
// of 10 set in the test.
struct RolloffCase {
    AudioRolloffMode mode;
    float distance;
    float gain;
};

// EngineTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class AttenuationTest : public testing_support::EngineTest,
                        public ::testing::WithParamInterface<RolloffCase> {};

TEST_P(AttenuationTest, GainAtDistance) {
    auto& s = make("src").addComponent<AudioSource>();
    s.rolloffMode = GetParam().mode;
    s.minDistance = 2;
    s.maxDistance = 10;
    EXPECT_NEAR(s.attenuation(GetParam().distance), GetParam().gain, 1e-5f);
}

// Both modes give full gain up to distance 2. Linear then falls evenly to zero at 10: at 6 it is
// (10 - 6) / (10 - 2) = 0.5. Logarithmic is 2 / distance, so 0.5 at 4, and holds its value from 10
// on: 20 still gives 2 / 10 = 0.2, not 0.1.
INSTANTIATE_TEST_SUITE_P(Table, AttenuationTest,
                         ::testing::Values(RolloffCase{AudioRolloffMode::Linear, 0, 1},
                                           RolloffCase{AudioRolloffMode::Linear, 2, 1},
                                           RolloffCase{AudioRolloffMode::Linear, 6, 0.5f},
                                           RolloffCase{AudioRolloffMode::Linear, 10, 0},
                                           RolloffCase{AudioRolloffMode::Linear, 20, 0},
                                           RolloffCase{AudioRolloffMode::Logarithmic, 0, 1},
                                           RolloffCase{AudioRolloffMode::Logarithmic, 2, 1},
                                           RolloffCase{AudioRolloffMode::Logarithmic, 4, 0.5f},
                                           RolloffCase{AudioRolloffMode::Logarithmic, 10, 0.2f},
                                           RolloffCase{AudioRolloffMode::Logarithmic, 20, 0.2f}));

}  // namespace
