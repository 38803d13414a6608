/*
 * Places the camera on each execute event: a pivot on the road at the car's z, plus an eased
 * source offset, a shift by speed and shake noise, looking at the same pivot plus an eased target
 * offset. Mode changes, shots and resets do not move the camera themselves; they write offsets
 * that the next execute event reads through EaseTo. The shake runs after the placement, so its
 * noise shows one frame later. Eases, shakes and the wait after a death are timed on the master
 * clock.
 */
#include "game/camera/FollowPlayer.h"

#include "engine/app/Engine.h"
#include "engine/events/EventTable.h"
#include "engine/events/Events.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/track/LevelRoot.h"
#include "game/vehicles/PlayerDynamics.h"
#include "math/MathG.h"

namespace game {

using Tessel::MathG;
using Tessel::Vector3G;

namespace {

// Sent by a layout or an animation only; nothing in the game sends it.
constexpr std::string_view kOnFinalCameraEvent = "OnFinalCameraEvent";

// Quadratic ease in and out from b by c over d, at e.
float easeInOutQuad(float e, float b, float c, float d) {
    // u runs from 0 to 2 over the ease and the two parabolas meet half way: for b 0, c 8 and d 2
    // the result is 1 at e 0.5, 4 at e 1 and 8 at e 2.
    float u = e / (d / 2);
    if (u < 1) return c / 2 * u * u + b;
    u -= 1;
    return -c / 2 * (u * (u - 2) - 1) + b;
}

}  // namespace

void FollowPlayer::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnFollowCharaEnter, &FollowPlayer::OnFollowCharaEnter);
    t.on(GameEvents::OnFollowCharaExec, &FollowPlayer::OnFollowCharaExec);
    t.on(GameEvents::OnFollowCharaExit, &FollowPlayer::OnFollowCharaExit);
    t.on(GameEvents::OnResetCameraEvent, &FollowPlayer::OnResetCameraEvent);
    t.on(GameEvents::OnSlideshowEvent, &FollowPlayer::OnSlideshowEvent);
    t.on(GameEvents::OnNitroCameraEvent, &FollowPlayer::OnNitroCameraEvent);
    t.on(kOnFinalCameraEvent, &FollowPlayer::OnFinalCameraEvent);
    t.on(GameEvents::StartShakeCamera, &FollowPlayer::StartShakeCamera);
    t.on(GameEvents::StopShakeCamera, &FollowPlayer::StopShakeCamera);
    t.on(GameEvents::OnChangePlayerCar, &FollowPlayer::OnChangePlayerCar);
    t.on(GameEvents::OnReset, &FollowPlayer::OnReset);
    t.on(GameEvents::NoFirstFrame, &FollowPlayer::NoFirstFrame);
}

// Without a time manager the clock reads 0 and masterPaused answers false.
float FollowPlayer::masterTime() {
    TimeManager* tm = TimeManager::Existing();
    return tm ? tm->MasterSource().TotalTime() : 0.0f;
}

bool FollowPlayer::masterPaused() {
    TimeManager* tm = TimeManager::Existing();
    return tm && tm->MasterSource().IsPaused();
}

PlayerDynamics* FollowPlayer::dynamics() {
    engine::GameObject* p = player.get();
    if (!p) return nullptr;
    // The cached component is looked up again when the reference is empty or belongs to another
    // object than player.
    if (!playerKinematics_ || &playerKinematics_->gameObject() != p)
        playerKinematics_ = p->getComponent<PlayerDynamics>();
    return playerKinematics_.get();
}

void FollowPlayer::start() {
    dynamics();
    lastPivotHeight = 0;
    defaultSourceOffset = lastSourceOffset = goalSourceOffset = sourceOffset;
    defaultTargetOffset = lastTargetOffset = goalTargetOffset = targetOffset;
    StopShakeCamera();
    // Comes last and overwrites the offsets set above with the chosen camera's preset, so the
    // preset decides where the camera starts.
    ChangeCamera();
}

// ---- camera mode and easing ----------------------------------------------------------------

void FollowPlayer::ChangeCamera() {
    float fov;
    // Only 0 picks the old camera. Any other value, such as the initial 3, takes entry 2, so
    // cameraIndex itself never indexes the arrays.
    if (cameraIndex == 0) {
        fov = oldFov;
        sourceOffset = oldCamSourceOffset;
        targetOffset = oldCamTargetOffset;
    } else {
        fov = cameraFovs[2];
        sourceOffset = cameraSourceOffsets[2];
        targetOffset = cameraTargetOffsets[2];
    }
    if (auto* c = gameObject().getComponent<engine::Camera>()) c->fieldOfView = fov;
    // Default, last and goal become equal, so the change is a cut and an ease still running has no
    // distance left to cover.
    defaultSourceOffset = lastSourceOffset = goalSourceOffset = sourceOffset;
    defaultTargetOffset = lastTargetOffset = goalTargetOffset = targetOffset;
}

