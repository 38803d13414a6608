/*
 * Measures game time from the real clock by subtracting the time spent paused, then capping and
 * scaling each frame's step. Pauses are counted, and only the outermost Pause and the last Resume
 * touch the engine's time scale and announce anything.
 */
#include "game/base/TimeSource.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "game/base/TimeManager.h"

namespace game {

// With neither a given clock nor a current engine, clock_ stays null and realClock reads 0.
TimeSource::TimeSource(const engine::Time* clock) : clock_(clock) {
    if (!clock_) {
        if (engine::Engine* e = engine::Engine::current()) clock_ = &e->time();
    }
}

float TimeSource::realClock() const {
    return clock_ ? static_cast<float>(clock_->realtimeSinceStartup()) : 0.0f;
}

bool TimeSource::IsMaster() const {
    return manager_ && &manager_->MasterSource() == this;
}

void TimeSource::SetTimeMultiplier(float value) {
    timeMultiplier = std::max(0.0f, value);
    if (IsMaster()) manager_->engine().time().setTimeScale(timeMultiplier);
}

void TimeSource::Update() {
    if (IsPaused()) return;
    const float previous = realTime;
    realTime = realClock() - totalPauseTime;
    // The cap comes before the multiplier: a 0.5 s hitch at multiplier 2 gives 1/12 * 2, about
    // 0.167 s.
    deltaTime = std::min(maxDeltaTime, realTime - previous) * timeMultiplier;
    totalTime += deltaTime;
}

void TimeSource::Pause() {
    if (pauseCounter > 0) {
        ++pauseCounter;
        return;
    }
    if (lockPause) {
        // Paused again by a receiver of this very pause's announcement: count, don't announce.
        ++pauseCounter;
        return;
    }
    // Held during the announcements, while pauseCounter is still 0. A receiver that pauses raises
    // it to 1 and the outer call then makes it 2, so two Resumes are needed.
    lockPause = true;
    lastPauseTime = realClock();
    if (IsMaster()) {
        manager_->engine().time().setTimeScale(0.0f);
        manager_->OnGamePaused();
    }
    OnPause();
    lockPause = false;
    ++pauseCounter;
}

void TimeSource::Resume() {
    if (pauseCounter <= 0) {
        engine::Log::warning("TimeSource.Resume on a source that is not paused; ignored");
        return;
    }
    --pauseCounter;
    if (pauseCounter != 0) return;
    // Paused at 10 s and resumed at 14 s adds 4, so realTime continues without a jump.
    totalPauseTime += realClock() - lastPauseTime;
    if (IsMaster()) {
        manager_->engine().time().setTimeScale(timeMultiplier);
        manager_->OnGameResumed();
    }
    OnResume();
}

void TimeSource::Reset() {
    // The pause count is kept, so a pause held across the reset is measured from this moment.
    lastPauseTime = realClock();
    realTime = lastPauseTime;
    totalPauseTime = 0;
    totalTime = 0;
    deltaTime = 0;
    timeMultiplier = 1;
}

}  // namespace game
