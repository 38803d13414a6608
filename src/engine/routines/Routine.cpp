/*
 * Connects coroutines to the runner: an awaiter records its wait in the shared RoutineState
 * through suspendOn(), and control returns to whoever resumed the chain. Awaiting another routine
 * jumps straight into the child instead, with state->current following the innermost frame; when
 * the child ends, control jumps back to the parent, whose await_resume() frees it. Frames are
 * recycled by size class.
 */
#include "engine/routines/Routine.h"

#include <array>
#include <new>
#include <vector>

#include "engine/base/Log.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// Free lists by size class of 64 bytes; frames larger than the last class go to the heap.
constexpr std::size_t kClassBytes = 64;
// Classes 1 to 31 are pooled: 1984 bytes round up to class 31, while 1985 give 32 and go to the
// heap.
constexpr std::size_t kClasses = 32;

struct FreeLists {
    std::array<std::vector<void*>, kClasses> lists;
    ~FreeLists() {
        for (auto& l : lists) {
            for (void* p : l)
                ::operator delete(p);
            l.clear();
        }
        gone = true;
    }
    static inline bool gone = false;  // frames freed after exit go straight to the heap
};

FreeLists& pool() {
    static FreeLists p;
    return p;
}

std::array<std::vector<void*>, kClasses>& freeLists() {
    return pool().lists;
}

std::size_t sizeClass(std::size_t size) {
    return (size + kClassBytes - 1) / kClassBytes;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t c = sizeClass(size);
    if (c < kClasses && !FreeLists::gone) {
        auto& list = freeLists()[c];
        if (!list.empty()) {
            void* p = list.back();
            list.pop_back();
            return p;
        }
        // The block gets the full class size, so that a 70-byte and a 120-byte frame, both class
        // 2, can reuse each other's.
        return ::operator new(c* kClassBytes);
    }
    return ::operator new(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    std::size_t c = sizeClass(size);
    if (c < kClasses && !FreeLists::gone) {
        auto& list = freeLists()[c];
        // push_back may throw while growing, and this operator is noexcept, so the block then goes
        // back to the heap.
        try {
            list.push_back(p);
            return;
        } catch (...) {
            ::operator delete(p);
            return;
        }
    }
    ::operator delete(p);
}

// After this the coroutine still reaches its final suspend, so an awaiting parent carries on as if
// the child had ended normally.
void Routine::promise_type::unhandled_exception() noexcept {
    Log::error("A delayed routine ended with an exception");
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(HandleType h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        if (p.state) p.state->current = p.parent;
        return p.parent;
    }
    // A root has no parent: the no-op handle makes resume() return to the runner's step(), which
    // sees the flag and frees the frame.
    if (p.state) p.state->finished = true;
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(HandleType parent) noexcept {
    // The parent frame owns the child from here, so that stopping the chain frees each once.
    HandleType h = release();
    promise_type& child = h.promise();
    child.parent = parent;
    child.state = parent.promise().state;
    parent.promise().child = h;
    awaitingParent_ = parent;
    // The runner resumes current, so later waits inside the child wake the child and not the
    // parent.
    if (child.state) child.state->current = h;
    return h;
}

// awaitingParent_ is empty when await_ready() was true and await_suspend() was skipped; there is
// then no child to free.
void Routine::await_resume() noexcept {
    // The child finished and handed control back; its frame is ours to free.
    if (!awaitingParent_) return;
    promise_type& p = awaitingParent_.promise();
    if (p.child) {
        p.child.destroy();
        p.child = {};
    }
    awaitingParent_ = {};
}

void WaitForSeconds::await_suspend(Routine::HandleType h) const noexcept {
    RoutineState* s = h.promise().state;
    if (s) s->runner->suspendOn(*s, WaitKind::ScaledSeconds, s->runner->time().time() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::HandleType h) const noexcept {
    RoutineState* s = h.promise().state;
    if (s) {
        s->runner->suspendOn(*s, WaitKind::RealSeconds,
                             s->runner->time().realtimeSinceStartup() + seconds);
    }
}

void NextFrame::await_suspend(Routine::HandleType h) const noexcept {
    RoutineState* s = h.promise().state;
    if (s) s->runner->suspendOn(*s, WaitKind::NextFrame);
}

void EndOfFrame::await_suspend(Routine::HandleType h) const noexcept {
    RoutineState* s = h.promise().state;
    if (s) s->runner->suspendOn(*s, WaitKind::EndOfFrame);
}

void WaitUntil::await_suspend(Routine::HandleType h) {
    RoutineState* s = h.promise().state;
    if (s) {
        // await_ready() has already tested it, so it was false or empty here; an empty one counts
        // as due in the next pass.
        s->condition = std::move(condition);
        s->runner->suspendOn(*s, WaitKind::Until);
    }
}

}  // namespace engine
