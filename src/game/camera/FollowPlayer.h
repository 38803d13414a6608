// The chase camera: every frame (as the camera machine's execute handler) it sits at a source
// offset behind and above a pivot that follows the car along the road and looks at a target
// offset ahead of it. Shots (slideshow, nitro, final) ease the offsets towards other goals; a
// shake adds noise to the position.
#pragma once

#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/camera/ShakeData.h"
#include "math/Vector3G.h"

namespace game {

class PlayerDynamics;

class FollowPlayer : public engine::Component {
  public:
    using Vector3G = Tessel::Vector3G;

    engine::Ref<engine::GameObject> player;
    // start ends in ChangeCamera, which replaces both offsets with a camera preset, so these
    // initial values do not last beyond it.
    Vector3G sourceOffset{0, 12, -4};
    Vector3G targetOffset{0, 0.9f, 5.3f};
    float heightSmoothing = 4;
    float currHeightSmoothing = 4;
    Vector3G finalSourceOffset{-5.5f, 5, -4};
    Vector3G finalTargetOffset{-4.5f, 1.7f, 0};
    Vector3G testNitroSourceOffset{0, 6, -2};
    Vector3G testNitroTargetOffset{0, 2.6f, 2.5f};
    Vector3G slideshowSourceOffset{4, 5, -2};
    Vector3G slideshowTargetOffset{0, 0, 2.5f};
    Vector3G oldCamSourceOffset{0, 6, -3};
    Vector3G oldCamTargetOffset{0, 2, 4};
    float oldFov = 70;
    // ChangeCamera reads entry 2 of these three arrays: field of view 70, source (0, 3, -4) and
    // target (0, 3, 5.3).
    std::array<float, 3> cameraFovs{55, 60, 70};
    std::array<Vector3G, 3> cameraSourceOffsets{Vector3G{0, 0.8f, -1.5f}, Vector3G{0, 1.5f, -2.5f},
                                                Vector3G{0, 3, -4}};
    std::array<Vector3G, 3> cameraTargetOffsets{Vector3G{0, 2.2f, 2.5f}, Vector3G{0, 1.35f, 3.36f},
                                                Vector3G{0, 3, 5.3f}};
    Vector3G testNewNitroSourceOffset{0, 5.8f, -4};
    Vector3G testNewNitroTargetOffset{0, 2.1f, 2.5f};
    Vector3G testNewFinalSourceOffset{-6.5f, 5, -5.5f};
    Vector3G testNewFinalTargetOffset{-4.5f, 1.7f, 0};
    Vector3G newCamSourceOffset{0, 6.04f, -4};
    Vector3G newCamTargetOffset{0, 1.35f, 3.36f};
    // 0 selects the old camera and any other value the newer one. ChangeCameraMode flips cam
    // between 0 and 1 and copies it here.
    int cameraIndex = 3;
    int cam = 1;
    // While its flag is false, a shot's event is ignored.
    bool slideshowActive = false;
    bool nitroCameraActive = false;
    bool finalCameraActive = false;
    float slideshowEnterTime = 6;
    float slideshowExitTime = 3;
    float nitroCameraEnterTime = 1.5f;
    float nitroCameraExitTime = 1.5f;
    float finalCameraEnterTime = 3;
    float finalCameraExitTime = 1.8f;
    // True when the next slideshow or final event eases out to its shot, false when it eases back.
    // Both shots share this flag.
    bool defaultPosition = true;
    // Defaults are where shots return to, goals are where the present ease ends, and the last
    // offsets are what the latest frame used and where its next step starts.
    Vector3G defaultSourceOffset, defaultTargetOffset;
    Vector3G lastSourceOffset, lastTargetOffset;
    Vector3G goalSourceOffset, goalTargetOffset;
    bool interpolating = false;
    // In master time, like shakeStartTime and deadTime, so the three compare directly with
    // masterTime.
    float startEaseTime = 0;
    float easeTimeDuration = 1;
    float lastPivotHeight = 0;
    float heightVelocity = 0;
    float smoothTime = 0.1f;
    Vector3G prevPlayerPivot = Vector3G::zero;
    // Only z is written, from the car's forward speed.
    Vector3G offset = Vector3G::zero;
    bool firstFrame = true;
    Vector3G noise = Vector3G::zero;
    // Scales noise; StopShakeCamera sets it back to 0.
    float noiseStrength = 0;
    float noiseStrengthVel = 0;
    bool shakeCameraActive = false;
    float shakeStartTime = 0;
    ShakeData currentShakeData;
    // Master time at which OnDeadCamera ran, or -1 for none.
    float deadTime = -1;
    bool actionTaken = false;

    static void registerEvents(engine::EventTable& t);

    void OnFollowCharaEnter(float time);
    void OnFollowCharaExec(float time);
    void OnFollowCharaExit(float) {}
    void OnResetCameraEvent();
    void OnSlideshowEvent();
    void OnNitroCameraEvent(bool active);
    void OnFinalCameraEvent();
    void StartShakeCamera(const ShakeData& data);
    void StopShakeCamera();
    void OnChangePlayerCar();
    void OnReset();
    // ReckonState sends this after it switches the machine, so the chase goes on from its damped
    // height instead of starting again as OnFollowCharaEnter asks.
    void NoFirstFrame() { firstFrame = false; }

    void ChangeCameraMode();
    void ChangeCamera();
    void StartEasing(const Vector3G& goalSource, const Vector3G& goalTarget, float duration);
    void RestoreDefaultCamera(float duration);
    void OnResetPivot();
    void OnDeadCamera();
    // One frame of the ease from current towards goal (the goal itself when not easing).
    Vector3G EaseTo(const Vector3G& current, const Vector3G& goal);
    void ShakeCamera(float deltaTime);

    void start() override;

  private:
    static float masterTime();
    static bool masterPaused();
    PlayerDynamics* dynamics();

    engine::Ref<PlayerDynamics> playerKinematics_;
};

}  // namespace game
