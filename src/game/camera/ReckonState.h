// The camera machine's blend state: places the camera as the state it came from would and as
// the chosen next state would, mixes the two by the time spent in the blend, and switches the
// machine to the next state once the blend is complete.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class FiniteStateMachine;

class ReckonState : public engine::Component {
  public:
    engine::Ref<engine::GameObject> player;
    engine::Ref<FiniteStateMachine> fsm;
    std::string prevStateExecMsg;
    std::string nextStateExecMsg;
    int nextStateId = 0;
    float interpolateInTime = 1;  // seconds of master time
    float lerpTime = 0;
    float stateEnterTime = 0;

    int NextStateId() const { return nextStateId; }
    void SetNextStateId(int id) { nextStateId = id; }
    float InterpolateInTime() const { return interpolateInTime; }
    void SetInterpolateInTime(float seconds) { interpolateInTime = seconds; }

    static void registerEvents(engine::EventTable& t);
    void OnInterpolateStateEnter(float time);
    void OnInterpolateStateExec(float time);
    void OnInterpolateStateExit(float) {}

    void awake() override;
};

}  // namespace game
