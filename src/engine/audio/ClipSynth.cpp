/*
 * Renders sound as float samples in buffers the caller owns. addTone and addNoise add to what is
 * already there, so a sound is layered by repeated calls; both get their length from samplesFor
 * and their shape from Adsr::level. The filters, normalise and the loop functions then rework the
 * buffer in place, and makeClip moves it into a clip, while makeClipLater stores a function to
 * render it. State passes between calls only in the Noise object, so the order of addNoise calls
 * sharing one decides what each of them draws.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Coefficient of a one-pole low-pass at `hz`.
float onePole(float hz, int rate) {
    // A coefficient of 1 makes the filter follow its input exactly, so a cutoff of 0 leaves a
    // low-pass without effect.
    if (hz <= 0.0f || rate <= 0) return 1.0f;
    // At 1000 Hz and 44100 samples a second this is 1 - exp(-0.1425), about 0.133: each sample
    // closes 13% of the gap to the input.
    return static_cast<float>(1.0 - std::exp(-kTwoPi * hz / rate));
}

// sin(2 pi p) for p in [0, 1) by a polynomial on the folded quarter: within 1e-5 of the real
// thing and several times faster, which start-up generation of long loops needs.
float fastSine(double p) {
    // The phase is moved to [-0.5, 0.5), then mirrored into [-0.25, 0.25], where the short series
    // is accurate: 0.4 becomes 0.1, and 0.6 becomes -0.4, then -0.1.
    double q = p < 0.5 ? p : p - 1.0;
    if (q > 0.25) q = 0.5 - q;
    if (q < -0.25) q = -0.5 - q;
    const double x = kTwoPi * q, x2 = x * x;
    const double y =
        x * (1.0 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 / 362880.0))));
    // The series overshoots 1 by a hair at the crest.
    return static_cast<float>(std::clamp(y, -1.0, 1.0));
}

}  // namespace

float oscillator(Wave wave, double phase) {
    // floor rounds down for negative phases too, so -0.25 becomes 0.75 rather than staying
    // negative.
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return fastSine(p);
        case Wave::Square:
            return p < 0.5 ? 1.0f : -1.0f;
        case Wave::Saw:
            return static_cast<float>(2.0 * p - 1.0);
        case Wave::Triangle:
            // Rises from -1 at 0 to 1 at 0.5, then falls back; both halves give 1 where they meet.
            return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    }
    return 0.0f;
}

// The three shifts turn a nonzero state into another nonzero one; zero would stay zero for good,
// hence the constructor's replacement for a zero seed.
float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, giving [-1, 1): 0 maps to -1 and 8388608 to 0.
    return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

float Adsr::level(float t, float gate) const {
    if (t < 0.0f) return 0.0f;
    auto held = [this](float u) {
        if (u < attack) return attack > 0.0f ? u / attack : 1.0f;
        u -= attack;
        // With a decay of 0 this branch is never entered, so there is no division by zero.
        if (u < decay) return 1.0f - (1.0f - sustain) * (u / decay);
        return sustain;
    };
    if (t < gate) return held(t);
    if (release <= 0.0f || t >= gate + release) return 0.0f;
    // The release falls from the level reached when the gate closed, not from sustain. With an
    // attack of 0.1 and a gate of 0.05 it starts at 0.5, which avoids a jump in loudness.
    return held(gate) * (1.0f - (t - gate) / release);
}

size_t samplesFor(float seconds, int rate) {
    // Negative lengths must end as 0 here, as they have no meaning as an unsigned count.
    return seconds > 0.0f ? static_cast<size_t>(std::lround(seconds * static_cast<float>(rate)))
                          : 0;
}

float midiToHz(float note) {
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

void addTone(std::span<float> out, size_t start, const Tone& tone, int rate) {
    if (start >= out.size() || rate <= 0) return;
    const float total = tone.env.length(tone.gate);
    const size_t count = std::min(samplesFor(total, rate), out.size() - start);
    const double ratio = tone.fromHz > 0.0f ? tone.toHz / tone.fromHz : 1.0;
    // Raised to the number of samples in the note, step gives the whole ratio: from 440 to 880 Hz
    // the pitch is about 622 Hz halfway. A fromHz of 0 or less has no ratio, so 1 is used.
    const double dt = 1.0 / rate;
    // The glide as a constant factor per sample.
    const double step = total > 0.0f ? std::pow(ratio, dt / total) : 1.0;
    double glide = tone.fromHz;
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * dt;
        double hz = glide;
        glide *= step;
        if (tone.vibratoDepth > 0.0f)
            hz *= 1.0 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
        const float env = tone.env.level(static_cast<float>(t), tone.gate);
        out[start + i] += tone.gain * env * oscillator(tone.wave, phase);
        // Phase is summed sample by sample because the pitch changes; multiplying the current
        // pitch by t would make the wave jump.
        phase += hz * dt;
    }
}

void addNoise(std::span<float> out, size_t start, const NoiseBurst& burst, Noise& noise, int rate) {
    if (start >= out.size() || rate <= 0) return;
    const size_t count =
        std::min(samplesFor(burst.env.length(burst.gate), rate), out.size() - start);
    const float lp = burst.lowPassHz > 0.0f ? onePole(burst.lowPassHz, rate) : 1.0f;
    // onePole gives 1 for a cutoff of 0, which would make bass equal low and cancel the sound. A
    // coefficient of 0 keeps bass at 0 instead, so nothing is removed.
    const float hp = burst.highPassHz > 0.0f ? onePole(burst.highPassHz, rate) : 0.0f;
    float low = 0.0f, bass = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        // One number is drawn per sample written, so a burst cut short by the end of out also
        // changes what the next user of this generator gets.
        low += lp * (noise.next() - low);
        bass += hp * (low - bass);
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        out[start + i] += burst.gain * burst.env.level(t, burst.gate) * (low - bass);
    }
}

void lowPass(std::span<float> samples, float fromHz, float toHz, int rate) {
    // A gliding cutoff is recomputed every few samples: exp per sample would dominate.
    constexpr size_t kBlock = 32;
    float y = 0.0f;
    float a = onePole(fromHz, rate);
    const size_t n = samples.size();
    for (size_t i = 0; i < n; ++i) {
        if (fromHz != toHz && i % kBlock == 0) {
            // With 64 samples the cutoff is set at u = 0 and u = 0.5. It steps per block and stops
            // short of toHz, since u stays below 1.
            const float u = static_cast<float>(i) / static_cast<float>(n);
            a = onePole(fromHz + (toHz - fromHz) * u, rate);
        }
        y += a * (samples[i] - y);
        samples[i] = y;
    }
}

void highPass(std::span<float> samples, float cutoffHz, int rate) {
    const float a = onePole(cutoffHz, rate);
    float low = 0.0f;
    for (float& s : samples) {
        // The low-pass runs on the original sample before it is overwritten; what remains after
        // subtracting it is the high part.
        low += a * (s - low);
        s -= low;
    }
}

void mixInto(std::span<float> into, std::span<const float> from, float gain) {
    const size_t n = std::min(into.size(), from.size());
    for (size_t i = 0; i < n; ++i)
        into[i] += gain * from[i];
}

float peak(std::span<const float> samples) {
    float p = 0.0f;
    for (float s : samples)
        p = std::max(p, std::abs(s));
    return p;
}

void normalise(std::span<float> samples, float target) {
    const float p = peak(samples);
    if (p <= 0.0f) return;
    const float k = target / p;
    for (float& s : samples)
        s *= k;
}

void crossfadeLoop(std::vector<float>& samples, size_t loopLength) {
    if (loopLength == 0 || samples.size() <= loopLength) return;
    // An overhang longer than the loop is used only up to the loop's length, so the head never
    // reads samples it has already blended.
    const size_t fade = std::min(samples.size() - loopLength, loopLength);
    // Sample i of the head leans from the overhang (which follows the loop's last sample) to
    // the head itself, so the seam is the overhang's own first step.
    for (size_t i = 0; i < fade; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(fade);
        // For a loop of 100 in a buffer of 120, sample 0 becomes old sample 100, which follows 99
        // naturally; sample 10 is an even mix, and from 20 on the head is unchanged.
        samples[i] = w * samples[i] + (1.0f - w) * samples[loopLength + i];
    }
    samples.resize(loopLength);
}

void foldLoop(std::vector<float>& samples, size_t loopLength) {
    if (loopLength == 0 || samples.size() <= loopLength) return;
    // The remainder lets a tail wrap more than once: with a loop of 100, sample 230 lands on 30.
    // Sums can exceed the earlier peak, so levels are best set after folding.
    for (size_t i = loopLength; i < samples.size(); ++i)
        samples[i % loopLength] += samples[i];
    samples.resize(loopLength);
}

ClipRef makeClip(std::string name, std::vector<float>&& samples, int rate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = rate;
    clip->samples = std::move(samples);
    return clip;
}

ClipRef makeClipLater(std::string name, size_t frames, std::function<std::vector<float>()> make,
                      int rate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = rate;
    // The length is recorded apart from the samples, as these do not exist until make has run.
    clip->plannedFrames = frames;
    clip->make = std::move(make);
    return clip;
}

}  // namespace engine::synth
