// Stands in for the car in control tests: writes "<object> <event>" into a journal for every
// control event it gets.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "support/EngineFixture.h"

namespace testing_support {

// Turns control events into text that a test can check. registerEvents binds each event to a small
// private handler, and each handler passes a fixed name to add, which writes one line through the
// journal pointer. That pointer has to be set before the first event arrives, and the journal has
// to outlive the last one.
class ControlEventLog : public engine::Component {
  public:
    Journal* j = nullptr;

    static void registerEvents(engine::EventTable& t) {
        namespace E = game::GameEvents;
        t.on(E::OnLeftInputDown, &ControlEventLog::leftDown);
        t.on(E::OnLeftInputUp, &ControlEventLog::leftUp);
        t.on(E::OnRightInputDown, &ControlEventLog::rightDown);
        t.on(E::OnRightInputUp, &ControlEventLog::rightUp);
        t.on(E::OnUpInputDown, &ControlEventLog::upDown);
        t.on(E::OnUpInputUp, &ControlEventLog::upUp);
        t.on(E::OnDownInputDown, &ControlEventLog::downDown);
        t.on(E::OnDownInputUp, &ControlEventLog::downUp);
        t.on(E::ActivateHorn, &ControlEventLog::horn);
        t.on(E::ActivateDipper, &ControlEventLog::dipper);
    }

  private:
    // The object's name comes first, so several objects can share one journal: an object named
    // "car" gives "car ActivateHorn". Journal::count and indexOf compare whole lines, so a changed
    // format breaks lookups by the old text.
    void add(const char* what) { j->add(gameObject().name() + ' ' + what); }
    void leftDown() { add("OnLeftInputDown"); }
    void leftUp() { add("OnLeftInputUp"); }
    void rightDown() { add("OnRightInputDown"); }
    void rightUp() { add("OnRightInputUp"); }
    void upDown() { add("OnUpInputDown"); }
    void upUp() { add("OnUpInputUp"); }
    void downDown() { add("OnDownInputDown"); }
    void downUp() { add("OnDownInputUp"); }
    void horn() { add("ActivateHorn"); }
    void dipper() { add("ActivateDipper"); }
};

}  // namespace testing_support
