// Delayed routines as C++20 coroutines. A function returning Routine may co_await
// WaitForSeconds (scaled time), WaitForSecondsRealtime (the real clock), NextFrame,
// EndOfFrame, WaitUntil, or another Routine (which then runs to its end first).
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/scene/Object.h"

namespace engine {

class RoutineRunner;
struct RoutineState;

struct RoutineId {
    uint64_t value = 0;
    bool valid() const { return value != 0; }
    friend bool operator==(const RoutineId&, const RoutineId&) = default;
};

class Routine {
  public:
    struct promise_type;
    using HandleType = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(HandleType h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        HandleType parent;
        HandleType child;  // the routine this one is awaiting, owned by this frame

        Routine get_return_object() { return Routine(HandleType::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept;

        // Frames come from a free list so routines started every frame do not allocate.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };

    Routine(Routine&& other) noexcept
        : handle_(other.handle_), awaitingParent_(other.awaitingParent_) {
        other.handle_ = {};
        other.awaitingParent_ = {};
    }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine runs it inside the caller's routine until it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(HandleType parent) noexcept;
    void await_resume() noexcept;

  private:
    friend class RoutineRunner;
    explicit Routine(HandleType h) : handle_(h) {}
    HandleType release() {
        HandleType h = handle_;
        handle_ = {};
        return h;
    }
    HandleType handle_;
    HandleType awaitingParent_;
};

// Scaled seconds: stops while the time scale is 0.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const noexcept;
    void await_resume() const noexcept {}
};

// Real seconds: goes on while the game is paused.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after the per-frame updates.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame, after rendering.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the first frame (after the updates) in which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::HandleType h);
    void await_resume() const noexcept {}
};

}  // namespace engine
