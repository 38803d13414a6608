/*
 * Loads a WAV file into float samples and measures a stretch of them. readWav walks the file's
 * chunks, takes the format first and then converts the sample data. Both measurements begin with
 * windowSamples, which cuts out the requested time and reduces it to one channel. Loudness is
 * computed directly on those samples, while dominantFrequency tapers them, runs fft and searches
 * the resulting bins for the peak.
 */
#include "support/WavAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace {

// Builds the value byte by byte, so neither the host's byte order nor the alignment of `p`
// matters. The casts keep the top byte's shift by 24 unsigned.
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool fail(std::string& error, const std::string& path, const std::string& why) {
    error = "audio file \"" + path + "\": " + why;
    return false;
}

// Reads the "fmt " chunk's fields into `out`; an empty string when they are ones we read.
std::string readFormat(const unsigned char* p, uint32_t size, WavData& out) {
    // The fields read below end at byte 16. A longer chunk is accepted and its extra bytes are
    // ignored.
    if (size < 16) return "format chunk too short";
    const uint16_t format = le16(p);
    const uint16_t channels = le16(p + 2);
    const uint32_t rate = le32(p + 4);
    const uint16_t blockAlign = le16(p + 12);
    const uint16_t bits = le16(p + 14);
    if (format != 1) return "not PCM (format " + std::to_string(format) + ")";
    if (bits != 16) return "not 16-bit (" + std::to_string(bits) + " bits)";
    if (channels == 0 || rate == 0) return "no channels or no sample rate";
    // Two bytes per sample with no padding, so stereo must say 4. readWav relies on this when it
    // takes the data as one run of 16-bit values.
    if (blockAlign != channels * 2) return "block size does not match the channels";
    out.channels = channels;
    out.sampleRate = static_cast<int>(rate);
    return {};
}

// The window's samples as one channel.
std::vector<double> windowSamples(const WavData& wav, const Window& w) {
    std::vector<double> mono;
    // A channel the file lacks gives an empty result, which the callers measure as silence.
    if (wav.channels <= 0 || wav.sampleRate <= 0 || w.channel >= wav.channels) return mono;
    const auto frameAt = [&](double seconds) {
        // Clamping first brings the default end of 1e9 seconds down to the file's length, so the
        // frame index never passes frames(). Rounding keeps a time that lands just under a whole
        // frame from losing that frame.
        const double f = std::clamp(seconds, 0.0, wav.seconds()) * wav.sampleRate;
        return static_cast<size_t>(std::llround(f));
    };
    const size_t from = frameAt(w.from);
    // A window that ends before it starts becomes empty; without this the unsigned subtraction
    // below would wrap.
    const size_t to = std::max(from, frameAt(w.to));
    mono.reserve(to - from);
    const auto ch = static_cast<size_t>(wav.channels);
    for (size_t f = from; f < to; ++f) {
        const float* frame = &wav.samples[f * ch];
        if (w.channel >= 0) {
            mono.push_back(frame[w.channel]);
            continue;
        }
        double sum = 0;
        for (size_t c = 0; c < ch; ++c)
            sum += frame[c];
        mono.push_back(sum / static_cast<double>(ch));
    }
    return mono;
}

// In-place radix-2 FFT; the size is a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Puts the input into bit-reversed order. `j` counts up with its carry running from the top
    // bit down: for n = 8 it goes 4, 2, 6, 1, 5, 3, 7.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Each pair is swapped only once; swapping again at the other index would undo it.
        if (i < j) std::swap(a[i], a[j]);
    }
    // Merges transforms of half the length into ones of `len`, doubling until the whole array is
    // one transform.
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * M_PI / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k, w *= step) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

}  // namespace

