// Runs the delayed routines of every component, and of nobody (the delayed-routine
// scheduler's), resuming each when its wait is over.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/routines/Routine.h"

namespace engine {

class Component;
class Time;

enum class WaitKind : uint8_t { Running, NextFrame, EndOfFrame, ScaledSeconds, RealSeconds, Until };

struct RoutineState {
    uint64_t id = 0;
    Handle owner;  // null for scheduler routines
    bool hasOwner = false;
    Routine::HandleType root;
    Routine::HandleType current;
    RoutineRunner* runner = nullptr;
    WaitKind wait = WaitKind::Running;
    double until = 0;
    uint64_t frame = 0;
    uint64_t serial = 0;
    std::function<bool()> condition;
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

class RoutineRunner {
  public:
    explicit RoutineRunner(const Time& time);
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs the routine at once up to its first wait. With an owner, the routine stops when
    // the owner's object is deactivated or destroyed.
    RoutineId start(Routine routine, Component* owner = nullptr);
    void stop(RoutineId id);
    void stopAll(const Component& owner);
    bool isRunning(RoutineId id) const;
    size_t runningCount() const;

    // After the frame's updates: next-frame, timed and conditional waits.
    void resumeFrameWaits();
    // After rendering.
    void resumeEndOfFrameWaits();
    void stopEverything();

    // For the awaiters.
    const Time& time() const { return time_; }
    void suspendOn(RoutineState& state, WaitKind kind, double until = 0);

  private:
    void step(RoutineState& state);
    void finish(RoutineState& state);
    void compact();
    RoutineState* acquire();

    const Time& time_;
    std::vector<RoutineState*> active_;
    std::vector<RoutineState*> free_;
    uint64_t nextId_ = 1;
    uint64_t serial_ = 1;
    int passDepth_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine
