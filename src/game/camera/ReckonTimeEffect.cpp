/*
 * Steps a queue of time ramps: AddInterpEffect appends one, and update advances the front ramp
 * once per call, popping it when Step reports completion. A step writes both the master time
 * multiplier and the engine's fixed step. Ramps measure elapsed time on myTimeSource, which awake
 * creates; one queued before that has no clock and stays at elapsed time 0. The pause and resume
 * events act on that clock.
 */
#include "game/camera/ReckonTimeEffect.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/events/EventTable.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/base/TimeSource.h"

namespace game {

namespace {

TimeSource* reckonMaster() {
    TimeManager* tm = TimeManager::Existing();
    return tm ? &tm->MasterSource() : nullptr;
}

}  // namespace

// Members initialise in declaration order, so startTime reads the clock before timesource takes it
// by move; swapping the two declarations would leave startTime reading an emptied pointer.
ReckonTimeEffect::InterpEffect::InterpEffect(float duration, float start, float end,
                                             std::shared_ptr<TimeSource> clock,
                                             float fixedDeltaTime)
    : duration(duration),
      timeFactorStart(start),
      timeFactorEnd(end),
      startTime(clock ? clock->TotalTime() : 0.0f),
      timesource(std::move(clock)),
      prevFixedDeltaTime(fixedDeltaTime) {}

// Example: a ramp from 1 to 0.2 over 2 s, 0.5 s in, gives 0.5 * -0.8 / 2 + 1 = 0.8, and a stored
// step of 0.02 becomes 0.016.
bool ReckonTimeEffect::InterpEffect::Step(engine::Engine& engine) {
    TimeSource* master = reckonMaster();
    const float e = (timesource ? timesource->TotalTime() : 0.0f) - startTime;
    // The last step lands on the end factor rather than past it, and so does the physics step.
    const float m = duration > 0
                        ? std::max(0.0f, InterpLinear(std::min(e, duration), timeFactorStart,
                                                      timeFactorEnd - timeFactorStart, duration))
                        : std::max(0.0f, timeFactorEnd);
    if (master) master->SetTimeMultiplier(m);
    // The engine keeps the step above its floor, so a ramp to 0 cannot stall the physics loop.
    engine.time().setFixedDeltaTime(m * prevFixedDeltaTime);
    if (e >= duration) {
        if (master) master->SetTimeMultiplier(timeFactorEnd);
        return true;
    }
    return false;
}

void ReckonTimeEffect::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnPause, &ReckonTimeEffect::OnPause);
    t.on(GameEvents::OnResume, &ReckonTimeEffect::OnResume);
}

void ReckonTimeEffect::awake() {
    myTimeSource = std::make_shared<TimeSource>(&engine().time());
    if (TimeManager* tm = TimeManager::Instance()) tm->AddSource(myTimeSource);
}

void ReckonTimeEffect::onDestroy() {
    if (TimeManager* tm = TimeManager::Existing(); tm && myTimeSource) {
        tm->RemoveSource(myTimeSource.get());
    }
}

void ReckonTimeEffect::AddInterpEffect(float duration, float startTimeFactor, float endTimeFactor) {
    // Negative means not captured yet. The first ramp saves the unscaled step, which
    // RemoveAllInterpEffects later restores.
    if (baseFixedDeltaTime < 0) baseFixedDeltaTime = engine().time().fixedDeltaTime();
    interpEffects.emplace_back(duration, startTimeFactor, endTimeFactor, myTimeSource,
                               engine().time().fixedDeltaTime());
}

void ReckonTimeEffect::ReturnToNormal(float duration) {
    // Emptying the queue first puts the new ramp at the front, starting from the multiplier in
    // force now.
    interpEffects.clear();
    TimeSource* master = reckonMaster();
    AddInterpEffect(duration, master ? master->TimeMultiplier() : 1.0f, 1);
}

void ReckonTimeEffect::RemoveAllInterpEffects() {
    if (TimeSource* master = reckonMaster()) master->SetTimeMultiplier(1);
    if (baseFixedDeltaTime >= 0) engine().time().setFixedDeltaTime(baseFixedDeltaTime);
    interpEffects.clear();
}

bool ReckonTimeEffect::IsRallenty() const {
    TimeSource* master = reckonMaster();
    return master && master->TimeMultiplier() < 1;
}

void ReckonTimeEffect::OnPause() {
    if (myTimeSource) myTimeSource->Pause();
}

void ReckonTimeEffect::OnResume() {
    if (myTimeSource) myTimeSource->Resume();
}

void ReckonTimeEffect::update() {
    if (interpEffects.empty()) return;
    TimeSource* master = reckonMaster();
    // While the master is paused, a step would still write its multiplier.
    if (master && master->IsPaused()) return;
    if (interpEffects.front().Step(engine())) interpEffects.pop_front();
}

}  // namespace game
