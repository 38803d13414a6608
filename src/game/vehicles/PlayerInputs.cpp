/*
 * Polls the two direction axes each frame while stopInputs is false; the events for running and
 * resuming open that gate, and those for pause and death close it. ReturnFromPause starts a short
 * settling period, which update ends.
 */
#include "game/vehicles/PlayerInputs.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/events/EventTable.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/vehicles/PlayerDynamics.h"

namespace game {

void PlayerInputs::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnStartRunning, &PlayerInputs::OnStartRunning);
    t.on(GameEvents::OnResume, &PlayerInputs::OnResume);
    t.on(GameEvents::OnDead, &PlayerInputs::OnDead);
    t.on(GameEvents::OnPause, &PlayerInputs::OnPause);
}

void PlayerInputs::OnReset() {
    stopInputs = false;
    isTimeout = false;
    isFinished = false;
}

void PlayerInputs::OnFinished() {
    engine::Log::info("PlayerInputs - OnFinished");
    isFinished = true;
    stopInputs = true;
}

void PlayerInputs::OnTimeout() {
    isTimeout = true;
    // A timeout is also a finish, so both flags end up set and input stops.
    OnFinished();
}

void PlayerInputs::ReturnFromPause() {
    wasPaused = true;
    pauseTimer = masterTime();
}

float PlayerInputs::masterTime() const {
    TimeManager* tm = TimeManager::Instance();
    // Falls back to the engine's clock when there is no TimeManager.
    return tm ? tm->MasterSource().TotalTime() : static_cast<float>(engine().time().time());
}

void PlayerInputs::awake() {
    playerKinematics = gameObject().getComponent<PlayerDynamics>();
}

void PlayerInputs::update() {
    // While stopped, newDirection keeps its last value and the settling period cannot end.
    if (stopInputs) return;
    const engine::Input& input = engine().input();
    newDirection = {input.GetAxisRaw("Horizontal"), 0, input.GetAxisRaw("Vertical")};
    // With a return at 12.0, wasPaused clears on the first update after 12.1.
    if (wasPaused && pauseTimer > 0 && masterTime() - pauseTimer > kPauseSettleTime) {
        wasPaused = false;
        pauseTimer = -1;
    }
}

}  // namespace game
