/*
 * Checks the software mixer by feeding it sine waves and measuring what comes out: peaks for
 * volume, distance and pan, and sign changes for pitch. Most mixer tests set up a looping source
 * and call the mixer directly, without stepping a frame. The later tests write sound to a WAV
 * file, first through the writer alone and then through the engine's capture, and read the bytes
 * back to compare the header and samples with worked-out values. Files go to the temporary
 * directory and are removed when the fixture ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioWorld.h"
#include "engine/audio/WavWriter.h"
#include "math/QuaternionG.h"
#include "math/Vector3G.h"
#include "support/EngineFixture.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::ClipRef;

constexpr int kRate = 44100;

// Makes a clip of amplitude 1, so a measured peak equals the gain applied to it. At 440 Hz and one
// second it holds 440 whole periods, so looping joins the end to the start without a jump.
ClipRef sine(float hz, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = "sine";
    c->sampleRate = kRate;
    c->samples.resize(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / kRate);
    return c;
}

float peak(const std::vector<float>& v) {
    float p = 0;
    for (float s : v)
        p = std::max(p, std::abs(s));
    return p;
}

// Counts the neighbours that differ in sign, with zero taken as positive. A sine crosses twice a
// period, so the count follows the frequency and does not depend on the volume.
int zeroCrossings(const std::vector<float>& v) {
    int n = 0;
    for (size_t i = 1; i < v.size(); ++i)
        n += (v[i - 1] < 0) != (v[i] < 0) ? 1 : 0;
    return n;
}

class AudioMixTest : public testing_support::EngineTest {
  protected:
    // Starts a looping source and returns it. Tests change its fields after play, and those
    // changes must still take effect, because the mixer reads them when it mixes.
    AudioSource& playing(ClipRef clip, float volume = 1) {
        auto& s = make("speaker").addComponent<AudioSource>();
        s.clip = std::move(clip);
        s.loop = true;
        s.volume = volume;
        s.play();
        return s;
    }
    // Half a second of mono mix.
    std::vector<float> mixed() {
        std::vector<float> out(kRate / 2, 0.0f);
        // Called directly, with no frame in between. The length is given in frames, which for one
        // channel equals the number of samples.
        eng().audio().mix(out.data(), out.size(), 1, kRate);
        return out;
    }
};

TEST_F(AudioMixTest, VolumeScalesThePeak) {
    playing(sine(440, 1), 0.5f);
    EXPECT_NEAR(peak(mixed()), 0.5f, 0.01f);
}

TEST_F(AudioMixTest, MutedOrPausedIsSilent) {
    auto& s = playing(sine(440, 1));
    s.mute = true;
    EXPECT_EQ(peak(mixed()), 0.0f);
    // Unmuted first, so that the second silence can only come from the pause.
    s.mute = false;
    s.pause();
    EXPECT_EQ(peak(mixed()), 0.0f);
}

TEST_F(AudioMixTest, PitchTwoDoublesTheFrequency) {
    auto& s = playing(sine(440, 1));
    const int base = zeroCrossings(mixed());
    s.pitch = 2;
    const int doubled = zeroCrossings(mixed());
    EXPECT_NEAR(base, 440, 3);  // two crossings a period over half a second
    EXPECT_NEAR(doubled, 2 * base, 4);
}

TEST_F(AudioMixTest, SourcesAdd) {
    // Both sources start without a frame between them, so their waves line up and the peaks add in
    // full: 0.25 + 0.25 = 0.5.
    playing(sine(440, 1), 0.25f);
    playing(sine(440, 1), 0.25f);
    EXPECT_NEAR(peak(mixed()), 0.5f, 0.01f);
}

TEST_F(AudioMixTest, SpatialSourceIsAttenuatedByTheListenerDistance) {
    auto& cam = make("cam");
    cam.setTag("MainCamera");
    cam.addComponent<engine::AudioListener>();
    auto& s = playing(sine(440, 1));
    s.spatialBlend = 1;
    s.rolloffMode = engine::AudioRolloffMode::Linear;
    s.minDistance = 1;
    s.maxDistance = 11;
    // Six units from the listener at the origin, the linear falloff leaves (11 - 6) / (11 - 1) =
    // 0.5 of the volume.
    s.gameObject().transform().setPosition({0, 0, 6});
    EXPECT_NEAR(peak(mixed()), 0.5f, 0.01f);
}

// Peak of each channel over half a second of stereo mix.
struct ChannelPeaks {
    float left = 0;
    float right = 0;
};
ChannelPeaks stereoPeaks(const engine::AudioWorld& audio) {
    std::vector<float> out(kRate, 0.0f);  // half a second, two channels
    // The mixer wants frames and not samples, hence the half. The whole buffer size would make it
    // write past the end.
    audio.mix(out.data(), out.size() / 2, 2, kRate);
    ChannelPeaks p;
    // Samples alternate left and right. The bound checks the right one, so a buffer of odd length
    // would not be read past its end.
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        p.left = std::max(p.left, std::abs(out[i]));
        p.right = std::max(p.right, std::abs(out[i + 1]));
    }
    return p;
}

// One place of a source around the listener. The source field is an offset from the listener and
// not a world position, since the test adds the listener's own position to it.
struct PanCase {
    const char* name;
    float listenerYaw;  // degrees about +y; 90 faces +x
    Tessel::Vector3G source;
    float spatialBlend;
    float expectedPan;  // -1 left .. 1 right
};

class AudioPanTest : public AudioMixTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(AudioPanTest, ChannelsFollowTheSideOfTheListener) {
    const PanCase& c = GetParam();
    auto& cam = make("cam");
    cam.setTag("MainCamera");
    cam.addComponent<engine::AudioListener>();
    // Away from the origin, so a pan worked out from the world position and not from the offset
    // would fail.
    cam.transform().setPosition({2, 0, 2});
    cam.transform().setRotation(Tessel::QuaternionG::euler(0, c.listenerYaw, 0));
    auto& s = playing(sine(440, 1), 0.5f);
    s.spatialBlend = c.spatialBlend;
    s.minDistance = 100;  // within it distance leaves the gain alone
    s.gameObject().transform().setPosition(Tessel::Vector3G{2, 0, 2} + c.source);
    EXPECT_NEAR(eng().audio().pan(s), c.expectedPan, 1e-3f);
    const ChannelPeaks p = stereoPeaks(eng().audio());
    const engine::AudioWorld::StereoGains g = engine::AudioWorld::panGains(c.expectedPan);
    EXPECT_NEAR(p.left, 0.5f * g.left, 0.01f);
    EXPECT_NEAR(p.right, 0.5f * g.right, 0.01f);
    // Equal power: the pan moves the sound, it does not make it louder.
    EXPECT_NEAR(p.left * p.left + p.right * p.right, 2 * 0.25f, 0.01f);
    // Compares two yes-or-no answers, so the centred cases are tested too: there neither side may
    // be louder by more than the margin.
    EXPECT_EQ(p.right > p.left + 0.01f, c.expectedPan > 0.1f);
    EXPECT_EQ(p.left > p.right + 0.01f, c.expectedPan < -0.1f);
}

// The pan is the sideways part of the direction times the blend. FrontRight gives 3 / sqrt(18) =
// 0.70711, and half blend turns 1 into 0.5. A listener turned by 90 degrees faces +x, so its right
// side is -z. At zero distance there is no direction, and the pan must be 0 and not the result of
// dividing by zero.
INSTANTIATE_TEST_SUITE_P(
    Sides, AudioPanTest,
    ::testing::Values(PanCase{"Right", 0, {5, 0, 0}, 1, 1}, PanCase{"Left", 0, {-5, 0, 0}, 1, -1},
                      PanCase{"Ahead", 0, {0, 0, 5}, 1, 0}, PanCase{"Behind", 0, {0, 0, -5}, 1, 0},
                      PanCase{"FrontRight", 0, {3, 0, 3}, 1, 0.70711f},
                      PanCase{"HalfBlendHalfWay", 0, {5, 0, 0}, 0.5f, 0.5f},
                      PanCase{"NonSpatialStaysCentred", 0, {5, 0, 0}, 0, 0},
                      PanCase{"TurnedListenerHasItAhead", 90, {5, 0, 0}, 1, 0},
                      PanCase{"TurnedListenerHasItRight", 90, {0, 0, -5}, 1, 1},
                      PanCase{"AtTheEar", 0, {0, 0, 0}, 1, 0}),
    [](const ::testing::TestParamInfo<PanCase>& i) { return std::string(i.param.name); });

TEST_F(AudioMixTest, WithoutAListenerEverythingIsCentred) {
    auto& s = playing(sine(440, 1), 0.5f);
    // Fully spatial and off to the side, yet with nobody to hear it there is no side and no
    // distance, so both channels keep the plain volume.
    s.spatialBlend = 1;
    s.gameObject().transform().setPosition({5, 0, 0});
    const ChannelPeaks p = stereoPeaks(eng().audio());
    EXPECT_NEAR(p.left, 0.5f, 0.01f);
    EXPECT_NEAR(p.right, 0.5f, 0.01f);
}

TEST_F(AudioMixTest, ClipAtAPointOnTheRightIsLouderOnTheRight) {
    auto& cam = make("cam");
    cam.setTag("MainCamera");
    cam.addComponent<engine::AudioListener>();
    eng().audio().playClipAtPoint(sine(440, 1), {1, 0, 0});
    const ChannelPeaks p = stereoPeaks(eng().audio());
    // A source fully on the right has a gain of about 1.414, so the mix may go above 1. It is not
    // cut here, as it is when samples are written to a file.
    EXPECT_NEAR(p.right, std::sqrt(2.0f), 0.02f);
    EXPECT_NEAR(p.left, 0.0f, 0.01f);
}

TEST_F(AudioMixTest, MonoMixIgnoresThePan) {
    auto& cam = make("cam");
    cam.setTag("MainCamera");
    cam.addComponent<engine::AudioListener>();
    auto& s = playing(sine(440, 1), 0.5f);
    s.spatialBlend = 1;
    s.minDistance = 100;
    s.gameObject().transform().setPosition({5, 0, 0});
    // With the source fully on the right, applying the right channel's gain would give about
    // 0.707. The mono mix stays at the plain volume.
    EXPECT_NEAR(peak(mixed()), 0.5f, 0.01f);
}

TEST_F(AudioMixTest, NonLoopingClipStopsInTheMix) {
    auto& s = playing(sine(440, 0.1f));
    s.loop = false;
    const auto out = mixed();
    // The clip lasts 0.1 seconds, which is 4410 samples. The loop below starts two later, to leave
    // a little room at the end of the clip.
    const size_t end = kRate / 10;
    float tail = 0;
    for (size_t i = end + 2; i < out.size(); ++i)
        tail = std::max(tail, std::abs(out[i]));
    EXPECT_EQ(tail, 0.0f);
    // Makes sure that the clip did play, since a mix that was silent throughout would pass the
    // check above.
    EXPECT_GT(peak(out), 0.9f);
}

// Joins four bytes, lowest first, as WAV files store them: 44 AC 00 00 in hex is 44100. The cast
// to unsigned keeps a byte such as AC from turning negative where char is signed, and the top byte
// is widened first so that its shift cannot reach the sign bit of an int.
uint32_t read32(const std::vector<char>& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t read16(const std::vector<char>& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}
// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened gives an
// empty buffer, which the size checks then catch.
std::vector<char> readFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class WavWriterTest : public ::testing::Test {
  protected:
    // The test's name is part of the file name, so tests of this fixture do not write over one
    // another's file.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("rl_wav_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav");
    // Runs after the test body has ended, when the local writer is gone. Removing a file that was
    // never made is no error.
    ~WavWriterTest() override { std::filesystem::remove(path); }
};

TEST_F(WavWriterTest, KnownBufferReadsBack) {
    engine::WavWriter w;
    ASSERT_TRUE(w.open(path.string(), 2));
    const float samples[] = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f};  // 3 stereo frames
    w.write(samples, 3);
    ASSERT_TRUE(w.close());
    const auto b = readFile(path);
    // A header of 44 bytes, then 3 frames of 2 channels with 2 bytes each, which is 12.
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(std::string(b.data(), 4), "RIFF");
    // This size leaves out the first 8 bytes of the file: 44 - 8 = 36 for the rest of the header,
    // plus the data.
    EXPECT_EQ(read32(b, 4), 36u + 12u);
    EXPECT_EQ(std::string(b.data() + 8, 8), "WAVEfmt ");
    EXPECT_EQ(read16(b, 20), 1);  // PCM
    EXPECT_EQ(read16(b, 22), 2);
    EXPECT_EQ(read32(b, 24), 44100u);
    // Bytes a second: the rate times the 4 bytes of one stereo frame, which is also the block size
    // checked next.
    EXPECT_EQ(read32(b, 28), 44100u * 4);
    EXPECT_EQ(read16(b, 32), 4);
    EXPECT_EQ(read16(b, 34), 16);
    EXPECT_EQ(std::string(b.data() + 36, 4), "data");
    EXPECT_EQ(read32(b, 40), 12u);
    // Samples are scaled by 32767 both ways, so -1 becomes -32767 and not -32768. 0.5 gives
    // 16383.5, which rounds to 16384.
    const int16_t expected[] = {0, 32767, -32767, 16384, 32767, -32767};  // clipped
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<int16_t>(read16(b, 44 + 2 * i)), expected[i]) << i;
}

TEST_F(WavWriterTest, UnwritablePathIsReported) {
    engine::WavWriter w;
    EXPECT_FALSE(w.open("/nonexistent-dir/x/out.wav", 2));
    EXPECT_NE(w.error().find("/nonexistent-dir/x/out.wav"), std::string::npos);
    const float s[2] = {0, 0};
    w.write(s, 1);  // ignored, no crash
    EXPECT_EQ(w.framesWritten(), 0u);
}

class AudioCaptureTest : public testing_support::EngineTest {
  protected:
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        (std::string("rl_capture_") +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav");
    ~AudioCaptureTest() override { std::filesystem::remove(path); }
};

TEST_F(AudioCaptureTest, EachFrameIsAppendedForItsLength) {
    auto& s = make("speaker").addComponent<AudioSource>();
    s.clip = sine(440, 1);
    s.loop = true;
    s.volume = 0.5f;
    s.play();
    ASSERT_TRUE(eng().audio().startCapture(path.string()));
    // Read after the capture has started, so the time measured covers the same frames as the file.
    const double start = eng().time().unscaledTime();
    for (int i = 0; i < 30; ++i)
        frame();
    const double seconds = eng().time().unscaledTime() - start;
    ASSERT_TRUE(eng().audio().stopCapture());
    const auto b = readFile(path);
    ASSERT_GE(b.size(), 44u);
    // The size of the data divided by 4 bytes a stereo frame. Thirty frames of a sixtieth of a
    // second are 0.5 seconds, so about 22050 are expected, and one is allowed for rounding.
    const uint32_t frames = read32(b, 40) / 4;
    EXPECT_NEAR(frames, seconds * 44100, 1.0);
    // The size in the header must match what is really in the file, so no bytes are missing or
    // left over.
    EXPECT_EQ(b.size(), 44u + frames * 4);
    int16_t top = 0;
    // Skips the header and walks over the samples of both channels. Only the highest positive
    // value is kept, which is enough for a sine.
    for (size_t i = 44; i + 1 < b.size(); i += 2)
        top = std::max<int16_t>(top, static_cast<int16_t>(read16(b, i)));
    EXPECT_NEAR(top / 32767.0f, 0.5f, 0.01f);
}

TEST_F(AudioCaptureTest, UnwritablePathIsReportedAndFramesGoOn) {
    EXPECT_FALSE(eng().audio().startCapture("/nonexistent-dir/out.wav"));
    EXPECT_FALSE(eng().audio().capturing());
    EXPECT_NE(eng().audio().captureError().find("/nonexistent-dir/out.wav"), std::string::npos);
    // A capture that failed to start must not stop the engine: frames still run, and none of them
    // is counted as captured.
    frame(3);
    EXPECT_EQ(eng().audio().capturedFrames(), 0u);
}

}  // namespace
