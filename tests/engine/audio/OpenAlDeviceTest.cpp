#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioWorld.h"
#include "engine/base/Log.h"
#include "support/EngineFixture.h"

namespace {

using engine::AudioSource;

// OpenAL Soft's "null" driver plays into nothing: the device path runs with no sound hardware.
class OpenAlDeviceTest : public testing_support::EngineTest {
  protected:
    OpenAlDeviceTest() { setenv("ALSOFT_DRIVERS", "null", 1); }
};

TEST_F(OpenAlDeviceTest, StateRunsTheSameWithADeviceAndAFailedOpenIsOneLogLine) {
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
    frame(40);
    EXPECT_FALSE(s.isPlaying());  // ended after its one second
    s.play();
    s.playOneShot(clip, 0.5f);
    s.playOneShot(clip, 0.5f);
    eng().audio().playClipAtPoint(clip, {0, 0, 3});
    frame();
    EXPECT_EQ(s.playingOneShots(), 2u);
    EXPECT_EQ(eng().audio().playingPointClips(), 1u);
    frame(70);
    EXPECT_EQ(s.playingOneShots(), 0u);
    EXPECT_EQ(eng().audio().playingPointClips(), 0u);
    obj.setActive(false);  // the voice is given back
    frame();
    EXPECT_EQ(eng().audio().sources().size(), 0u);
}

}  // namespace
