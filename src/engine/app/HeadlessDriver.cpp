#include "engine/app/HeadlessDriver.h"

#include "engine/app/Engine.h"

namespace engine {

HeadlessDriver::HeadlessDriver(Engine& engine, double frameSeconds)
    : engine_(engine),
      frameSeconds_(frameSeconds > 0 ? frameSeconds : 1.0 / 60.0),
      clock_(std::make_shared<SimulatedClock>()) {
    engine_.time().setClock(clock_);
}

void HeadlessDriver::step() {
    clock_->advance(frameSeconds_);
    engine_.frame();
}

uint64_t HeadlessDriver::run(uint64_t maxFrames, double maxSeconds) {
    uint64_t frames = 0;
    const double start = clock_->now();
    while (!engine_.application().quitRequested()) {
        if (maxFrames > 0 && frames >= maxFrames) break;
        // Half a frame of slack so that floating point does not add or drop a frame.
        if (maxSeconds > 0 && clock_->now() - start + frameSeconds_ * 0.5 > maxSeconds) break;
        step();
        ++frames;
    }
    return frames;
}

}  // namespace engine
