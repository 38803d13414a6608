// Runs the engine without window or sound on a simulated clock: every frame advances the clock
// by a fixed step, so a run is deterministic and goes as fast as the machine allows.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/time/Clock.h"

namespace engine {

class Engine;

class HeadlessDriver {
  public:
    explicit HeadlessDriver(Engine& engine, double frameSeconds = 1.0 / 60.0);

    // Runs until maxFrames frames have run (0: no limit), maxSeconds of simulated time have
    // passed (0: no limit) or the application asked to quit. Returns the frames run.
    uint64_t run(uint64_t maxFrames, double maxSeconds);
    // One frame.
    void step();
    double simulatedSeconds() const { return clock_->now(); }
    SimulatedClock& clock() { return *clock_; }

  private:
    Engine& engine_;
    double frameSeconds_;
    std::shared_ptr<SimulatedClock> clock_;
};

}  // namespace engine
