/*
 * Runs sources against an OpenAL device on the null driver. The first test holds with or without a
 * device, as play state lives in the sources and the world. The streamed tests skip if none opens,
 * then read the device's own voice state. Changes to a source reach its voice as frames run, so a
 * frame() comes between a change and the check on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioWorld.h"
#include "engine/audio/ClipStream.h"
#include "engine/audio/ClipSynth.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/base/Log.h"
#include "support/EngineFixture.h"

namespace {

using engine::AudioSource;

// OpenAL Soft's "null" driver plays into nothing: the device path runs with no sound hardware.
class OpenAlDeviceTest : public testing_support::EngineTest {
  protected:
    // Must be set before the device opens, since OpenAL Soft picks its driver from it. The 1
    // replaces a value already in the environment.
    OpenAlDeviceTest() { setenv("ALSOFT_DRIVERS", "null", 1); }
};

TEST_F(OpenAlDeviceTest, StateRunsTheSameWithADeviceAndAFailedOpenIsOneLogLine) {
    // In place before openDevice(), so that a warning from a failed open is caught.
    engine::LogCapture log;
    const bool opened = eng().audio().openDevice();
    EXPECT_EQ(eng().audio().deviceOpen(), opened);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "no sound device opens"), opened ? 0u : 1u);

    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "tone";
    clip->sampleRate = 1000;
    clip->samples.assign(1000, 0.5f);
    auto& obj = make("speaker");
    auto& s = obj.addComponent<AudioSource>();
    s.clip = clip;
    s.play();
    frame(30);  // half a second
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5f, 0.02f);
    s.pause();
    frame(10);
    EXPECT_NEAR(s.time(), 0.5f, 0.02f);
    s.unPause();
    s.clip = clip;  // same clip: the voice keeps its buffer
    // 40 frames are about 0.67 s; added to the 0.5 s already played, they pass the clip's one
    // second.
    frame(40);
    EXPECT_FALSE(s.isPlaying());  // ended after its one second
    s.play();
    s.playOneShot(clip, 0.5f);
    s.playOneShot(clip, 0.5f);
    eng().audio().playClipAtPoint(clip, {0, 0, 3});
    frame();
    EXPECT_EQ(s.playingOneShots(), 2u);
    EXPECT_EQ(eng().audio().playingPointClips(), 1u);
    // 70 frames are about 1.17 s, enough for both one-shots and the point clip to end.
    frame(70);
    EXPECT_EQ(s.playingOneShots(), 0u);
    EXPECT_EQ(eng().audio().playingPointClips(), 0u);
    obj.setActive(false);  // the voice is given back
    frame();
    EXPECT_EQ(eng().audio().sources().size(), 0u);
}

// Ten seconds of a quiet tone, long enough to be streamed.
engine::ClipRef music() {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "music";
    // The sample rate is left at the clip's default; ten seconds holds if that is 44100.
    clip->samples.resize(10 * 44100);
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
    return clip;
}

class StreamedVoiceTest : public OpenAlDeviceTest {
  protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so voice() can count on an open
        // device.
        if (!eng().audio().openDevice()) GTEST_SKIP() << "OpenAL Soft's null driver is missing";
    }
    // What the device reports, as opposed to the source's own isPlaying() and time().
    engine::OpenAlDevice::VoiceState voice(const AudioSource& s) {
        return eng().audio().device()->voiceState(s);
    }
    AudioSource& playing(engine::ClipRef clip) {
        auto& s = make("speaker").addComponent<AudioSource>();
        s.clip = std::move(clip);
        // Looped so that a short clip does not run out between checks: 4410 samples last a tenth
        // of a second, about six frames.
        s.loop = true;
        s.play();
        return s;
    }
};

TEST_F(StreamedVoiceTest, LongClipIsStreamedAndAShortOneIsNot) {
    auto& song = playing(music());
    auto& blip = playing(engine::synth::makeClip("blip", std::vector<float>(4410, 0.2f)));
    frame(3);
    EXPECT_TRUE(voice(song).streamed);
    EXPECT_TRUE(voice(song).playing);
    EXPECT_FALSE(voice(blip).streamed);
    EXPECT_TRUE(voice(blip).playing);
    EXPECT_EQ(eng().audio().device()->errors(), 0u);
}

TEST_F(StreamedVoiceTest, SeekPauseAndClipChangesReachTheStreamedVoice) {
    auto& s = playing(music());
    frame(5);
    s.setTime(7);
    frame();
    // What the device has played since is at most its queue.
    const float queue = engine::ClipStream::kBuffers * engine::ClipStream::kBufferFrames / 44100.0f;
    EXPECT_GE(voice(s).seconds, 7.0f);
    EXPECT_LE(voice(s).seconds, 7.0f + queue);

    s.pause();
    frame();
    EXPECT_TRUE(voice(s).paused);
    s.setTime(2);  // while paused: taken up on resuming
    s.unPause();
    frame();
    EXPECT_TRUE(voice(s).playing);
    EXPECT_GE(voice(s).seconds, 2.0f);
    EXPECT_LE(voice(s).seconds, 2.0f + queue);

    s.pitch = 2.4f;
    frame(3);
    // Swapped while playing, with no stop() between: the voice must leave its stream and take the
    // short clip whole.
    s.clip = engine::synth::makeClip("blip", std::vector<float>(4410, 0.2f));
    frame();
    EXPECT_FALSE(voice(s).streamed);
    EXPECT_TRUE(voice(s).playing);
    s.clip = music();  // and back: the voice's buffers are queued again
    frame();
    EXPECT_TRUE(voice(s).streamed);
    EXPECT_TRUE(voice(s).playing);
    s.stop();
    frame();
    EXPECT_FALSE(voice(s).playing);
    // Tells a stop from a pause, which would also show as not playing.
    EXPECT_FALSE(voice(s).paused);
    EXPECT_EQ(eng().audio().device()->errors(), 0u);
}

}  // namespace