bool readWav(const std::string& path, WavData& out, std::string& error) {
    out = WavData{};
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail(error, path, "cannot be opened");
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(file),
                                       std::istreambuf_iterator<char>()};
    // The length test comes first, so both comparisons stay inside the buffer.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail(error, path, "not a RIFF WAVE file");
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const unsigned char* chunk = b.data() + at;
        const uint32_t size = le32(chunk + 4);
        // Subtracting avoids a sum that could overflow, and the loop condition guarantees that the
        // eight header bytes are there.
        if (size > b.size() - at - 8)
            return fail(error, path,
                        "cut off inside its \"" +
                            std::string(reinterpret_cast<const char*>(chunk), 4) + "\" chunk");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            const std::string why = readFormat(chunk + 8, size, out);
            if (!why.empty()) return fail(error, path, why);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The division by the channel count below needs a format that readFormat accepted,
            // which rules out zero channels.
            if (!haveFormat) return fail(error, path, "sample data before the format");
            const size_t count = size / 2;
            if (count % static_cast<size_t>(out.channels) != 0)
                return fail(error, path, "sample data ends inside a frame");
            out.samples.resize(count);
            // The cast to int16_t brings back the sign: bytes 00 80 read as 32768, become -32768
            // and end up as -1.0. The largest value, 32767, stays just under 1.
            for (size_t i = 0; i < count; ++i)
                out.samples[i] = static_cast<int16_t>(le16(chunk + 8 + 2 * i)) / 32768.0f;
            return true;
        }
        // A chunk of 5 bytes moves on by 14: 8 of header, 5 of content and 1 of padding.
        at += 8 + size + (size & 1);  // chunks are padded to an even size
    }
    return fail(error, path, haveFormat ? "no sample data" : "no format chunk");
}

float rmsLoudness(const WavData& wav, const Window& window) {
    const std::vector<double> s = windowSamples(wav, window);
    if (s.empty()) return 0;
    double sum = 0;
    for (double v : s)
        sum += v * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

SpectralPeak dominantFrequency(const WavData& wav, const Window& window, float lowHz,
                               float highHz) {
    const std::vector<double> s = windowSamples(wav, window);
    // Four samples make n at least 4, so bin 1 exists with a neighbour on each side, and `last` is
    // not zero.
    if (s.size() < 4) return {};
    size_t n = 1;
    while (n < s.size())
        n <<= 1;
    std::vector<std::complex<double>> a(n);
    // The Hann window reaches zero at the first and last sample, which limits leakage from the cut
    // edges into distant bins.
    const double last = static_cast<double>(s.size() - 1);
    for (size_t i = 0; i < s.size(); ++i)
        a[i] = s[i] * 0.5 * (1 - std::cos(2 * M_PI * static_cast<double>(i) / last));
    fft(a);
    const double binHz = static_cast<double>(wav.sampleRate) / static_cast<double>(n);
    const auto bin = [&](double hz) { return static_cast<size_t>(std::max(hz, 0.0) / binHz); };
    // Bin 0 is the constant offset, not a tone, so the search starts at 1 at the lowest.
    const size_t lo = std::max<size_t>(bin(lowHz), 1);
    // bin() rounds down, so one more bin covers the top of the band. Stopping at n / 2 - 1 keeps
    // best + 1 inside the array.
    const size_t hi = std::min(bin(highHz) + 1, n / 2 - 1);
    size_t best = 0;
    double bestMag = 0;
    for (size_t k = lo; k <= hi; ++k) {
        const double m = std::abs(a[k]);
        if (m > bestMag) {
            bestMag = m;
            best = k;
        }
    }
    if (best == 0 || bestMag <= 1e-9) return {};
    // A parabola through the log magnitudes of the peak and its neighbours finds its centre.
    const double l = std::log(std::abs(a[best - 1]) + 1e-12);
    const double c = std::log(bestMag);
    const double r = std::log(std::abs(a[best + 1]) + 1e-12);
    const double denom = l - 2 * c + r;
    // With log magnitudes 0, 2 and 1 the denominator is -3 and the shift 1/6 of a bin towards the
    // stronger right side. At the edge of the band a neighbour outside it may be the larger one,
    // hence the clamp and the test for a real peak.
    const double shift = denom < 0 ? std::clamp(0.5 * (l - r) / denom, -0.5, 0.5) : 0.0;
    // Dividing by the sample count rather than n keeps zero padding from changing the magnitude. A
    // steady sine of amplitude 1 gives about 0.25.
    return {static_cast<float>((static_cast<double>(best) + shift) * binHz),
            static_cast<float>(bestMag / static_cast<double>(s.size()))};
}

}  // namespace testing_support
