/*
 * Spreads one 64-bit seed over four 32-bit state words and derives each number from nextUInt,
 * which advances that state. The integer, float and sphere draws all share it, so adding, dropping
 * or reordering a draw changes what later ones return for the same seed.
 */
#include "engine/base/Random.h"

#include <chrono>
#include <cmath>

namespace engine {

namespace {
uint64_t splitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint32_t rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void Random::setSeed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    uint64_t a = splitMix(x);
    uint64_t b = splitMix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    // From an all-zero state the xors, shifts and rotations would yield zeros for ever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::nextUInt() {
    const uint32_t result = rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    // Widened first, since b - a can overflow an int. With a = 10 and b = 20 the span is 10, and a
    // draw of 0x80000000 gives r = 5, so 15 is returned.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Multiply-shift keeps the draw unbiased enough for game use and never reaches b.
    const uint64_t r = (static_cast<uint64_t>(nextUInt()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(r));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
    return static_cast<float>(nextUInt() >> 8) / 16777215.0f;
}

float Random::range(float a, float b) {
    return a + (b - a) * value();
}

void Random::onUnitSphere(float& x, float& y, float& z) {
    const float u = range(-1.0f, 1.0f);
    const float phi = range(0.0f, 6.28318530718f);
    // Rounding must not hand sqrt a negative number near the poles.
    const float r = std::sqrt(std::max(0.0f, 1.0f - u * u));
    x = r * std::cos(phi);
    y = r * std::sin(phi);
    z = u;
}

uint64_t Random::clockSeed() {
    return static_cast<uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace engine
