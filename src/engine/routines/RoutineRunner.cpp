/*
 * Keeps a RoutineState for each started routine in active_: start() runs it to its first wait,
 * suspendOn() notes what it waits for, and the frame passes call step() again when that is due.
 * finish() frees the frames and recycles the state. Routine code can start or stop routines in the
 * middle of a pass, so finish() nulls slots rather than erasing them and leaves compaction until
 * passDepth_ is back to 0.
 */
#include "engine/routines/RoutineRunner.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/time/Time.h"

namespace engine {

RoutineRunner::RoutineRunner(const Time& time) : time_(time) {}

RoutineRunner::~RoutineRunner() {
    stopEverything();
    for (RoutineState* s : active_)
        delete s;
    for (RoutineState* s : free_)
        delete s;
}

RoutineState* RoutineRunner::acquire() {
    if (!free_.empty()) {
        RoutineState* s = free_.back();
        free_.pop_back();
        return s;
    }
    return new RoutineState();
}

RoutineId RoutineRunner::start(Routine routine, Component* owner) {
    Routine::HandleType h = routine.release();
    if (!h) return {};
    RoutineState* s = acquire();
    *s = RoutineState{};
    s->id = nextId_++;
    s->runner = this;
    s->root = h;
    s->current = h;
    if (owner) {
        s->owner = owner->handle();
        s->hasOwner = true;
        ++owner->runningRoutines_;
    }
    h.promise().state = s;
    active_.push_back(s);
    // Copied before step(), which may run the routine to its end and set s->id to 0.
    RoutineId id{s->id};
    step(*s);
    return id;
}

void RoutineRunner::suspendOn(RoutineState& state, WaitKind kind, double until) {
    state.wait = kind;
    state.until = until;
    state.frame = time_.frameCount();
    // Ties the wait to the current pass: a routine started or resumed in pass 7 that waits again
    // gets serial 7 and is skipped until pass 8, so it is not resumed twice in one pass.
    state.serial = serial_;
}

void RoutineRunner::step(RoutineState& state) {
    state.running = true;
    state.wait = WaitKind::Running;
    state.current.resume();
    state.running = false;
    // stop() called from inside the routine only sets stopped, because an executing frame cannot
    // be destroyed; it is freed here once it has suspended.
    if (state.finished || state.stopped) finish(state);
}

void RoutineRunner::finish(RoutineState& state) {
    // Free the whole chain, innermost first; frames suspended at their end are freed too.
    Routine::HandleType h = state.current;
    while (h) {
        Routine::HandleType parent = h.promise().parent;
        h.destroy();
        if (parent) parent.promise().child = {};
        h = parent;
    }
    state.current = {};
    state.root = {};
    state.condition = nullptr;
    if (state.hasOwner) {
        // The owner may be gone by now, so its counter is reached through the handle.
        if (Object* o = HandleTable::resolve(state.owner)) {
            auto* c = static_cast<Component*>(o);
            if (c->runningRoutines_ > 0) --c->runningRoutines_;
        }
    }
    state.finished = true;
    state.id = 0;
    auto it = std::find(active_.begin(), active_.end(), &state);
    if (it != active_.end()) {
        *it = nullptr;
        needsCompact_ = true;
    }
    free_.push_back(&state);
    if (passDepth_ == 0) compact();
}

void RoutineRunner::compact() {
    if (!needsCompact_) return;
    std::erase(active_, nullptr);
    needsCompact_ = false;
}

void RoutineRunner::stop(RoutineId id) {
    if (!id.valid()) return;
    for (RoutineState* s : active_) {
        if (s && s->id == id.value) {
            if (s->running) {
                s->stopped = true;
            } else {
                finish(*s);
            }
            return;
        }
    }
}

void RoutineRunner::stopAll(const Component& owner) {
    if (owner.runningRoutines_ == 0) return;
    Handle h = owner.handle();
    // Keeps finish() from compacting active_ under this loop, which would shift entries and skip
    // some.
    ++passDepth_;
    for (size_t i = 0; i < active_.size(); ++i) {
        RoutineState* s = active_[i];
        if (!s || !s->hasOwner || !(s->owner == h)) continue;
        if (s->running) {
            s->stopped = true;
        } else {
            finish(*s);
        }
    }
    --passDepth_;
    if (passDepth_ == 0) compact();
}

bool RoutineRunner::isRunning(RoutineId id) const {
    if (!id.valid()) return false;
    for (const RoutineState* s : active_) {
        // A routine stopped while executing no longer counts, though its frame lives until step()
        // finishes it.
        if (s && s->id == id.value && !s->stopped) return true;
    }
    return false;
}

size_t RoutineRunner::runningCount() const {
    size_t n = 0;
    for (const RoutineState* s : active_)
        n += (s && !s->stopped) ? 1 : 0;
    return n;
}

void RoutineRunner::resumeFrameWaits() {
    const uint64_t pass = ++serial_;
    const uint64_t frame = time_.frameCount();
    ++passDepth_;
    // By index, since a resumed routine may start another and push_back can move the array.
    for (size_t i = 0; i < active_.size(); ++i) {
        RoutineState* s = active_[i];
        if (!s || s->running || s->stopped || s->serial >= pass) continue;
        bool due = false;
        switch (s->wait) {
            case WaitKind::NextFrame:
                // A wait set in frame 10 before this pass has a lower serial, so the frame number
                // is what holds it until frame 11.
                due = s->frame < frame;
                break;
            case WaitKind::ScaledSeconds:
                due = time_.time() >= s->until;
                break;
            case WaitKind::RealSeconds:
                due = time_.realtimeSinceStartup() >= s->until;
                break;
            case WaitKind::Until:
                due = !s->condition || s->condition();
                break;
            default:
                break;
        }
        if (due) {
            // Cleared before step(), because the routine may await WaitUntil again and store a new
            // condition there.
            s->condition = nullptr;
            step(*s);
        }
    }
    --passDepth_;
    if (passDepth_ == 0) compact();
}

void RoutineRunner::resumeEndOfFrameWaits() {
    const uint64_t pass = ++serial_;
    ++passDepth_;
    for (size_t i = 0; i < active_.size(); ++i) {
        RoutineState* s = active_[i];
        if (!s || s->running || s->stopped || s->serial >= pass) continue;
        if (s->wait == WaitKind::EndOfFrame) step(*s);
    }
    --passDepth_;
    if (passDepth_ == 0) compact();
}

void RoutineRunner::stopEverything() {
    ++passDepth_;
    for (size_t i = 0; i < active_.size(); ++i) {
        RoutineState* s = active_[i];
        // An executing routine is passed over, as destroying a coroutine that is not suspended is
        // undefined.
        if (s && !s->running) finish(*s);
    }
    --passDepth_;
    compact();
}

}  // namespace engine
