/*
 * Builds every sound of the game as arithmetic on float buffers, with no audio assets. Each
 * generator writes tones and noise into a silent buffer, filters it, and passes it to a common
 * last step that sets the peak and appends a named clip to a shared list. Music takes another
 * path: its clips are appended with only a length and a render callback. Seeds are fixed, so the
 * same samples come out each time. The finished list is made once and defined in each audio world
 * by name, which is how the scene-building code finds the clips, so registration has to come
 * first.
 */
#include "content/Sounds.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioWorld.h"
#include "engine/audio/ClipSynth.h"

namespace content {

// Named so the helpers stay apart from other files' in a unity build.
namespace sounds {
namespace {

// The generators append their clips here.
using Clips = std::vector<engine::ClipRef>;
namespace synth = engine::synth;
using synth::Adsr;
using synth::NoiseBurst;
using synth::Tone;
using synth::Wave;
using Buffer = std::vector<float>;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Levels for the mix: effects over the engine over the music, with headroom for several at
// once under the output's limit; loops sit lower as they play long.
constexpr float kEffectPeak = 0.6f;
// For clips that repeat while something lasts: the siren, the time warning and the borrowed-car
// beep. The engine loop has its own lower level.
constexpr float kLoopPeak = 0.45f;
constexpr float kMusicPeak = 0.3f;
// The engine runs under everything for the whole race: it must not cover the cues.
constexpr float kEnginePeak = 0.22f;

Buffer silence(float seconds) {
    return Buffer(synth::samplesFor(seconds), 0.0f);
}
// Turns a time into a sample index with the same conversion that silence uses for lengths, so
// offsets and buffer sizes round alike.
size_t at(float seconds) {
    return synth::samplesFor(seconds);
}

// Scales the whole buffer to the target peak, so the levels given to tones and noise in a
// generator only set the balance between its layers. Four chord notes at 0.5 each may add up past
// 1 without harm. Both the name and the samples are moved from, so the caller's buffer must not be
// used afterwards.
void finish(Clips& clips, std::string name, Buffer&& samples, float target = kEffectPeak) {
    synth::normalise(samples, target);
    clips.push_back(synth::makeClip(std::move(name), std::move(samples)));
}

// A few harmonics of the fundamental over a firing-rhythm rumble, one second of whole periods
// so pitch changes keep it seamless; the rumble is crossfaded at the seam.
void engineLoop(Clips& clips) {
    // Entry h is the strength of harmonic h + 1, so the zeros silence the fifth and seventh. The
    // last entry is the eighth harmonic, 440 Hz at pitch 1.
    constexpr float kHarmonics[] = {1.0f, 0.55f, 0.4f, 0.2f, 0.0f, 0.12f, 0.0f, 0.06f};
    const size_t loop = at(1.0f);
    Buffer rumble = silence(1.1f);  // a tenth of a second to crossfade over
    synth::Noise noise(0xE4617u);
    synth::addNoise(rumble, 0, NoiseBurst{1.0f, 1.2f, Adsr{0, 0, 1, 0}, 180.0f, 25.0f}, noise);
    Buffer out(rumble.size(), 0.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        // The phase is worked out from i each time rather than summed, so no rounding error builds
        // up. At 55 Hz one second holds exactly 55 cycles, and harmonic n holds 55 * n; a
        // fractional kEngineLoopHz would leave the tones out of step at the seam.
        const double cycles = kEngineLoopHz * static_cast<double>(i) / synth::kSampleRate;
        float s = 0.0f;
        for (size_t h = 0; h < std::size(kHarmonics); ++h)
            s += kHarmonics[h] * static_cast<float>(std::sin(kTwoPi * cycles * (h + 1)));
        // Swings between 0.2 and 1.0 once per fundamental cycle, so the rumble pulses with the
        // tone and never falls fully silent.
        const float firing = 0.6f + 0.4f * static_cast<float>(std::sin(kTwoPi * cycles));
        out[i] = s + 0.9f * firing * rumble[i];
    }
    // The buffer is still 1.1 seconds long here. The tail past the loop point carries the tones in
    // the same phase as the start, so only the random rumble really needs the blend.
    synth::crossfadeLoop(out, loop);
    finish(clips, "engineLoop", std::move(out), kEnginePeak);
}

// A music loop's character: key, tempo, chords and drum pattern (16 steps a bar, bit i on).
struct MusicStyle {
    const char* name;
    int root;  // midi
    float bpm;
    int bars;
    std::array<int, 7> scale;
    std::array<int, 4> chords;  // scale degrees, one a bar
    Wave bass, lead, pad;
    // Bit 0 is the first sixteenth of the bar: 0x1010 sets bits 4 and 12, which puts the snare on
    // beats two and four. addBar reads bassSteps at the even bits, one for each eighth note.
    uint16_t kick, snare, hat, bassSteps;
    int arpPerBeat;
    float leadCutoff;
    // Seeds the drum noise, so a style renders to the same samples each time.
    uint32_t seed;
};

// Semitone offsets from the root in rising order, one octave without the closing 12. chordTone
// wraps at seven entries and adds the octave itself.
constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kDorian = {0, 2, 3, 5, 7, 9, 10};
constexpr std::array<int, 7> kPhrygian = {0, 1, 3, 5, 7, 8, 10};

// The values are positional and follow MusicStyle's field order. The four masks share one type, as
// do the three waves, so two of them swapped would still compile and merely sound different.
constexpr MusicStyle kStyles[] = {
    {"music_menu",
     60,
     96,
     4,
     kMajor,
     {0, 5, 3, 4},
     Wave::Triangle,
     Wave::Sine,
     Wave::Triangle,
     0x0101,
     0x1010,
     0x4444,
     0x1111,
     2,
     2500,
     11},
    {"music_coast",
     62,
     116,
     4,
     kMajor,
     {0, 4, 5, 3},
     Wave::Saw,
     Wave::Square,
     Wave::Triangle,
     0x0505,
     0x1010,
     0x5555,
     0x5555,
     4,
     2200,
     23},
    {"music_desert",
     64,
     104,
     4,
     kPhrygian,
     {0, 1, 0, 6},
     Wave::Square,
     Wave::Saw,
     Wave::Sine,
     0x0909,
     0x1010,
     0xAAAA,
     0x2525,
     2,
     1800,
     37},
    {"music_mountain",
     57,
     90,
     4,
     kDorian,
     {0, 3, 6, 4},
     Wave::Triangle,
     Wave::Triangle,
     Wave::Saw,
     0x0101,
     0x1010,
     0x5555,
     0x0505,
     4,
     1600,
     41},
    {"music_city",
     65,
     128,
     8,
     kMinor,
     {0, 5, 2, 6},
     Wave::Saw,
     Wave::Square,
     Wave::Saw,
     0x1111,
     0x1010,
     0xFFFF,
     0xDDDD,
     4,
     3000,
     53},
};

// Semitones above the root of tone `k` of the triad on scale degree `degree`.
int chordTone(const MusicStyle& m, int degree, int k) {
    // Triads stack every other scale step, and steps past the seventh wrap into the next octave.
    // In kMajor on degree 5, k = 0, 1, 2 gives d = 5, 7, 9 and so 9, 12 and 16 semitones. Degrees
    // must not be negative, or the index would go out of range.
    const int d = degree + 2 * k;
    return m.scale[static_cast<size_t>(d % 7)] + 12 * (d / 7);
}

// Writes one bar of sixteen steps. The snare and the hat draw from the one generator passed in, so
// turning a hit on or off in a mask also changes the noise of the hits after it.
void addDrums(Buffer& out, const MusicStyle& m, size_t barStart, float step, synth::Noise& noise) {
    for (int s = 0; s < 16; ++s) {
        const size_t t = barStart + at(step * static_cast<float>(s));
        // The shift binds tighter than the &, so this tests bit s of the mask.
        if (m.kick >> s & 1)
            synth::addTone(out, t,
                           Tone{Wave::Sine, 140, 45, 0.9f, 0.12f, Adsr{0.002f, 0.1f, 0, 0.05f}});
        if (m.snare >> s & 1) {
            synth::addNoise(
                out, t, NoiseBurst{0.4f, 0.08f, Adsr{0.001f, 0.1f, 0, 0.05f}, 7000, 900}, noise);
            synth::addTone(
                out, t,
                Tone{Wave::Triangle, 200, 160, 0.25f, 0.05f, Adsr{0.001f, 0.05f, 0, 0.02f}});
        }
        if (m.hat >> s & 1)
            synth::addNoise(
                out, t, NoiseBurst{0.18f, 0.02f, Adsr{0.001f, 0.03f, 0, 0.01f}, 0, 6000}, noise);
    }
}

// Adds one bar of pitched parts, each to its own buffer so that renderMusic can filter them
// separately. Notes may ring past the bar line, since the buffers run on beyond it.
void addBar(Buffer& bass, Buffer& lead, Buffer& pad, const MusicStyle& m, int bar, size_t start,
            float beat) {
    // Four chords serve any number of bars: the eight-bar city loop plays its progression twice.
    const int degree = m.chords[static_cast<size_t>(bar % 4)];
    for (int k = 0; k < 3; ++k) {
        const float hz = synth::midiToHz(static_cast<float>(m.root + chordTone(m, degree, k)));
        synth::addTone(pad, start,
                       Tone{m.pad, hz, hz, 0.12f, 3.8f * beat, Adsr{0.08f, 0.4f, 0.6f, 0.4f}});
    }
    // Eight eighth notes, each read from bit 2 * s. The bass sits two octaves below the root, and
    // odd values of s jump up an octave: 0x5555 plays all eight, alternating low and high, while
    // 0x1111 plays s = 0, 2, 4, 6 and stays low.
    for (int s = 0; s < 8; ++s) {
        if (!(m.bassSteps >> (2 * s) & 1)) continue;
        const float note = static_cast<float>(m.root - 24 + chordTone(m, degree, 0) + (s % 2) * 12);
        const float hz = synth::midiToHz(note);
        synth::addTone(bass, start + at(beat * 0.5f * s),
                       Tone{m.bass, hz, hz, 0.45f, 0.4f * beat, Adsr{0.004f, 0.08f, 0.6f, 0.05f}});
    }
    const int notes = 4 * m.arpPerBeat;
    const float step = beat / static_cast<float>(m.arpPerBeat);
    for (int i = 0; i < notes; ++i) {
        // Climbs the triad, then repeats it an octave higher, a cycle of six notes that restarts
        // with each bar. With two notes a beat there are eight: three low, three high, then the
        // first two low ones again.
        const int tone = chordTone(m, degree, i % 3) + 12 * ((i / 3) % 2);
        const float hz = synth::midiToHz(static_cast<float>(m.root + 12 + tone));
        synth::addTone(lead, start + at(step * i),
                       Tone{m.lead, hz, hz, 0.16f, 0.6f * step, Adsr{0.003f, 0.1f, 0.4f, 0.08f}});
    }
}

// Bars of bass, pad chords, an arpeggio and drums; the tails ring over the seam into the start.
size_t musicLoop(const MusicStyle& m) {
    // Four beats a bar: the menu's 96 bpm over 4 bars gives 0.625 * 4 * 4 = 10 seconds. Both the
    // clip's announced length and the fold point in renderMusic come from here, so the two agree.
    return at(60.0f / m.bpm * 4.0f * static_cast<float>(m.bars));
}

Buffer renderMusic(const MusicStyle& m) {
    const float beat = 60.0f / m.bpm;
    const size_t loop = musicLoop(m);
    // The extra second and a half gives the last bar's notes room to ring out before they are
    // folded back onto the start.
    const size_t length = loop + at(1.5f);
    Buffer drums(length, 0.0f), bass(length, 0.0f), lead(length, 0.0f), pad(length, 0.0f);
    synth::Noise noise(m.seed);
    for (int bar = 0; bar < m.bars; ++bar) {
        // Each bar's start is computed from zero, not added to the previous one, so rounding to
        // whole samples doesn't build up over the loop.
        const size_t start = at(beat * 4.0f * static_cast<float>(bar));
        addBar(bass, lead, pad, m, bar, start, beat);
        addDrums(drums, m, start, beat / 4.0f, noise);
    }
    // Filtering comes before mixing, so each voice gets its own cutoff. The drums are the buffer
    // mixed into and stay unfiltered, which keeps the hats bright.
    synth::lowPass(bass, 500);
    synth::lowPass(lead, m.leadCutoff);
    synth::lowPass(pad, 1200);
    synth::mixInto(drums, bass, 1.0f);
    synth::mixInto(drums, lead, 1.0f);
    synth::mixInto(drums, pad, 1.0f);
    // Folding adds the tails to the opening samples and can raise the peak, so the level is set
    // only afterwards.
    synth::foldLoop(drums, loop);
    synth::normalise(drums, kMusicPeak);
    return drums;
}

// The music is two thirds of all the samples and most of the work: each loop is made when it is
// first heard, and a headless run never hears one.
void music(Clips& clips, const MusicStyle& m) {
    // The callback keeps a reference to the style and may run long after this returns, so m must
    // live as long as the clip. The entries of kStyles do; a local copy would not.
    clips.push_back(synth::makeClipLater(m.name, musicLoop(m), [&m] { return renderMusic(m); }));
}

// A two-tone wail: the pitch swings sinusoidally about its centre; over the two-second loop
// the phase gains a whole number of cycles, so the end meets the start.
void policeSiren(Clips& clips) {
    constexpr double kCentre = 950, kSwing = 300, kPeriod = 2;
    Buffer out = silence(static_cast<float>(kPeriod));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / synth::kSampleRate;
        // This is the integral, in cycles, of a pitch of 950 + 300 * sin(pi * t), which runs from
        // 650 to 1250 Hz. At t = 2 the cosine term is back to zero and the phase is 1900 cycles.
        // Keep kCentre * kPeriod whole when tuning, or the loop will click.
        const double phase =
            kCentre * t + kSwing * kPeriod / kTwoPi * (1.0 - std::cos(kTwoPi * t / kPeriod));
        out[i] = synth::oscillator(Wave::Sine, phase) +
                 0.3f * synth::oscillator(Wave::Triangle, 2 * phase);
    }
    finish(clips, "policeSiren", std::move(out), kLoopPeak);
}

// A beep and a softer tick each second; both die out before the loop ends.
void endingTimeWarning(Clips& clips) {
    Buffer out = silence(1.0f);
    synth::addTone(out, 0,
                   Tone{Wave::Square, 1200, 1200, 1.0f, 0.08f, Adsr{0.004f, 0.02f, 0.7f, 0.03f}});
    synth::addTone(out, at(0.5f),
                   Tone{Wave::Sine, 2000, 1800, 0.5f, 0.01f, Adsr{0.001f, 0.01f, 0.5f, 0.02f}});
    synth::lowPass(out, 5000);
    finish(clips, "endingTimeWarning", std::move(out), kLoopPeak);
}

void flashCall(Clips& clips, int index) {
    constexpr Wave kWaves[] = {Wave::Square, Wave::Saw, Wave::Triangle, Wave::Sine};
    // Waves repeat every four cars, but four steps of three semitones make an octave: calls 0 and
    // 4 are both square, at notes 62 and 74, and the later one has a brighter filter. The index
    // must not be negative.
    const Wave wave = kWaves[index % 4];
    const float base = synth::midiToHz(static_cast<float>(62 + 3 * index));
    Buffer out = silence(0.45f);
    const Adsr env{0.005f, 0.04f, 0.7f, 0.06f};
    synth::addTone(out, 0, Tone{wave, base, base, 1.0f, 0.1f, env});
    // A factor of 1.26 is close to four semitones, so the second note is a major third above the
    // first.
    synth::addTone(out, at(0.16f),
                   Tone{wave, base * 1.26f, base * 1.26f, 1.0f, 0.14f, env,
                        5.0f + static_cast<float>(index), 0.01f});
    synth::lowPass(out, 2500.0f + 300.0f * static_cast<float>(index));
    finish(clips, flashCallName(index), std::move(out));
}

// The index picks from three tables of four entries without a check, so it must be 0 to 3. Raising
// kCrashSoundCount means extending all three tables.
void crash(Clips& clips, int index) {
    constexpr float kLow[] = {900, 1800, 3500, 600};
    constexpr float kHigh[] = {60, 150, 400, 40};
    constexpr float kDecay[] = {0.35f, 0.5f, 0.25f, 0.8f};
    const auto i = static_cast<size_t>(index);
    Buffer out = silence(kDecay[i] + 0.3f);
    synth::Noise noise(0xC4A5u + i);
    synth::addNoise(
        out, 0, NoiseBurst{1.0f, 0.02f, Adsr{0.001f, kDecay[i], 0.0f, 0.05f}, kLow[i], kHigh[i]},
        noise);
    synth::addTone(out, 0, Tone{Wave::Sine, 110, 40, 0.6f, 0.15f, Adsr{0.002f, 0.15f, 0, 0.05f}});
    // Clatter of loose parts: short metallic partials at seeded times.
    for (int k = 0; k < 2 + index; ++k) {
        const float hz = 700.0f + 1500.0f * (0.5f + 0.5f * noise.next());
        const float when = 0.03f + 0.5f * kDecay[i] * (0.5f + 0.5f * noise.next());
        synth::addTone(
            out, at(when),
            Tone{Wave::Square, hz, hz * 0.97f, 0.12f, 0.01f, Adsr{0.001f, 0.05f, 0, 0.02f}});
    }
    finish(clips, crashSoundName(index), std::move(out));
}

// A pitched blip or chime of notes in a row.
void notes(Clips& clips, const char* name, Wave wave, std::initializer_list<float> midi, float each,
           float ring) {
    // Room for every note, the last one's ring and a small margin: pickupCoin gets 2 * 0.07 + 0.15
    // + 0.05 = 0.34 seconds. Since `each` is both spacing and hold, a note's ring overlaps the
    // next note.
    Buffer out = silence(each * static_cast<float>(midi.size()) + ring + 0.05f);
    float t = 0.0f;
    for (float m : midi) {
        const float hz = synth::midiToHz(m);
        synth::addTone(out, at(t), Tone{wave, hz, hz, 1.0f, each, Adsr{0.003f, 0.05f, 0.6f, ring}});
        t += each;
    }
    synth::lowPass(out, 6000);
    finish(clips, name, std::move(out));
}

void pickups(Clips& clips) {
    notes(clips, "pickupCoin", Wave::Square, {83, 88}, 0.07f, 0.15f);
    notes(clips, "pickupCoinS", Wave::Triangle, {84, 88, 91, 96}, 0.06f, 0.3f);
    notes(clips, "checkpoint", Wave::Triangle, {76, 81, 88}, 0.1f, 0.4f);
    notes(clips, "countdownBeep", Wave::Sine, {81}, 0.18f, 0.05f);
    notes(clips, "countdownGo", Wave::Sine, {93}, 0.45f, 0.15f);

    Buffer magnet = silence(0.6f);
    synth::addTone(magnet, 0,
                   Tone{Wave::Sine, 300, 1200, 1.0f, 0.45f, Adsr{0.01f, 0, 1, 0.1f}, 18, 0.06f});
    finish(clips, "pickupMagnet", std::move(magnet));

    Buffer shield = silence(0.8f);
    // All four notes start together as a major chord with the octave on top, and the slow attack
    // makes it swell.
    for (float m : {72.0f, 76.0f, 79.0f, 84.0f})
        synth::addTone(shield, 0,
                       Tone{Wave::Triangle, synth::midiToHz(m), synth::midiToHz(m), 0.5f, 0.35f,
                            Adsr{0.15f, 0.1f, 0.7f, 0.3f}, 7, 0.008f});
    finish(clips, "pickupShield", std::move(shield));

    Buffer nitro = silence(0.55f);
    synth::Noise hiss(0x717u);
    synth::addTone(nitro, 0, Tone{Wave::Saw, 200, 900, 0.7f, 0.4f, Adsr{0.01f, 0.1f, 0.8f, 0.1f}});
    synth::addNoise(nitro, 0, NoiseBurst{0.4f, 0.4f, Adsr{0.05f, 0.1f, 0.6f, 0.1f}, 0, 3000}, hiss);
    synth::lowPass(nitro, 4000);
    finish(clips, "pickupNitro", std::move(nitro));

    Buffer gallon = silence(0.55f);
    // Four gulps, each starting lower than the last: the first slides from 500 to 250 Hz, the
    // fourth from 290 to 160 Hz.
    for (int k = 0; k < 4; ++k)
        synth::addTone(gallon, at(0.11f * k),
                       Tone{Wave::Sine, 500.0f - 70.0f * k, 250.0f - 30.0f * k, 1.0f, 0.06f,
                            Adsr{0.005f, 0.04f, 0.5f, 0.04f}});
    finish(clips, "pickupGallon", std::move(gallon));
}

void effects(Clips& clips) {
    Buffer horn = silence(0.7f);
    for (float hz : {392.0f, 494.0f})
        synth::addTone(horn, 0,
                       Tone{Wave::Square, hz, hz, 0.5f, 0.55f, Adsr{0.02f, 0.05f, 0.8f, 0.08f}});
    synth::lowPass(horn, 1800);
    finish(clips, "horn", std::move(horn));

    // A whoosh: noise whose low-pass opens wide then closes.
    Buffer whoosh = silence(1.0f);
    synth::Noise air(0xA1Eu);
    synth::addNoise(whoosh, 0, NoiseBurst{1.0f, 0.6f, Adsr{0.25f, 0.2f, 0.7f, 0.35f}}, air);
    // The two halves meet at the same 5000 Hz cutoff, so the sweep has no jump in the middle. The
    // filters work in place on views of the one buffer.
    const size_t half = whoosh.size() / 2;
    synth::lowPass(std::span(whoosh).first(half), 300, 5000);
    synth::lowPass(std::span(whoosh).subspan(half), 5000, 400);
    finish(clips, "nitroStart", std::move(whoosh));

    Buffer smash = silence(0.7f);
    synth::Noise debris(0x5A5Au);
    synth::addNoise(smash, 0, NoiseBurst{1.0f, 0.03f, Adsr{0.001f, 0.3f, 0, 0.1f}, 2500, 200},
                    debris);
    for (int k = 0; k < 5; ++k) {
        const float hz = 180.0f + 120.0f * static_cast<float>(k);
        synth::addTone(
            smash, at(0.05f * k),
            Tone{Wave::Triangle, hz, hz * 0.8f, 0.4f, 0.03f, Adsr{0.001f, 0.06f, 0, 0.03f}});
    }
    finish(clips, "roadBlockSmash", std::move(smash));

    Buffer boom = silence(2.0f);
    synth::Noise fire(0xB00Bu);
    synth::addNoise(boom, 0, NoiseBurst{1.0f, 0.1f, Adsr{0.003f, 1.4f, 0, 0.3f}, 700, 20}, fire);
    synth::addTone(boom, 0, Tone{Wave::Sine, 90, 28, 0.9f, 0.6f, Adsr{0.003f, 0.6f, 0, 0.2f}});
    finish(clips, "explosion", std::move(boom));

    Buffer shot = silence(1.0f);
    synth::Noise powder(0x7A4Cu);
    synth::addNoise(shot, 0, NoiseBurst{0.8f, 0.01f, Adsr{0.0005f, 0.08f, 0, 0.02f}, 0, 1500},
                    powder);
    synth::addNoise(shot, 0, NoiseBurst{0.8f, 0.1f, Adsr{0.002f, 0.7f, 0, 0.2f}, 400, 30}, powder);
    synth::addTone(shot, 0, Tone{Wave::Sine, 70, 35, 0.8f, 0.3f, Adsr{0.002f, 0.4f, 0, 0.1f}});
    finish(clips, "tankFire", std::move(shot));

    Buffer crack = silence(0.6f);
    synth::Noise splinter(0xC7Au);
    // Starts fall at 0, 0.09, 0.14, 0.23, 0.28 and 0.37 seconds; the nudge on odd k makes the gaps
    // uneven, so it sounds like splintering, not a steady rattle. Levels drop from 1.0 to 0.4.
    for (int k = 0; k < 6; ++k)
        synth::addNoise(
            crack, at(0.07f * k + 0.02f * (k % 2)),
            NoiseBurst{1.0f - 0.12f * k, 0.005f, Adsr{0.0005f, 0.04f, 0, 0.02f}, 0, 2500},
            splinter);
    finish(clips, "tankCrack", std::move(crack));

    Buffer click = silence(0.04f);
    synth::addTone(click, 0,
                   Tone{Wave::Sine, 2200, 1500, 1.0f, 0.005f, Adsr{0.0005f, 0.01f, 0, 0.015f}});
    finish(clips, "uiClick", std::move(click), 0.5f);
}

// The race's smaller cues: the way back from a borrowed car, the mission fanfare, the nitro
// burst, the checkpoint-distance jingle, the slipstream's whoosh and the warning beep.
void cues(Clips& clips) {
    Buffer back = silence(0.7f);
    synth::Noise air(0xBAC4u);
    synth::addTone(back, 0, Tone{Wave::Saw, 900, 180, 0.6f, 0.5f, Adsr{0.01f, 0.1f, 0.7f, 0.15f}});
    synth::addNoise(back, 0, NoiseBurst{0.4f, 0.45f, Adsr{0.05f, 0.1f, 0.6f, 0.15f}, 2500, 200},
                    air);
    // The cutoff closes from 4000 to 600 Hz while the tone falls, so brightness and pitch sink
    // together.
    synth::lowPass(back, 4000, 600);
    finish(clips, "backToNormal", std::move(back));

    notes(clips, "missionCompleted", Wave::Square, {72, 76, 79, 84, 79, 84}, 0.09f, 0.5f);
    notes(clips, "metersGood", Wave::Triangle, {79, 84}, 0.08f, 0.25f);

    Buffer burst = silence(0.8f);
    synth::Noise flame(0xF1A3u);
    synth::addNoise(burst, 0, NoiseBurst{1.0f, 0.05f, Adsr{0.002f, 0.5f, 0, 0.1f}, 3000, 60},
                    flame);
    synth::addTone(burst, 0, Tone{Wave::Sine, 160, 60, 0.7f, 0.2f, Adsr{0.002f, 0.3f, 0, 0.1f}});
    finish(clips, "nitroBurst", std::move(burst));

    Buffer draft = silence(0.6f);
    synth::Noise wind(0xD4AFu);
    synth::addNoise(draft, 0, NoiseBurst{1.0f, 0.3f, Adsr{0.12f, 0.1f, 0.7f, 0.2f}}, wind);
    synth::lowPass(std::span(draft), 600, 3500);
    finish(clips, "slipstream", std::move(draft));

    // A short beep a tenth of a second long; it loops while a borrowed car runs out.
    Buffer beep = silence(0.25f);
    synth::addTone(beep, 0,
                   Tone{Wave::Square, 1500, 1500, 1.0f, 0.06f, Adsr{0.002f, 0.01f, 0.8f, 0.02f}});
    synth::lowPass(beep, 6000);
    finish(clips, "warningBeep", std::move(beep), kLoopPeak);
}

}  // namespace
}  // namespace sounds

