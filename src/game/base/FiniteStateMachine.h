// A state machine built from a table set in the scene: each state's enter, execute and exit
// handlers are named events sent to this object with the time. The camera runs its moods on
// one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ResetOnCopy.h"
#include "game/base/FSM.h"

namespace game {

class FiniteStateMachine : public engine::Component {
  public:
    enum class UpdateFunction { Update = 0, LateUpdate = 1, FixedUpdate = 2 };
    struct StateType {
        int id = 0;
        std::string onEnterMessage;
        std::string onExecMessage;
        std::string onExitMessage;
    };
    // The machine; it also knows the object whose events it sends.
    class FSMObject : public FSM::Object<FSMObject, int> {
      public:
        explicit FSMObject(engine::GameObject& owner) : go(&owner) {}
        engine::GameObject* go;
    };

    bool manualUpdate = false;
    UpdateFunction updateFunction = UpdateFunction::Update;
    std::vector<StateType> states;
    int startState = 0;

    // The machine exists from just before the first frame; before that these are errors
    // (logged; reads give 0).
    int State() const;
    void SetState(int key);
    int PrevState() const;
    std::shared_ptr<TimeSource> GetTimeSource() const;
    void SetTimeSource(std::shared_ptr<TimeSource> source);
    void ForceUpdate();
    FSMObject* fsmObject() { return run_->machine.get(); }
    // The table entry with the key at that position (the blend state relies on it), or null.
    const StateType* stateAt(int position) const;

    void start() override;
    void update() override;
    void lateUpdate() override;
    void fixedUpdate() override;

  private:
    void step(UpdateFunction from);
    bool ready(const char* what) const;

    // A copy takes the table; each copy builds its own machine.
    struct Runtime {
        std::unique_ptr<FSMObject> machine;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
