// The engine's random generator (xoshiro128**): the same seed gives the same run on every
// machine. Integer draws a..b never return b; float draws may return either bound.
#pragma once

#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }

    void setSeed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    uint32_t nextUInt();
    // [a, b); a when b <= a.
    int range(int a, int b);
    // [a, b], both bounds reachable.
    float range(float a, float b);
    // [0, 1], both bounds reachable.
    float value();
    // A point on the unit sphere's surface.
    void onUnitSphere(float& x, float& y, float& z);

    // A seed from the wall clock, for play.
    static uint64_t clockSeed();

  private:
    uint32_t s_[4] = {};
    uint64_t seed_ = 0;
};

}  // namespace engine
