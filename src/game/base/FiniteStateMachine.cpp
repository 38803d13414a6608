/*
 * Turns the state table set in the scene into a running machine whose handlers send named events
 * to the owning object. start() creates the machine, adds the rows and enters the start state.
 * After that SetState() makes the transitions, while the frame callback chosen by updateFunction,
 * or ForceUpdate() by hand, runs the current state's execute event. The state and clock accessors
 * go through ready(), so a call made before start() is logged and does nothing or gives 0 or null.
 */
#include "game/base/FiniteStateMachine.h"

#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/scene/GameObject.h"

namespace game {

void FiniteStateMachine::start() {
    run_->machine = std::make_unique<FSMObject>(gameObject());
    for (const StateType& s : states) {
        // Each handler sends its event name to the machine's object; a missing receiver is
        // reported by the delivery.
        auto sender = [](std::string name) {
            // The closure owns its copy of the name, so later edits to the table don't reach a
            // machine already built.
            return [name = std::move(name)](FSMObject& m, float time) {
                if (!name.empty()) engine::send(m.go, name, time, engine::Delivery::Reported);
            };
        };
        run_->machine->AddState(s.id, sender(s.onEnterMessage), sender(s.onExecMessage),
                                sender(s.onExitMessage));
    }
    // Must follow the loop: an id not yet added would leave the machine without a state. This
    // already sends the start state's enter event.
    run_->machine->SetState(startState);
}

bool FiniteStateMachine::ready(const char* what) const {
    if (run_->machine) return true;
    engine::Log::error("FiniteStateMachine on ", gameObject().name(), ": ", what,
                       " before the machine exists");
    return false;
}

int FiniteStateMachine::State() const {
    return ready("State read") ? run_->machine->GetState() : 0;
}

void FiniteStateMachine::SetState(int key) {
    if (ready("State set")) run_->machine->SetState(key);
}

int FiniteStateMachine::PrevState() const {
    return ready("PrevState read") ? run_->machine->GetPrevState() : 0;
}

std::shared_ptr<TimeSource> FiniteStateMachine::GetTimeSource() const {
    return ready("TimeSource read") ? run_->machine->GetTimeSource() : nullptr;
}

void FiniteStateMachine::SetTimeSource(std::shared_ptr<TimeSource> source) {
    if (ready("TimeSource set")) run_->machine->SetTimeSource(std::move(source));
}

void FiniteStateMachine::ForceUpdate() {
    if (ready("ForceUpdate")) run_->machine->Update();
}

const FiniteStateMachine::StateType* FiniteStateMachine::stateAt(int position) const {
    if (position < 0 || position >= static_cast<int>(states.size())) return nullptr;
    return &states[position];
}

// With LateUpdate chosen, the calls from update() and fixedUpdate() return here, so the state
// executes once per frame rather than up to three times.
void FiniteStateMachine::step(UpdateFunction from) {
    if (manualUpdate || updateFunction != from || !run_->machine) return;
    run_->machine->Update();
}

void FiniteStateMachine::update() {
    step(UpdateFunction::Update);
}
void FiniteStateMachine::lateUpdate() {
    step(UpdateFunction::LateUpdate);
}
void FiniteStateMachine::fixedUpdate() {
    step(UpdateFunction::FixedUpdate);
}

}  // namespace game
