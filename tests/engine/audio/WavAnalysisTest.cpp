/*
 * Checks the WAV reader and the loudness and pitch measurements against sound whose answer is
 * known beforehand. Samples are built in memory, written with the engine's writer to a temporary
 * file, read back and measured over a window of seconds, on one channel or a mix. The refusal
 * tests start from such a good file, damage its bytes and expect an error that names the file and
 * the fault. Each fixture test has a file of its own, named after the test and removed with the
 * fixture.
 */
#include "support/WavAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/WavWriter.h"

namespace {

using testing_support::dominantFrequency;
using testing_support::readWav;
using testing_support::rmsLoudness;
using testing_support::WavData;
using testing_support::Window;

constexpr int kAnalysisRate = 44100;

// A sum of sines, one call per stretch of time.
struct Partial {
    float hz;
    float amplitude;
};
// Adds to what out already holds, so calls over one stretch mix and calls over neighbouring
// stretches join up. The end is exclusive: 1 to 2 seconds fills samples 44100 to 88199.
void addSines(std::vector<float>& out, double fromSeconds, double toSeconds,
              const std::vector<Partial>& partials) {
    const auto from = static_cast<size_t>(fromSeconds * kAnalysisRate);
    const auto to = static_cast<size_t>(toSeconds * kAnalysisRate);
    if (out.size() < to) out.resize(to, 0.0f);
    for (size_t i = from; i < to; ++i) {
        // Time counts from the start of the buffer, not of the stretch, so a tone carried on by a
        // second call keeps its phase.
        const double t = static_cast<double>(i) / kAnalysisRate;
        for (const Partial& p : partials)
            out[i] += p.amplitude * static_cast<float>(std::sin(2 * M_PI * p.hz * t));
    }
}

class WavAnalysisTest : public ::testing::Test {
  protected:
    // A file per test; parameterised tests' names hold slashes.
    static std::string fileName() {
        // The current test is already known while the fixture is being built, so the path member
        // can call this in its initialiser. A slash left in the name would be taken for a
        // directory.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            c = c == '/' ? '_' : c;
        return "rl_analysis_" + name + ".wav";
    }
    std::filesystem::path path = std::filesystem::temp_directory_path() / fileName();
    ~WavAnalysisTest() override { std::filesystem::remove(path); }

