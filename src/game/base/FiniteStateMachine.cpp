#include "game/base/FiniteStateMachine.h"

#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/scene/GameObject.h"

namespace game {

FiniteStateMachine::FiniteStateMachine(const FiniteStateMachine& other)
    : engine::Component(other),
      manualUpdate(other.manualUpdate),
      updateFunction(other.updateFunction),
      states(other.states),
      startState(other.startState) {}

void FiniteStateMachine::start() {
    fsmObject_ = std::make_unique<FSMObject>(gameObject());
    for (const StateType& s : states) {
        // Each handler sends its event name to the machine's object; a missing receiver is
        // reported by the delivery.
        auto sender = [](std::string name) {
            return [name = std::move(name)](FSMObject& m, float time) {
                if (!name.empty()) engine::send(m.go, name, time, engine::Delivery::Reported);
            };
        };
        fsmObject_->AddState(s.id, sender(s.onEnterMessage), sender(s.onExecMessage),
                             sender(s.onExitMessage));
    }
    fsmObject_->SetState(startState);
}

bool FiniteStateMachine::ready(const char* what) const {
    if (fsmObject_) return true;
    engine::Log::error("FiniteStateMachine on ", gameObject().name(), ": ", what,
                       " before the machine exists");
    return false;
}

int FiniteStateMachine::State() const {
    return ready("State read") ? fsmObject_->GetState() : 0;
}

void FiniteStateMachine::SetState(int key) {
    if (ready("State set")) fsmObject_->SetState(key);
}

int FiniteStateMachine::PrevState() const {
    return ready("PrevState read") ? fsmObject_->GetPrevState() : 0;
}

std::shared_ptr<TimeSource> FiniteStateMachine::GetTimeSource() const {
    return ready("TimeSource read") ? fsmObject_->GetTimeSource() : nullptr;
}

void FiniteStateMachine::SetTimeSource(std::shared_ptr<TimeSource> source) {
    if (ready("TimeSource set")) fsmObject_->SetTimeSource(std::move(source));
}

void FiniteStateMachine::ForceUpdate() {
    if (ready("ForceUpdate")) fsmObject_->Update();
}

const FiniteStateMachine::StateType* FiniteStateMachine::stateAt(int position) const {
    if (position < 0 || position >= static_cast<int>(states.size())) return nullptr;
    return &states[position];
}

void FiniteStateMachine::step(UpdateFunction from) {
    if (manualUpdate || updateFunction != from || !fsmObject_) return;
    fsmObject_->Update();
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
