// Small synthesis toolkit the game's sounds are made with: oscillators, seeded noise, ADSR
// envelopes, one-pole filters, mixing, normalising and seamless loops. Deterministic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::synth {

inline constexpr int kSampleRate = 44100;

enum class Wave { Sine, Square, Saw, Triangle };

// One cycle of `wave` at `phase` (in cycles; any real number), in [-1, 1].
float oscillator(Wave wave, double phase);

// White noise in [-1, 1] from a seeded xorshift generator: the same seed, the same sound.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float next();

  private:
    uint32_t state_;
};

// A note's loudness over time: rises to 1 in `attack`, falls to `sustain` in `decay`, holds
// until the gate closes, then falls to 0 in `release`. Seconds.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.05f;
    // Level at `t` seconds for a note whose gate is open for `gate` seconds.
    float level(float t, float gate) const;
    float length(float gate) const { return gate + release; }
};

// Samples in `seconds` (rounded).
size_t samplesFor(float seconds, int rate = kSampleRate);
// Midi note number to hertz (69 = A 440).
float midiToHz(float note);

// A tone added into `out` from sample `start`: its pitch glides exponentially from `fromHz` to
// `toHz` over the note, shaped by `env` with the gate open `gate` seconds. Clipped to `out`.
struct Tone {
    Wave wave = Wave::Sine;
    float fromHz = 440.0f;
    float toHz = 440.0f;
    float gain = 1.0f;
    float gate = 0.1f;
    Adsr env{};
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the pitch
};
void addTone(std::span<float> out, size_t start, const Tone& tone, int rate = kSampleRate);

// Shaped noise added into `out` from `start`, low-passed at `lowPassHz` (0: unfiltered) and
// high-passed at `highPassHz` (0: none).
struct NoiseBurst {
    float gain = 1.0f;
    float gate = 0.1f;
    Adsr env{};
    float lowPassHz = 0.0f;
    float highPassHz = 0.0f;
};
void addNoise(std::span<float> out, size_t start, const NoiseBurst& burst, Noise& noise,
              int rate = kSampleRate);

// One-pole filters in place; the cutoff may glide linearly from `fromHz` to `toHz`.
void lowPass(std::span<float> samples, float fromHz, float toHz, int rate = kSampleRate);
void highPass(std::span<float> samples, float cutoffHz, int rate = kSampleRate);
inline void lowPass(std::span<float> samples, float cutoffHz, int rate = kSampleRate) {
    lowPass(samples, cutoffHz, cutoffHz, rate);
}

// `from` scaled by `gain` added into `into` (up to the shorter of the two).
void mixInto(std::span<float> into, std::span<const float> from, float gain);
// Largest absolute sample.
float peak(std::span<const float> samples);
// Scaled so the peak is `target` (silence is left alone).
void normalise(std::span<float> samples, float target);

// Loops. A buffer rendered `fade` samples longer than the loop: its head is crossfaded with
// the overhang so the end runs into the start; the buffer shrinks to the loop length.
void crossfadeLoop(std::vector<float>& samples, size_t loopLength);
// A buffer whose notes ring past `loopLength`: the overhang is folded back onto the start
// (as it would sound when the loop repeats) and the buffer shrinks to the loop length.
void foldLoop(std::vector<float>& samples, size_t loopLength);

// The clip under `name` owning `samples`.
ClipRef makeClip(std::string name, std::vector<float>&& samples, int rate = kSampleRate);
// The clip under `name`, `frames` long, whose samples `make` renders the first time they are read.
ClipRef makeClipLater(std::string name, size_t frames, std::function<std::vector<float>()> make,
                      int rate = kSampleRate);

}  // namespace engine::synth
