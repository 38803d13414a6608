/*
 * Checks the toolkit that builds clips from code: oscillators, envelopes, noise, filters, mixing,
 * loop joins and the clips made from the result. Tones are added into buffers of float samples
 * that the caller has sized, and the other steps then work on those buffers in place. The helpers
 * judge a result by simple measures: zero crossings stand for pitch, and the jump between
 * neighbouring samples stands for clicks. The last test covers clips whose samples are rendered on
 * first reading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/ClipSynth.h"

namespace synth = engine::synth;
using synth::Adsr;
using synth::Tone;
using synth::Wave;

namespace {

constexpr int kSynthRate = synth::kSampleRate;

// Zero counts as positive, so touching zero from above adds nothing, and a step from below to zero
// counts once.
int signChanges(const std::vector<float>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i)
        n += (s[i - 1] < 0.0f) != (s[i] < 0.0f) ? 1 : 0;
    return n;
}

// The yardstick for seams: a jump at the loop point no larger than the wave's own steepest step
// does not stand out as a click.
float largestStep(const std::vector<float>& s) {
    float m = 0.0f;
    for (size_t i = 1; i < s.size(); ++i)
        m = std::max(m, std::abs(s[i] - s[i - 1]));
    return m;
}

// The jump made when playback goes from the last sample back to the first. The buffer must not be
// empty.
float seamStep(const std::vector<float>& s) {
    return std::abs(s.front() - s.back());
}

// A steady tone over the whole buffer: no attack, no release.
std::vector<float> steady(Wave wave, float hz, float seconds) {
    std::vector<float> out(synth::samplesFor(seconds), 0.0f);
    // Equal start and end pitch means no glide, and the gate equals the buffer's length, so no
    // release falls inside it.
    synth::addTone(out, 0, Tone{wave, hz, hz, 1.0f, seconds, Adsr{0, 0, 1, 0}});
    return out;
}

}  // namespace

TEST(ClipSynthTest, EveryWaveCrossesZeroTwicePerCycle) {
    for (Wave wave : {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle}) {
        SCOPED_TRACE(static_cast<int>(wave));
        const auto s = steady(wave, 440.0f, 1.0f);
        // 440 cycles with two crossings each make 880; the 2 allows for crossings at the buffer's
        // ends.
        EXPECT_NEAR(signChanges(s), 880, 2);
        EXPECT_LE(synth::peak(s), 1.0f);
        EXPECT_GT(synth::peak(s), 0.99f);
    }
}

TEST(ClipSynthTest, SineFollowsTheRealOne) {
    // Phase is counted in cycles. Running from -1 to 2 covers negative phases and those past one
    // cycle, which must wrap.
    for (double p = -1.0; p < 2.0; p += 0.001)
        EXPECT_NEAR(synth::oscillator(Wave::Sine, p), std::sin(2.0 * 3.14159265358979 * p), 1e-4)
            << p;
    // The triangle is at zero a quarter through and at its top halfway, where a sine has its top
    // at a quarter. Starting phases therefore differ between waves.
    EXPECT_FLOAT_EQ(synth::oscillator(Wave::Triangle, 0.25), 0.0f);
    EXPECT_FLOAT_EQ(synth::oscillator(Wave::Triangle, 0.5), 1.0f);
    EXPECT_FLOAT_EQ(synth::oscillator(Wave::Saw, 0.75), 0.5f);
    EXPECT_FLOAT_EQ(synth::oscillator(Wave::Square, 0.6), -1.0f);
}

TEST(ClipSynthTest, GlideEndsAtItsTargetPitch) {
    std::vector<float> s(synth::samplesFor(1.0f), 0.0f);
    synth::addTone(s, 0, Tone{Wave::Sine, 220, 880, 1.0f, 1.0f, Adsr{0, 0, 1, 0}});
    // The factors below fit a glide even in ratio: 220 to 880 is times 4, so the middle of the
    // first tenth is at 4^0.05 = 1.07 times the start. That gives about 47 crossings in the head
    // and 164 in the tail.
    const size_t tenth = synth::samplesFor(0.1f);
    const std::vector<float> head(s.begin(), s.begin() + tenth), tail(s.end() - tenth, s.end());
    // 220 Hz at the start, 880 Hz (less the last tenth's glide) at the end.
    EXPECT_NEAR(signChanges(head), 2 * 220 * 0.1 * 1.07, 5);
    EXPECT_NEAR(signChanges(tail), 2 * 880 * 0.1 * 0.93, 8);
}

TEST(ClipSynthTest, ToneStaysInsideTheBuffer) {
    std::vector<float> s(100, 0.0f);
    // Ten samples of this one fit, from 90 to 99, and the rest is cut. The next starts at 500,
    // past the end, and must write nothing. Neither may grow the buffer.
    synth::addTone(s, 90, Tone{Wave::Square, 440, 440, 1.0f, 1.0f, Adsr{0, 0, 1, 0}});
    synth::addTone(s, 500, Tone{Wave::Square, 440, 440, 1.0f, 1.0f, Adsr{0, 0, 1, 0}});
    EXPECT_EQ(s.size(), 100u);
    EXPECT_EQ(synth::peak(std::span(s).first(90)), 0.0f);
    EXPECT_EQ(synth::peak(std::span(s).subspan(90)), 1.0f);
}

TEST(ClipSynthTest, EnvelopeRisesHoldsAndReleasesToSilence) {
    // Attack reaches 1 at 0.1 s, decay reaches 0.5 at 0.3 s, the level holds until the gate ends
    // at 0.6 s, and release is done at 0.9 s. Hence 0.75 halfway down the decay, at 0.2 s, and
    // 0.25 halfway through the release, at 0.75 s.
    const Adsr env{0.1f, 0.2f, 0.5f, 0.3f};
    const float gate = 0.6f;
    EXPECT_FLOAT_EQ(env.level(0.0f, gate), 0.0f);
    EXPECT_FLOAT_EQ(env.level(0.05f, gate), 0.5f);
    EXPECT_FLOAT_EQ(env.level(0.1f, gate), 1.0f);
    EXPECT_FLOAT_EQ(env.level(0.2f, gate), 0.75f);
    EXPECT_FLOAT_EQ(env.level(0.45f, gate), 0.5f);
    EXPECT_FLOAT_EQ(env.level(0.75f, gate), 0.25f);
    EXPECT_FLOAT_EQ(env.level(env.length(gate), gate), 0.0f);
    EXPECT_FLOAT_EQ(env.level(2.0f, gate), 0.0f);
    EXPECT_FLOAT_EQ(env.level(-0.1f, gate), 0.0f);
    float highest = 0.0f;
    for (float t = 0.0f; t < 1.0f; t += 0.001f)
        highest = std::max(highest, env.level(t, gate));
    EXPECT_FLOAT_EQ(highest, 1.0f);
}

TEST(ClipSynthTest, ShortGateReleasesFromWhereTheAttackGot) {
    // The gate ends at 0.05 s, a quarter into the attack, so the level is 0.25. Release must fall
    // from there, to 0.125 at 0.1 s and 0 at 0.15 s; starting from the sustain level of 1 would
    // jump up.
    const Adsr env{0.2f, 0.0f, 1.0f, 0.1f};
    EXPECT_FLOAT_EQ(env.level(0.05f, 0.05f), 0.25f);
    EXPECT_NEAR(env.level(0.1f, 0.05f), 0.125f, 1e-6f);
    EXPECT_FLOAT_EQ(env.level(0.15f, 0.05f), 0.0f);
}

TEST(ClipSynthTest, RenderedNoteEndsSilent) {
    std::vector<float> s(synth::samplesFor(0.5f), 0.0f);
    const Tone tone{Wave::Saw, 300, 300, 1.0f, 0.2f, Adsr{0.01f, 0.05f, 0.5f, 0.1f}};
    synth::addTone(s, 0, tone);
    // Gate 0.2 s plus release 0.1 s make 0.3 s, so the last 0.2 s of the buffer must stay
    // untouched.
    const size_t end = synth::samplesFor(tone.env.length(tone.gate));
    EXPECT_LT(std::abs(s[end - 1]), 0.01f);
    EXPECT_EQ(synth::peak(std::span(s).subspan(end)), 0.0f);
}

TEST(ClipSynthTest, NoiseIsSeededAndBounded) {
    synth::Noise a(7), b(7), c(8);
    int differ = 0;
    double sum = 0.0;
    for (int i = 0; i < 10000; ++i) {
        // Drawn once and kept, because next() moves the generator on and a, b and c must stay in
        // step.
        const float x = a.next();
        EXPECT_EQ(x, b.next());
        differ += x != c.next() ? 1 : 0;
        EXPECT_GE(x, -1.0f);
        EXPECT_LE(x, 1.0f);
        sum += x;
    }
    EXPECT_GT(differ, 9900);
    EXPECT_NEAR(sum / 10000.0, 0.0, 0.05);
    // A zero seed must still give changing values; some simple generators stay stuck at zero.
    synth::Noise zero(0);
    EXPECT_NE(zero.next(), zero.next());
}

TEST(ClipSynthTest, LowPassKeepsLowsAndCutsHighs) {
    auto low = steady(Wave::Sine, 100, 0.5f);
    auto high = steady(Wave::Sine, 8000, 0.5f);
    synth::lowPass(low, 400);
    synth::lowPass(high, 400);
    // Looks at the second half alone, so the filter's start-up does not count in the peak.
    const auto settled = [](const std::vector<float>& s) {
        return synth::peak(std::span(s).subspan(s.size() / 2));
    };
    EXPECT_GT(settled(low), 0.9f);
    EXPECT_LT(settled(high), 0.1f);
}

TEST(ClipSynthTest, HighPassRemovesAConstantAndKeepsHighs) {
    std::vector<float> dc(synth::samplesFor(0.5f), 0.5f);
    auto high = steady(Wave::Sine, 5000, 0.5f);
    synth::highPass(dc, 100);
    synth::highPass(high, 100);
    // A constant fades out gradually, so the last sample is checked and not the peak.
    EXPECT_LT(std::abs(dc.back()), 1e-3f);
    EXPECT_GT(synth::peak(std::span(high).subspan(high.size() / 2)), 0.9f);
}

TEST(ClipSynthTest, MixAndNormalise) {
    std::vector<float> a = {0.1f, -0.2f, 0.3f}, b = {1.0f, 1.0f};
    // Adds half of b: 0.1 + 0.5 = 0.6 and -0.2 + 0.5 = 0.3. The third sample has no partner in b
    // and stays.
    synth::mixInto(a, b, 0.5f);
    EXPECT_FLOAT_EQ(a[0], 0.6f);
    EXPECT_FLOAT_EQ(a[1], 0.3f);
    EXPECT_FLOAT_EQ(a[2], 0.3f);
    synth::normalise(a, 0.9f);
    EXPECT_FLOAT_EQ(synth::peak(a), 0.9f);
    // The peak goes from 0.6 to 0.9, a factor of 1.5, so 0.3 becomes 0.45.
    EXPECT_FLOAT_EQ(a[1], 0.45f);
    std::vector<float> quiet(10, 0.0f);
    // Silence has a peak of 0, so there is no factor to scale by and the buffer must stay as it
    // is.
    synth::normalise(quiet, 0.9f);
    EXPECT_EQ(synth::peak(quiet), 0.0f);
}

TEST(ClipSynthTest, CrossfadeJoinsAnUnevenToneSeamlessly) {
    // 441.3 Hz does not fit a second in whole periods: cut there, the seam clicks.
    const size_t loop = synth::samplesFor(1.0f);
    auto cut = steady(Wave::Sine, 441.3f, 1.0f);
    // Makes sure the plain cut really clicks, or the check below would prove nothing. It ends
    // about 0.3 through a cycle, near 0.95, while neighbouring samples differ by about 0.06.
    ASSERT_GT(seamStep(cut), 2.0f * largestStep(cut));
    // The extra tenth of a second is the wave's natural continuation, which the crossfade uses up
    // before cutting to the loop length.
    auto looped = steady(Wave::Sine, 441.3f, 1.1f);
    synth::crossfadeLoop(looped, loop);
    ASSERT_EQ(looped.size(), loop);
    EXPECT_LE(seamStep(looped), largestStep(looped));
}

TEST(ClipSynthTest, FoldCarriesARingingNoteRoundToTheStart) {
    std::vector<float> s(1000, 0.0f);
    // Starts at 700 and lasts 0.006 s, about 265 samples, so it rings past the loop end at 800 but
    // stops before 1000.
    synth::addTone(s, 700, Tone{Wave::Sine, 441, 441, 1.0f, 0.005f, Adsr{0.001f, 0, 1, 0.001f}});
    double before = 0.0;
    for (float x : s)
        before += x;
    // Copied before folding, which shortens s. The buffer's start is silent until then, so the
    // folded samples must equal these exactly.
    const std::vector<float> ringing(s.begin() + 800, s.begin() + 900);
    synth::foldLoop(s, 800);
    ASSERT_EQ(s.size(), 800u);
    double after = 0.0;
    for (float x : s)
        after += x;
    // Folding adds the tail to the start and drops nothing, so the sum stays the same.
    EXPECT_NEAR(after, before, 1e-3);
    for (size_t i = 0; i < ringing.size(); ++i)
        EXPECT_FLOAT_EQ(s[i], ringing[i]);
    EXPECT_LE(seamStep(s), largestStep(s));
}

TEST(ClipSynthTest, LoopsLeaveShortBuffersAlone) {
    std::vector<float> s = {0.1f, 0.2f};
    // The loop asked for is longer than the buffer; the next call asks for a loop of 0. Both must
    // change nothing.
    synth::crossfadeLoop(s, 5);
    synth::foldLoop(s, 0);
    EXPECT_EQ(s, (std::vector<float>{0.1f, 0.2f}));
}

TEST(ClipSynthTest, MakeClipKeepsNameRateAndSamples) {
    auto clip = synth::makeClip("beep", {0.5f, -0.5f}, 22050);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "beep");
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_EQ(clip->samples, (std::vector<float>{0.5f, -0.5f}));
    EXPECT_FLOAT_EQ(synth::midiToHz(69), 440.0f);
    // Twelve semitones up doubles the frequency.
    EXPECT_FLOAT_EQ(synth::midiToHz(81), 880.0f);
    EXPECT_EQ(synth::samplesFor(0.5f, kSynthRate), 22050u);
}

TEST(ClipSynthTest, AClipMadeLaterKnowsItsLengthAndIsMadeOnceWhenRead) {
    // Declared outside the loop because the maker holds a reference to it, so it must outlive the
    // clips.
    int runs = 0;
    struct Case {
        size_t planned, rendered;
    };
    // The maker's own length never changes the planned one: what played before stays valid.
    for (const Case c : {Case{4, 4}, Case{4, 6}, Case{4, 2}}) {
        SCOPED_TRACE(c.rendered);
        runs = 0;
        auto clip = synth::makeClipLater(
            "later", c.planned,
            [&runs, n = c.rendered] {
                ++runs;
                return std::vector<float>(n, 0.25f);
            },
            4);
        EXPECT_FALSE(clip->made());
        EXPECT_EQ(clip->frames(), c.planned);
        // Four planned frames at a rate of 4 make one second, known before the maker has run.
        EXPECT_FLOAT_EQ(clip->length(), 1.0f);
        EXPECT_EQ(runs, 0);
        const std::vector<float>& s = clip->data();
        ASSERT_EQ(s.size(), c.planned);
        EXPECT_FLOAT_EQ(s[0], 0.25f);
        EXPECT_FLOAT_EQ(s.back(), c.rendered >= c.planned ? 0.25f : 0.0f);
        clip->data();
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(clip->made());
        EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    }
}
