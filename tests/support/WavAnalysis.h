// Reads the 16-bit PCM WAV files the engine writes and measures them for tests: loudness
// over a time window and the strongest frequency within a band.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace testing_support {

struct WavData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;  // interleaved, in [-1, 1]
    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double seconds() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
    }
};

// False, with `error` naming the file and the fault, for anything but a complete 16-bit PCM
// WAV (a short or cut-off file, another sample format, a missing chunk).
bool readWav(const std::string& path, WavData& out, std::string& error);

// Which samples a measurement takes: seconds [from, to) clipped to the file; `channel` -1
// mixes the channels down to their mean.
struct Window {
    double from = 0;
    double to = 1e9;
    int channel = -1;
};

// Root mean square of the window's samples; 0 for an empty window.
float rmsLoudness(const WavData& wav, const Window& window);

struct SpectralPeak {
    float hz = 0;         // 0 when the band holds nothing but silence
    float magnitude = 0;  // of the Hann-windowed spectrum, relative
};
// The strongest frequency between `lowHz` and `highHz` in the window: a Hann-windowed FFT
// (zero-padded to a power of two), refined between bins by a parabola through the peak.
SpectralPeak dominantFrequency(const WavData& wav, const Window& window, float lowHz, float highHz);

}  // namespace testing_support
