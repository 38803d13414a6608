// Where the engine's real time comes from: the wall clock in a window, a simulated clock
// that the headless driver advances, so that headless runs are deterministic.
#pragma once

#include <chrono>

namespace engine {

class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since the clock started; never scaled, never paused.
    virtual double now() const = 0;
};

class SteadyClock final : public Clock {
  public:
    SteadyClock() : start_(std::chrono::steady_clock::now()) {}
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

class SimulatedClock final : public Clock {
  public:
    double now() const override { return now_; }
    void advance(double seconds) { now_ += seconds > 0 ? seconds : 0; }
    void set(double seconds) { now_ = seconds; }

  private:
    double now_ = 0;
};

}  // namespace engine