// Indices count from 0 and names from 1. Defining and looking up a call both go through this
// function, so the two can't drift apart; crashSoundName works the same way.
std::string flashCallName(int index) {
    return "flash_call_" + std::to_string(index + 1);
}
std::string crashSoundName(int index) {
    return "crash_" + std::to_string(index + 1);
}

std::vector<engine::ClipRef> synthesiseSounds() {
    std::vector<engine::ClipRef> clips;
    sounds::engineLoop(clips);
    // Iterates by reference on purpose: the music callbacks hold on to these very entries.
    for (const sounds::MusicStyle& m : sounds::kStyles)
        sounds::music(clips, m);
    sounds::policeSiren(clips);
    sounds::endingTimeWarning(clips);
    for (int i = 0; i < kFlashCallCount; ++i)
        sounds::flashCall(clips, i);
    for (int i = 0; i < kCrashSoundCount; ++i)
        sounds::crash(clips, i);
    sounds::pickups(clips);
    sounds::effects(clips);
    sounds::cues(clips);
    return clips;
}

void registerSounds(engine::AudioWorld& audio) {
    // Built on the first call and kept until the process ends; later calls only define the same
    // clips in another audio world.
    static const std::vector<engine::ClipRef> clips = synthesiseSounds();
    for (const engine::ClipRef& clip : clips)
        audio.defineClip(clip);
}

}  // namespace content
