/*
 * Blends two camera states by letting both place the same transform in turn. On entering it copies
 * the names of their execute messages and notes the master time. Each execute event then sends the
 * first message, reads the transform, sends the second, reads it again and writes the mix. The
 * handlers run in full, so state of their own, such as FollowPlayer's eases, advances during the
 * blend.
 */
#include "game/camera/ReckonState.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/events/EventTable.h"
#include "engine/events/Events.h"
#include "engine/scene/GameObject.h"
#include "game/base/FiniteStateMachine.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "math/QuaternionG.h"
#include "math/Vector3G.h"

namespace game {

using Tessel::QuaternionG;
using Tessel::Vector3G;

void ReckonState::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnInterpolateStateEnter, &ReckonState::OnInterpolateStateEnter);
    t.on(GameEvents::OnInterpolateStateExec, &ReckonState::OnInterpolateStateExec);
    t.on(GameEvents::OnInterpolateStateExit, &ReckonState::OnInterpolateStateExit);
}

void ReckonState::awake() {
    if (engine::GameObject* p = engine().findWithTag("Player")) player = p;
    fsm = gameObject().getComponent<FiniteStateMachine>();
}

void ReckonState::OnInterpolateStateEnter(float) {
    FiniteStateMachine* machine = fsm.get();
    const FiniteStateMachine::StateType* prev = nullptr;
    const FiniteStateMachine::StateType* next = nullptr;
    if (machine) {
        const FiniteStateMachine::FSMObject* m = machine->fsmObject();
        if (m && m->HasPrevState()) prev = machine->stateAt(machine->PrevState());
        // Read on entering only: a nextStateId changed during the blend changes the state switched
        // to, not the placement blended towards.
        next = machine->stateAt(nextStateId);
    }
    // Without a state to come from (the blend is the start state, or the table is short) there
    // is nothing to blend from: the next state's placement is used alone.
    if (!prev) engine::Log::warning("ReckonState: no previous camera state to blend from");
    if (!next) engine::Log::warning("ReckonState: no camera state ", nextStateId, " to blend to");
    prevStateExecMsg = prev ? prev->onExecMessage : std::string();
    nextStateExecMsg = next ? next->onExecMessage : std::string();
    lerpTime = 0;
    TimeManager* tm = TimeManager::Existing();
    // The execute handler subtracts this from its time, so both must be on the master clock:
    // entering at 10 with a blend of 2 seconds gives 0.25 at 10.5.
    stateEnterTime = tm ? tm->MasterSource().TotalTime() : 0.0f;
    engine::Log::info("interpolate state enter", prevStateExecMsg, "next", nextStateExecMsg);
}

void ReckonState::OnInterpolateStateExec(float time) {
    TimeManager* tm = TimeManager::Existing();
    if (tm && tm->MasterSource().IsPaused()) return;
    // A blend of no duration is complete at once.
    lerpTime = interpolateInTime > 0
                   ? std::clamp((time - stateEnterTime) / interpolateInTime, 0.0f, 1.0f)
                   : 1.0f;
    engine::Transform& tr = transform();
    if (!prevStateExecMsg.empty()) engine::send(&gameObject(), prevStateExecMsg, time);
    // Must be read before the second message moves the same transform.
    const Vector3G p1 = tr.position();
    const QuaternionG r1 = tr.rotation();
    if (!nextStateExecMsg.empty()) engine::send(&gameObject(), nextStateExecMsg, time);
    const Vector3G p2 = tr.position();
    const QuaternionG r2 = tr.rotation();
    tr.setPosition(Vector3G::lerp(p1, p2, lerpTime));
    tr.setRotation(QuaternionG::slerp(r1, r2, lerpTime));
    if (lerpTime >= 1) {
        if (FiniteStateMachine* machine = fsm.get()) machine->SetState(nextStateId);
        // Has to follow the switch, because FollowPlayer's enter handler sets firstFrame and would
        // undo it.
        engine::send(&gameObject(), GameEvents::NoFirstFrame, engine::Delivery::Silent);
    }
}

}  // namespace game