    // Writes interleaved samples with the engine's writer and reads them back.
    WavData roundTrip(const std::vector<float>& samples, int channels = 1) {
        engine::WavWriter w;
        EXPECT_TRUE(w.open(path.string(), channels, kAnalysisRate));
        // The writer counts frames, not samples: six samples on two channels are three frames.
        w.write(samples.data(), samples.size() / static_cast<size_t>(channels));
        EXPECT_TRUE(w.close());
        WavData wav;
        std::string error;
        EXPECT_TRUE(readWav(path.string(), wav, error)) << error;
        return wav;
    }
    std::vector<char> bytes() {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    void overwrite(const std::vector<char>& b) {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(b.data(), static_cast<std::streamsize>(b.size()));
    }
};

TEST_F(WavAnalysisTest, ReadsBackWhatTheWriterWrote) {
    const WavData wav = roundTrip({0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f}, 2);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.sampleRate, kAnalysisRate);
    ASSERT_EQ(wav.frames(), 3u);
    const float expected[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
    // One step of a 16-bit sample is about 0.00003, so the tolerance allows for rounding but not
    // for swapped channels.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(wav.samples[i], expected[i], 1e-4f) << i;
}

// Tones to mix, the band to search and the frequency that should win. With 110 Hz at 0.6 and 880
// Hz at 0.2, a band of 20 to 5000 gives 110, while 500 to 1000 gives the quieter 880.
struct ToneCase {
    const char* name;
    std::vector<Partial> partials;
    float lowHz, highHz;
    float expectedHz;
};

class DominantFrequencyTest : public WavAnalysisTest,
                              public ::testing::WithParamInterface<ToneCase> {};

TEST_P(DominantFrequencyTest, FindsTheStrongestToneInTheBand) {
    const ToneCase& c = GetParam();
    std::vector<float> s;
    addSines(s, 0, 1, c.partials);
    const WavData wav = roundTrip(s);
    const auto peak = dominantFrequency(wav, {0.1, 0.9}, c.lowHz, c.highHz);
    EXPECT_NEAR(peak.hz, c.expectedHz, 0.5f);
    EXPECT_GT(peak.magnitude, 0.0f);
}

// The frequencies sit between FFT bins (0.67 Hz apart for 0.8 s), so the refinement counts.
INSTANTIATE_TEST_SUITE_P(
    Tones, DominantFrequencyTest,
    ::testing::Values(ToneCase{"A440", {{440, 0.5f}}, 20, 5000, 440},
                      ToneCase{"EngineLow", {{55, 0.5f}}, 20, 500, 55},
                      ToneCase{"EngineFast", {{132.3f, 0.5f}}, 20, 500, 132.3f},
                      ToneCase{"High", {{3210.7f, 0.3f}}, 20, 8000, 3210.7f},
                      ToneCase{"LouderWins", {{110, 0.6f}, {880, 0.2f}}, 20, 5000, 110},
                      ToneCase{
                          "BandExcludesTheLouder", {{110, 0.6f}, {880, 0.2f}}, 500, 1000, 880}),
    [](const ::testing::TestParamInfo<ToneCase>& i) { return std::string(i.param.name); });

TEST_F(WavAnalysisTest, WindowsReadTheirOwnStretchOfTime) {
    std::vector<float> s;
    addSines(s, 0, 1, {{220, 0.5f}});
    addSines(s, 1, 2, {{660, 0.5f}});
    const WavData wav = roundTrip(s);
    EXPECT_NEAR(wav.seconds(), 2.0, 1e-3);
    // Both windows stay 0.1 s clear of the change at 1 s, so neither holds any of the other tone.
    EXPECT_NEAR(dominantFrequency(wav, {0.1, 0.9}, 20, 2000).hz, 220, 0.5f);
    EXPECT_NEAR(dominantFrequency(wav, {1.1, 1.9}, 20, 2000).hz, 660, 0.5f);
}

TEST_F(WavAnalysisTest, SilenceHasNoPeak) {
    const WavData wav = roundTrip(std::vector<float>(kAnalysisRate, 0.0f));
    EXPECT_EQ(dominantFrequency(wav, {}, 20, 2000).hz, 0.0f);
    EXPECT_EQ(rmsLoudness(wav, {}), 0.0f);
}

TEST_F(WavAnalysisTest, LouderSecondHalfReadsLouder) {
    std::vector<float> s;
    addSines(s, 0, 1, {{300, 0.2f}});
    addSines(s, 1, 2, {{300, 0.6f}});
    const WavData wav = roundTrip(s);
    const float quiet = rmsLoudness(wav, {0, 1});
    const float loud = rmsLoudness(wav, {1, 2});
    EXPECT_NEAR(quiet, 0.2f / std::sqrt(2.0f), 0.005f);  // a sine's RMS is its peak over sqrt 2
    EXPECT_NEAR(loud, 0.6f / std::sqrt(2.0f), 0.005f);
    // The default window takes in the whole file. Squares are averaged, not levels: 0.141 and
    // 0.424 give about 0.316, where a plain mean would give 0.283.
    EXPECT_NEAR(rmsLoudness(wav, {}), std::sqrt((quiet * quiet + loud * loud) / 2), 0.005f);
    EXPECT_EQ(rmsLoudness(wav, {5, 6}), 0.0f);  // past the end: empty
}

TEST_F(WavAnalysisTest, ChannelsAreMeasuredApartOrMixedDown) {
    std::vector<float> mono;
    addSines(mono, 0, 1, {{500, 0.5f}});
    std::vector<float> stereo(mono.size() * 2, 0.0f);
    for (size_t i = 0; i < mono.size(); ++i)
        stereo[2 * i + 1] = mono[i];  // right only
    const WavData wav = roundTrip(stereo, 2);
    EXPECT_EQ(rmsLoudness(wav, {0, 1, 0}), 0.0f);
    const float right = rmsLoudness(wav, {0, 1, 1});
    EXPECT_NEAR(right, 0.5f / std::sqrt(2.0f), 0.005f);
    // The third window value picks the channel, and -1 averages them sample by sample. With a
    // silent left side the level halves, from about 0.354 to 0.177.
    EXPECT_NEAR(rmsLoudness(wav, {0, 1, -1}), right / 2, 0.005f);
    EXPECT_EQ(rmsLoudness(wav, {0, 1, 2}), 0.0f);  // no third channel
}

// What is wrong with the file, and a word of the message it must give.
struct BadFileCase {
    const char* name;
    void (*spoil)(std::vector<char>&);
    const char* reason;
};

class BadWavTest : public WavAnalysisTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadWavTest, IsRefusedWithTheFileNamed) {
    roundTrip(std::vector<float>(1000, 0.25f));
    std::vector<char> b = bytes();
    // A plain PCM header takes 44 bytes. The edits index into it without checks of their own, so a
    // shorter file has to stop the test here.
    ASSERT_GT(b.size(), 44u);
    GetParam().spoil(b);
    overwrite(b);
    WavData wav;
    std::string error;
    EXPECT_FALSE(readWav(path.string(), wav, error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_TRUE(wav.samples.empty());
}

// The offsets follow the plain 44-byte header: byte 20 starts the format tag, byte 34 the bits per
// sample, and byte 36 the data chunk. Cutting to 30 ends inside the format chunk, while cutting to
// 36 leaves that chunk whole with nothing after it.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadWavTest,
    ::testing::Values(
        BadFileCase{"Empty", [](std::vector<char>& b) { b.clear(); }, "not a RIFF WAVE"},
        BadFileCase{"Garbage",
                    [](std::vector<char>& b) {
                        // The length stays the same, so the refusal has to come from the content.
                        for (size_t i = 0; i < b.size(); ++i)
                            b[i] = static_cast<char>(i * 37 + 11);
                    },
                    "not a RIFF WAVE"},
        BadFileCase{"CutOffData", [](std::vector<char>& b) { b.resize(b.size() - 100); },
                    "cut off"},
        BadFileCase{"CutOffHeader", [](std::vector<char>& b) { b.resize(30); }, "cut off"},
        BadFileCase{"EightBit", [](std::vector<char>& b) { b[34] = 8; }, "not 16-bit"},
        BadFileCase{"FloatSamples", [](std::vector<char>& b) { b[20] = 3; }, "not PCM"},
        BadFileCase{"NoData", [](std::vector<char>& b) { b.resize(36); }, "no sample data"}),
    [](const ::testing::TestParamInfo<BadFileCase>& i) { return std::string(i.param.name); });

TEST(WavAnalysisMissingFile, IsRefused) {
    WavData wav;
    std::string error;
    EXPECT_FALSE(readWav("/nonexistent-dir/none.wav", wav, error));
    EXPECT_NE(error.find("/nonexistent-dir/none.wav"), std::string::npos);
}

}  // namespace
