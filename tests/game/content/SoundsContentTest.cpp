/*
 * Checks the synthesised sounds for names, level, length, loop seams and pitch, and that making
 * them twice gives equal samples. everyClipName() is the expected list, held against the
 * registered clips by count and by name, so adding or removing a sound means changing it too. Most
 * tests read from an AudioWorld that SetUp fills before each one. Tests that need clips nobody has
 * read yet call synthesiseSounds() instead, because registered clips are shared between worlds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "content/Sounds.h"
#include "content/Templates.h"
#include "engine/audio/AudioWorld.h"
#include "support/EngineFixture.h"

using engine::AudioWorld;
using engine::ClipRef;

namespace {

// Joins the looping sounds, the single sounds named here and the numbered flash calls and crashes.
// A name listed twice would count twice and break the comparison with clipCount().
std::vector<std::string> everyClipName() {
    std::vector<std::string> names(content::kLoopingSounds.begin(), content::kLoopingSounds.end());
    for (const char* n :
         {"horn",        "pickupCoin",     "pickupCoinS",      "pickupMagnet", "pickupShield",
          "pickupNitro", "pickupGallon",   "nitroStart",       "checkpoint",   "countdownBeep",
          "countdownGo", "roadBlockSmash", "explosion",        "tankFire",     "tankCrack",
          "uiClick",     "backToNormal",   "missionCompleted", "metersGood",   "nitroBurst",
          "slipstream"})
        names.emplace_back(n);
    for (int i = 0; i < content::kFlashCallCount; ++i)
        names.push_back(content::flashCallName(i));
    for (int i = 0; i < content::kCrashSoundCount; ++i)
        names.push_back(content::crashSoundName(i));
    return names;
}

float peakOf(const std::vector<float>& s) {
    float p = 0.0f;
    for (float x : s)
        p = std::max(p, std::abs(x));
    return p;
}

// Magnitude of the DFT of `s[from, from + n)` at `hz` (Hann windowed).
double magnitudeAt(const std::vector<float>& s, size_t from, size_t n, double hz, int rate) {
    // Sums one frequency directly instead of running a full transform. The result is not divided
    // by n, so magnitudes compare only between windows of equal length. The caller must keep from
    // + n within the samples and n at 2 or more, since the window divides by n - 1.
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // The weight rises from 0 at the first sample to about 1 in the middle and falls back to 0
        // at the last. Without it the cut edges would smear energy into neighbouring frequencies.
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1));
        const double a = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate;
        re += w * s[from + i] * std::cos(a);
        im -= w * s[from + i] * std::sin(a);
    }
    return std::hypot(re, im);
}

}  // namespace

class SoundsContentTest : public ::testing::Test {
  protected:
    void SetUp() override { content::registerSounds(audio); }
    // A missing clip is recorded as a failure but still returned, so callers check the reference
    // before reading from it.
    ClipRef clip(const std::string& name) const {
        ClipRef c = audio.clip(name);
        EXPECT_TRUE(c) << name;
        return c;
    }
    AudioWorld audio;
};

TEST_F(SoundsContentTest, EveryClipIsThereAudibleAndUnderTheLimit) {
    const auto names = everyClipName();
    // Catches a clip that is registered but not listed, which the loop over the names would never
    // notice.
    EXPECT_EQ(audio.clipCount(), names.size());
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        ClipRef c = clip(name);
        if (!c) continue;
        EXPECT_EQ(c->name, name);
        EXPECT_EQ(c->sampleRate, 44100);
        ASSERT_FALSE(c->data().empty());
        const float p = peakOf(c->data());
        EXPECT_GT(p, 0.05f);
        EXPECT_LE(p, 0.9f);
        EXPECT_LT(c->length(), 20.0f);
    }
}

TEST_F(SoundsContentTest, LoopsJoinWithoutAClick) {
    for (const char* name : content::kLoopingSounds) {
        SCOPED_TRACE(name);
        ClipRef c = clip(name);
        if (!c) continue;
        const auto& s = c->data();
        ASSERT_GT(s.size(), 2u);
        float largest = 0.0f;
        // The largest step between neighbours inside the clip sets the limit for the step from the
        // last sample back to the first. Samples 0, 0.3, 0.5, 0.2 have a largest step of 0.3, and
        // their seam of 0.2 passes.
        for (size_t i = 1; i < s.size(); ++i)
            largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largest);
    }
}

TEST_F(SoundsContentTest, MusicLoopsAreAFewBarsEachOfTheirOwnLength) {
    std::vector<float> lengths;
    for (const char* name :
         {"music_menu", "music_coast", "music_desert", "music_mountain", "music_city"}) {
        SCOPED_TRACE(name);
        ClipRef c = clip(name);
        if (!c) continue;
        EXPECT_GE(c->length(), 8.0f);
        EXPECT_LE(c->length(), 16.0f);
        // Each length is compared with those before it, so every pair is covered once.
        for (float other : lengths)
            EXPECT_NE(c->length(), other);
        lengths.push_back(c->length());
    }
}

TEST_F(SoundsContentTest, MusicIsMadeWhenFirstReadAndIsAsLongAsItSaid) {
    // Uses newly synthesised clips, because a registered music clip may already have been made by
    // an earlier test that read it.
    for (const engine::ClipRef& c : content::synthesiseSounds()) {
        SCOPED_TRACE(c->name);
        const bool music = c->name.starts_with("music_");
        EXPECT_EQ(c->made(), !music);
        // The length is taken before data() is called, since reading the data is what makes the
        // music. Swapping the two lines would compare the finished clip with itself.
        const size_t said = c->frames();
        EXPECT_EQ(c->data().size(), said);
        EXPECT_TRUE(c->made());
    }
}

TEST_F(SoundsContentTest, EngineLoopPeaksAtItsFundamental) {
    ClipRef c = clip("engineLoop");
    ASSERT_TRUE(c);
    const size_t window = 8820;  // 0.2 s: 5 Hz bins
    ASSERT_GE(c->data().size(), 2 * window);
    // Looks at the first and the last window, so a pitch that drifts along the loop is found. The
    // size check above keeps the two from overlapping.
    for (size_t from : {size_t{0}, c->data().size() - window}) {
        double best = 0.0, bestHz = 0.0;
        // Steps of 5 Hz are exact in a double, so the best frequency can be compared for equality.
        // This needs kEngineLoopHz to be a multiple of 5 between 20 and 1000.
        for (double hz = 20.0; hz <= 1000.0; hz += 5.0) {
            const double m = magnitudeAt(c->data(), from, window, hz, c->sampleRate);
            if (m > best) best = m, bestHz = hz;
        }
        EXPECT_DOUBLE_EQ(bestHz, content::kEngineLoopHz) << "window from " << from;
        // Harmonics are there too: it is an engine, not a sine.
        EXPECT_GT(magnitudeAt(c->data(), from, window, 2 * content::kEngineLoopHz, c->sampleRate),
                  0.3 * best);
    }
}

TEST_F(SoundsContentTest, FlashCallsAndCrashesDifferFromEachOther) {
    std::vector<ClipRef> clips;
    for (int i = 0; i < content::kFlashCallCount; ++i)
        clips.push_back(clip(content::flashCallName(i)));
    for (int i = 0; i < content::kCrashSoundCount; ++i)
        clips.push_back(clip(content::crashSoundName(i)));
    for (size_t i = 0; i < clips.size(); ++i) {
        // Starting at i + 1 skips comparing a clip with itself and visits each pair once,
        // including a flash call against a crash.
        for (size_t j = i + 1; j < clips.size(); ++j) {
            if (clips[i] && clips[j]) {
                EXPECT_NE(clips[i]->data(), clips[j]->data()) << i << " " << j;
            }
        }
    }
}

TEST_F(SoundsContentTest, GenerationIsDeterministic) {
    const auto first = content::synthesiseSounds(), second = content::synthesiseSounds();
    ASSERT_EQ(first.size(), second.size());
    ASSERT_EQ(first.size(), everyClipName().size());
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_TRUE(first[i] && second[i]);
        // The two runs must return separate clips; if the second handed back the first, the
        // comparison of samples would prove nothing.
        EXPECT_NE(first[i], second[i]);
        EXPECT_EQ(first[i]->name, second[i]->name);
        EXPECT_EQ(first[i]->data(), second[i]->data()) << first[i]->name;
    }
}

TEST_F(SoundsContentTest, EveryWorldGetsTheSameClips) {
    // A second world must receive the very same clip objects, so registering again does not
    // synthesise or store the samples twice.
    AudioWorld again;
    content::registerSounds(again);
    EXPECT_EQ(again.clipCount(), audio.clipCount());
    for (const auto& name : everyClipName())
        EXPECT_EQ(again.clip(name), audio.clip(name)) << name;
}

// Needs a full engine, unlike the fixture above, because registerTemplates() takes one and puts
// the sounds into its audio world.
class SoundsRegisteredTest : public testing_support::EngineTest {};

TEST_F(SoundsRegisteredTest, TemplatesBringTheSounds) {
    content::registerTemplates(eng());
    EXPECT_TRUE(eng().audio().clip("engineLoop"));
    EXPECT_TRUE(eng().audio().clip("uiClick"));
}