void FollowPlayer::ChangeCameraMode() {
    cam = cam == 0 ? 1 : 0;
    cameraIndex = cam;
    ChangeCamera();
}

// The ease starts from the last offsets as they are now, so a new shot can interrupt another
// without a jump.
void FollowPlayer::StartEasing(const Vector3G& goalSource, const Vector3G& goalTarget,
                               float duration) {
    interpolating = true;
    startEaseTime = masterTime();
    easeTimeDuration = duration;
    goalSourceOffset = goalSource;
    goalTargetOffset = goalTarget;
}

void FollowPlayer::RestoreDefaultCamera(float duration) {
    StartEasing(defaultSourceOffset, defaultTargetOffset, duration);
}

// current is the previous frame's result, not the start of the ease, so each frame covers a share
// of the gap still left and closes in sooner than the plain curve. A quarter of the way through
// the time, that share is 0.125.
Vector3G FollowPlayer::EaseTo(const Vector3G& current, const Vector3G& goal) {
    if (!interpolating) return goal;
    // Each frame eases on from the last result, so a standing clock would still creep towards
    // the goal: while the game is paused the camera holds.
    if (masterPaused()) return current;
    const float e = masterTime() - startEaseTime;
    const float d = easeTimeDuration;
    Vector3G r = goal;
    // Guards the division in the ease; with no duration the goal is taken at once.
    if (d > 0) {
        r = {easeInOutQuad(e, current.x, goal.x - current.x, d),
             easeInOutQuad(e, current.y, goal.y - current.y, d),
             easeInOutQuad(e, current.z, goal.z - current.z, d)};
    }
    // From the next call on the goal itself is returned, so the offset ends exactly there.
    if (e >= d) interpolating = false;
    return r;
}

// ---- the state machine's handlers ----------------------------------------------------------

void FollowPlayer::OnFollowCharaEnter(float) {
    if (engine::GameObject* p = player.get()) prevPlayerPivot = p->transform().position();
    firstFrame = true;
    // -1 means that no death is being timed.
    deadTime = -1;
    currHeightSmoothing = heightSmoothing;
    actionTaken = false;
}

void FollowPlayer::OnFollowCharaExec(float) {
    engine::GameObject* p = player.get();
    if (!p) return;
    const float dt = engine().time().fixedDeltaTime();
    const float t = masterTime();

    const float z = p->transform().position().z;
    if (firstFrame) {
        lastPivotHeight = 0;
        heightVelocity = 0;
        firstFrame = false;
    } else {
        // A longer smoothTime shrinks back to 0.1 at 2.5 per second: from 0.6 that takes 0.2
        // seconds.
        smoothTime = MathG::moveTowards(smoothTime, 0.1f, 2.5f * dt);
        lastPivotHeight = MathG::smoothDamp(lastPivotHeight, 0, heightVelocity, smoothTime, 50, dt);
    }
    // Only z follows the car; x stays 0, so a lane change does not swing the camera.
    const Vector3G pivot{0, 0, z};

    PlayerDynamics* pd = dynamics();
    engine::Rigidbody* body = pd ? pd->PlayerRigidbody() : nullptr;
    // Together with the factor 0.1 below this shifts the camera by 5 percent of the speed: at 20
    // units per second the offset is -10 and the shift -1.
    offset.z = -0.5f * (body ? body->velocity().z : 0.0f);

    const Vector3G P{0.8f * pivot.x, lastPivotHeight, pivot.z};
    // On the last frame of an ease this call clears interpolating, and the target's call then
    // returns its goal directly.
    lastSourceOffset = EaseTo(lastSourceOffset, goalSourceOffset);
    lastTargetOffset = EaseTo(lastTargetOffset, goalTargetOffset);

    engine::Transform& tr = transform();
    // The speed shift is in both the position and the look point and leaves the angle alone. Noise
    // is in the position only, so a shake also turns the view a little.
    tr.setPosition(P + lastSourceOffset + offset * 0.1f + noise * noiseStrength);
    tr.lookAt(P + lastTargetOffset + offset * 0.1f, Vector3G::up);

    if (!masterPaused() && shakeCameraActive) ShakeCamera(dt);

    // The test against 0 keeps the -1 from counting as a death long past; actionTaken lets the
    // broadcast go out once until the state is entered again.
    if (t - deadTime > 3.6f && deadTime > 0 && !actionTaken) {
        actionTaken = true;
        LevelRoot* root = LevelRoot::Existing();
        engine::broadcast(root ? &root->gameObject() : nullptr, GameEvents::GoToOffgame);
    }
}

// ---- shake ---------------------------------------------------------------------------------

void FollowPlayer::StartShakeCamera(const ShakeData& data) {
    // A weaker shake cannot replace a stronger one. An equal or stronger one takes over and
    // restarts the time, while noiseStrength goes on from its present value.
    if (shakeCameraActive && data.noise < currentShakeData.noise) return;
    currentShakeData = data;
    shakeCameraActive = true;
    shakeStartTime = masterTime();
}

