// Engine time: the real clock, each frame's delta, the global time scale and the fixed
// physics step. Physics and fixed updates advance only in scaled time.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/time/Clock.h"

namespace engine {

class Time {
  public:
    Time();

    // Seconds since start-up from the engine's clock: unaffected by pausing or time scale.
    double realtimeSinceStartup() const { return clock_->now(); }

    // Scaled seconds of this frame; inside a fixed step, the fixed step length.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Scaled seconds since start-up (advances by deltaTime every frame).
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    uint64_t frameCount() const { return frameCount_; }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0; }

    float fixedDeltaTime() const { return fixedDeltaTime_; }
    // Never 0: a zero or negative step would stall the frame loop.
    void setFixedDeltaTime(float step) {
        fixedDeltaTime_ = step >= kMinFixedStep ? step : kMinFixedStep;
    }
    // Cap on the real time one frame may account for, so a long stall does not replay physics.
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void setMaximumDeltaTime(float cap) { maximumDeltaTime_ = cap > 0.001f ? cap : 0.001f; }
    int maxFixedStepsPerFrame() const { return maxFixedSteps_; }
    void setMaxFixedStepsPerFrame(int n) { maxFixedSteps_ = n > 0 ? n : 1; }
    bool inFixedStep() const { return inFixedStep_; }
    // Scaled time at the start of the current fixed step (what physics has been advanced to).
    double fixedTime() const { return fixedTime_; }

    void setClock(std::shared_ptr<Clock> clock);
    const Clock& clock() const { return *clock_; }

    static constexpr float kMinFixedStep = 0.0005f;

  private:
    friend class Engine;
    // Reads the clock, works out this frame's deltas; returns the number of fixed steps due.
    int beginFrame();
    void beginFixedStep() { inFixedStep_ = true; }
    void endFixedStep();

    std::shared_ptr<Clock> clock_;
    double lastReal_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    double fixedAccumulator_ = 0;
    uint64_t frameCount_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    int maxFixedSteps_ = 8;
    bool inFixedStep_ = false;
};

}  // namespace engine
