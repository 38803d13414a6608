// What a headless race sounds like, measured from the WAV file it writes: the nitro is heard,
// and the engine's note rises as the car goes faster.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/Process.h"
#include "support/WavAnalysis.h"

using nlohmann::json;
using testing_support::dominantFrequency;
using testing_support::rmsLoudness;
using testing_support::WavData;
using testing_support::Window;

namespace {

// The engine loop's fundamental runs from 27.5 Hz (pitch 0.5) to 132 Hz (pitch 2.4).
constexpr float kEngineLowHz = 25;
constexpr float kEngineHighHz = 140;

class RaceSound : public ::testing::Test {
  protected:
    RaceSound() {
        dir = std::filesystem::temp_directory_path() /
              ("rl-sound-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    ~RaceSound() override { std::filesystem::remove_all(dir); }

    // Runs the race and reads its report and its sound.
    bool race(const std::string& extra, json& report, WavData& wav) {
        const std::string reportFile = (dir / "r.json").string();
        const std::string wavFile = (dir / "run.wav").string();
        auto r = testing_support::runCommand(
            std::string(RUSHLINE_EXE) + " --headless --seed 7 --race --world 0 " + extra +
            " --audio-out " + wavFile + " --report " + reportFile + " --data-dir " + dir.string());
        EXPECT_EQ(r.status, 0) << r.out;
        std::ifstream in(reportFile);
        report = json::parse(in, nullptr, false);
        if (report.is_discarded()) return false;
        std::string error;
        EXPECT_TRUE(testing_support::readWav(wavFile, wav, error)) << error;
        return error.empty();
    }
    std::filesystem::path dir;
};

// Loudness of the difference of two runs' sound over a window.
float differenceLoudness(const WavData& a, const WavData& b, double from, double to) {
    const size_t first = static_cast<size_t>(from * a.sampleRate) * a.channels;
    const size_t last = std::min(
        {static_cast<size_t>(to * a.sampleRate) * a.channels, a.samples.size(), b.samples.size()});
    double sum = 0;
    for (size_t i = first; i < last; ++i) {
        const double d = a.samples[i] - b.samples[i];
        sum += d * d;
    }
    return last > first ? static_cast<float>(std::sqrt(sum / static_cast<double>(last - first)))
                        : 0.0f;
}

// The same race with and without nitro charges of its own: the two sound alike, sample for
// sample, until the charge fires, and the run that fires it is louder after.
TEST_F(RaceSound, TheNitroIsHeardWhenItFires) {
    json withNitro, without;
    WavData a, b;
    ASSERT_TRUE(race("--seconds 60 --nitro 3", withNitro, a));
    ASSERT_TRUE(race("--seconds 60 --nitro 0", without, b));
    EXPECT_EQ(a.channels, 2);
    EXPECT_EQ(a.sampleRate, 44100);
    EXPECT_NEAR(a.seconds(), 60, 0.1);
    EXPECT_GT(rmsLoudness(a, {0, 60, -1}), 0.01f) << "the race is silent";

    // The first charge only the run with charges of its own has.
    const auto& fired = withNitro["nitro_times"];
    const auto& alsoFired = without["nitro_times"];
    double at = -1;
    for (const auto& t : fired) {
        if (std::find(alsoFired.begin(), alsoFired.end(), t) == alsoFired.end()) {
            at = t.get<double>();
            break;
        }
    }
    ASSERT_GT(at, 5) << withNitro["nitro_times"].dump() << " / " << alsoFired.dump();
    ASSERT_LT(at, 58);
    EXPECT_LT(differenceLoudness(a, b, at - 5, at - 0.05), 1e-4f) << "the runs differ before";
    const float mine = rmsLoudness(a, {at, at + 1.5, -1});
    const float theirs = rmsLoudness(b, {at, at + 1.5, -1});
    const float before = rmsLoudness(a, {at - 1.5, at, -1});
    EXPECT_GT(mine, theirs * 1.1f) << "with nitro " << mine << ", without " << theirs;
    EXPECT_GT(std::abs(mine - before), before * 0.1f) << "after " << mine << ", before " << before;
}

// On an empty road the car picks up speed from the start line and the nitro pushes it on:
// the engine's note follows it up.
TEST_F(RaceSound, TheEnginesNoteRisesWithTheSpeed) {
    json report;
    WavData wav;
    ASSERT_TRUE(race("--seconds 40 --no-traffic --gates-every 2000 --nitro 3", report, wav));
    auto note = [&wav](double at) {
        return dominantFrequency(wav, {at, at + 1.5, -1}, kEngineLowHz, kEngineHighHz).hz;
    };
    float last = 0;
    for (double at : {4.5, 8.0, 12.0}) {
        const float hz = note(at);
        EXPECT_GE(hz, last * 0.99f) << "at " << at << " s";
        last = hz;
    }
    // Cruising at the top speed of the car: at least 60 units/s, a pitch of 1.4.
    EXPECT_GT(last, 55 * 1.4f);

    ASSERT_EQ(report["nitro_times"].size(), 1u) << report.dump();
    const double at = report["nitro_times"][0].get<double>();
    const float cruising = note(at - 2);
    const float boosted = note(at + 3);
    EXPECT_GT(boosted, cruising * 1.04f) << cruising << " Hz, then " << boosted << " Hz";
}

}  // namespace
