/*
 * Each press of F2 flips one flag and hands it to two components of the same object, so that
 * MoveCamera is enabled while the state machine is on manual update. A component that is absent is
 * skipped.
 */
#include "game/camera/FreeCameraToggle.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "game/base/FiniteStateMachine.h"
#include "game/camera/MoveCamera.h"

namespace game {

void FreeCameraToggle::Toggle() {
    freeCamera = !freeCamera;
    if (auto* move = gameObject().getComponent<MoveCamera>()) move->setEnabled(freeCamera);
    if (auto* fsm = gameObject().getComponent<FiniteStateMachine>()) fsm->manualUpdate = freeCamera;
    engine::Log::info(freeCamera ? "free camera on" : "free camera off");
}

void FreeCameraToggle::update() {
    if (engine().input().GetKeyDown(engine::Key::F2)) Toggle();
}

}  // namespace game
