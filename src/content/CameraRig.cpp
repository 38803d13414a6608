#include "content/CameraRig.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/base/FiniteStateMachine.h"
#include "game/base/GameEvents.h"
#include "game/camera/FollowPlayer.h"
#include "game/camera/FreeCameraToggle.h"
#include "game/camera/MoveCamera.h"
#include "game/camera/ReckonState.h"

namespace content {

void buildCameraRig(engine::GameObject& camera) {
    auto& lens = camera.addComponent<engine::Camera>();
    lens.fieldOfView = 60;
    lens.farClip = 600;

    // State 0 chases the car; state 1 blends back into it. Keys equal their places in the
    // table, as the blend state looks states up by position.
    auto& fsm = camera.addComponent<game::FiniteStateMachine>();
    fsm.updateFunction = game::FiniteStateMachine::UpdateFunction::LateUpdate;
    fsm.states = {
        {0, std::string(game::GameEvents::OnFollowCharaEnter),
         std::string(game::GameEvents::OnFollowCharaExec),
         std::string(game::GameEvents::OnFollowCharaExit)},
        {1, std::string(game::GameEvents::OnInterpolateStateEnter),
         std::string(game::GameEvents::OnInterpolateStateExec),
         std::string(game::GameEvents::OnInterpolateStateExit)},
    };
    fsm.startState = 0;

    auto& follow = camera.addComponent<game::FollowPlayer>();
    // Our cars are full-size: the chase shot sits further back and looks down a little, so the
    // whole car shows in the lower middle with the road ahead of it.
    follow.cameraSourceOffsets[2] = {0, 3.4f, -6.5f};
    follow.cameraTargetOffsets[2] = {0, 1.5f, 5.3f};
    follow.testNewNitroSourceOffset = {0, 4.6f, -8.5f};
    follow.testNewNitroTargetOffset = {0, 1.2f, 5};
    follow.slideshowActive = true;
    follow.nitroCameraActive = true;
    follow.finalCameraActive = true;

    auto& blend = camera.addComponent<game::ReckonState>();
    blend.nextStateId = 0;
    blend.interpolateInTime = 1.5f;

    camera.addComponent<game::MoveCamera>().setEnabled(false);
    camera.addComponent<game::FreeCameraToggle>();
}

}  // namespace content
