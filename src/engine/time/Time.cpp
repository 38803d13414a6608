/*
 * Turns clock readings into frame deltas and a count of fixed steps. beginFrame() adds scaled time
 * to an accumulator, and each endFixedStep() takes one step back out, so the remainder carries
 * over to the next frame.
 */
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

Time::Time() : clock_(std::make_shared<SteadyClock>()) {}

void Time::setClock(std::shared_ptr<Clock> clock) {
    clock_ = clock ? std::move(clock) : std::make_shared<SteadyClock>();
    // Without a fresh reading, the next frame would measure the gap between two unrelated clocks.
    lastReal_ = clock_->now();
}

int Time::beginFrame() {
    double now = clock_->now();
    double real = now - lastReal_;
    lastReal_ = now;
    if (real < 0) real = 0;
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(real);
    unscaledTime_ += real;
    double capped = std::min<double>(real, maximumDeltaTime_);
    deltaTime_ = static_cast<float>(capped * timeScale_);
    time_ += deltaTime_;
    if (timeScale_ <= 0) return 0;
    fixedAccumulator_ += deltaTime_;
    // A tiny tolerance keeps 1/60 frames from drifting a step behind a 1/60 physics step.
    const double step = fixedDeltaTime_;
    int steps = static_cast<int>((fixedAccumulator_ + 1e-7) / step);
    // At the defaults, a frame capped to 1/3 s owes 16 steps; 8 run and the remaining backlog is
    // dropped.
    if (steps > maxFixedSteps_) {
        steps = maxFixedSteps_;
        fixedAccumulator_ = steps * step;
    }
    return steps;
}

void Time::endFixedStep() {
    inFixedStep_ = false;
    fixedAccumulator_ -= fixedDeltaTime_;
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    fixedTime_ += fixedDeltaTime_;
}

}  // namespace engine
