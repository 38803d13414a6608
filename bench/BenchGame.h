// The real game for the benchmarks: an engine on a simulated clock with the content's templates,
// the shipped configuration asset and the main scene loaded and stepped once.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/app/Engine.h"
#include "engine/app/HeadlessDriver.h"

namespace bench {

struct BenchGame {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessDriver> driver;

    // False (with the asset's errors on stderr) when the configuration does not load.
    bool start(uint64_t seed);
};

}  // namespace bench