void FollowPlayer::ShakeCamera(float deltaTime) {
    const float e = masterTime() - shakeStartTime;
    if (e <= currentShakeData.duration) {
        if (currentShakeData.smoothTime <= 0) {
            noiseStrength = currentShakeData.noise;
        } else {
            noiseStrength =
                MathG::smoothDamp(noiseStrength, currentShakeData.noise, noiseStrengthVel,
                                  currentShakeData.smoothTime, 300, deltaTime);
        }
        if (noiseStrength > 0) {
            Vector3G r;
            engine().random().onUnitSphere(r.x, r.y, r.z);
            // Moves part of the way towards a new random direction, so the noise wanders instead
            // of jumping: a step of 0.02 seconds covers 16 percent.
            noise += (r - noise) * (deltaTime * 8);
        } else {
            noise = Vector3G::zero;
        }
    }
    if (e >= currentShakeData.duration) StopShakeCamera();
}

void FollowPlayer::StopShakeCamera() {
    currentShakeData = ShakeData{};
    // Must be cleared here, because OnFollowCharaExec adds the noise on every placement, whether a
    // shake is active or not.
    noiseStrength = 0;
    noise = Vector3G::zero;
    shakeCameraActive = false;
}

// ---- shots ---------------------------------------------------------------------------------

void FollowPlayer::OnSlideshowEvent() {
    if (!slideshowActive) return;
    if (defaultPosition) {
        StartEasing(slideshowSourceOffset, slideshowTargetOffset, slideshowEnterTime);
    } else {
        StartEasing(defaultSourceOffset, defaultTargetOffset, slideshowExitTime);
    }
    defaultPosition = !defaultPosition;
}

void FollowPlayer::OnNitroCameraEvent(bool active) {
    if (!nitroCameraActive) return;
    if (active) {
        if (cameraIndex == 0) {
            StartEasing(testNitroSourceOffset, testNitroTargetOffset, nitroCameraEnterTime);
        } else {
            StartEasing(testNewNitroSourceOffset, testNewNitroTargetOffset, nitroCameraEnterTime);
        }
    } else {
        StartEasing(defaultSourceOffset, defaultTargetOffset, nitroCameraExitTime);
    }
}

void FollowPlayer::OnFinalCameraEvent() {
    if (!finalCameraActive) return;
    if (!player) player = engine().findWithTag("Player");
    Vector3G src = cameraIndex == 0 ? finalSourceOffset : testNewFinalSourceOffset;
    Vector3G dst = cameraIndex == 0 ? finalTargetOffset : testNewFinalTargetOffset;
    const float x = player ? player->transform().position().x : 0.0f;
    // The shot is mirrored for a car left of x 0. With the old camera's initial values, a car at x
    // -2 turns the source x from -5.5 to 5.5, which gives a goal of 3.5.
    if (x < 0) {
        src.x = -src.x;
        dst.x = -dst.x;
    }
    if (defaultPosition) {
        // The pivot's x is 0, so the car's own x has to be part of the goal.
        const Vector3G base{x, 0, 0};
        StartEasing(base + src, base + dst, finalCameraEnterTime);
    } else {
        StartEasing(defaultSourceOffset, defaultTargetOffset, finalCameraExitTime);
    }
    defaultPosition = !defaultPosition;
}

// ---- resets --------------------------------------------------------------------------------

void FollowPlayer::OnResetCameraEvent() {
    defaultPosition = true;
    sourceOffset = lastSourceOffset = defaultSourceOffset;
    targetOffset = lastTargetOffset = defaultTargetOffset;
    // No easing: the goals are the defaults as well, or the next frame would ease away.
    goalSourceOffset = defaultSourceOffset;
    goalTargetOffset = defaultTargetOffset;
    interpolating = false;
}

void FollowPlayer::OnReset() {
    sourceOffset = defaultSourceOffset;
    targetOffset = defaultTargetOffset;
    interpolating = false;
    StopShakeCamera();
}

void FollowPlayer::OnResetPivot() {
    if (engine::GameObject* p = player.get()) prevPlayerPivot = p->transform().position();
    firstFrame = true;
    currHeightSmoothing = heightSmoothing;
    RestoreDefaultCamera(1);
}

void FollowPlayer::OnDeadCamera() {
    deadTime = masterTime();
    // The position eases to its default while the look point sinks to 0.22 above the pivot.
    StartEasing(defaultSourceOffset, Vector3G{0, 0.22f, 0}, 1);
}

void FollowPlayer::OnChangePlayerCar() {
    if (engine::GameObject* p = engine().findWithTag("Player")) player = p;
    // Dropped even when no tagged object was found and the old player stays; dynamics then looks
    // the component up again.
    playerKinematics_ = nullptr;
}

}  // namespace game
