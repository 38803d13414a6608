/*
 * Drives the player car down the road lanes and turns race events into changes of its state. A
 * physics step turns input, or a pending knock from a hit, into a lane step, then adds sideways
 * and forward velocity changes in one force. Event handlers and contacts mostly leave flags,
 * timers and a lane number for the next physics step to read, so their effect depends on the order
 * inside that step. Running out of time or health only makes the car count as stopping; the run
 * ends once a physics step finds it slow enough. The per-frame update keeps the distance and the
 * protection timer.
 */
#include "game/vehicles/PlayerDynamics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animation.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/PlayerLanes.h"
#include "game/base/TimeManager.h"
#include "game/base/links/RaceControls.h"
#include "game/base/links/RaceProfile.h"
#include "game/base/links/RaceRules.h"
#include "game/base/links/RaceSlipstream.h"
#include "game/base/links/RaceWorld.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/LevelRoot.h"
#include "game/track/Mark.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/SpawnManager.h"
#include "math/GameUtils.h"
#include "math/MathG.h"

namespace game {

using engine::Delivery;
using Tessel::GameUtils;
using Tessel::Vector3G;
namespace RC = engine::RigidbodyConstraints;

namespace {
constexpr float kMs = GameUtils::ToMetersPerSecs;
constexpr float kStartVelocity = 60;
constexpr float kShiftForward = 20;
// Forward speed under which a stopping car's run is ended.
constexpr float kTimeOverSpeed = 100;  // units per second, not converted
constexpr float kKnockImpulse = 2500;
// Seconds after a counted hit in which further contacts are dropped before they do anything.
constexpr float kFrequentHitWindow = 0.5f;
// Largest distance from x = 0 the car may have, on either side.
constexpr float kRoadEdge = 8;

engine::GameObject* levelRoot() {
    LevelRoot* root = LevelRoot::Existing();
    return root ? &root->gameObject() : nullptr;
}
}  // namespace

// Some of these handlers are also called directly, such as OnNitroActive from OnTimeEnded and
// OnCollisionProtectionActivation from update, so they must work without an event behind them.
void PlayerDynamics::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnLeftInputDown, &PlayerDynamics::OnLeftInputDown);
    t.on(GameEvents::OnLeftInputUp, &PlayerDynamics::OnLeftInputUp);
    t.on(GameEvents::OnRightInputDown, &PlayerDynamics::OnRightInputDown);
    t.on(GameEvents::OnRightInputUp, &PlayerDynamics::OnRightInputUp);
    t.on(GameEvents::OnUpInputDown, &PlayerDynamics::OnUpInputDown);
    t.on(GameEvents::OnUpInputUp, &PlayerDynamics::OnUpInputUp);
    t.on(GameEvents::OnDownInputDown, &PlayerDynamics::OnDownInputDown);
    t.on(GameEvents::OnDownInputUp, &PlayerDynamics::OnDownInputUp);
    t.on(GameEvents::ActivateDipper, &PlayerDynamics::ActivateDipper);
    t.on(GameEvents::OnStartGame, &PlayerDynamics::OnStartGame);
    t.on(GameEvents::ShiftPlayerForward, &PlayerDynamics::ShiftPlayerForward);
    t.on(GameEvents::OnStartPlayerRun, &PlayerDynamics::OnStartPlayerRun);
    t.on(GameEvents::RaceStarted, &PlayerDynamics::RaceStarted);
    t.on(GameEvents::RestoreMaxSpeed, &PlayerDynamics::RestoreMaxSpeed);
    t.on(GameEvents::OnStartRunning, &PlayerDynamics::OnStartRunning);
    t.on(GameEvents::OnReset, &PlayerDynamics::OnReset);
    t.on(GameEvents::OnGameover, &PlayerDynamics::OnGameover);
    t.on(GameEvents::OnShieldActive, &PlayerDynamics::OnShieldActive);
    t.on(GameEvents::OnEquipBooster, &PlayerDynamics::OnEquipBooster);
    t.on(GameEvents::OnNitroActive, &PlayerDynamics::OnNitroActive);
    t.on(GameEvents::OnNitroUpdate, &PlayerDynamics::OnNitroUpdate);
    t.on(GameEvents::OnBackwashActive, &PlayerDynamics::OnBackwashActive);
    t.on(GameEvents::OnCollisionProtectionActivation,
         &PlayerDynamics::OnCollisionProtectionActivation);
    t.on(GameEvents::OnLateralcollision, &PlayerDynamics::OnLateralcollision);
    t.on(GameEvents::OnCheckpointEnter, &PlayerDynamics::OnCheckpointEnter);
    t.on(GameEvents::OnTimeEnded, &PlayerDynamics::OnTimeEnded);
    t.on(GameEvents::PlayerIsResurrected, &PlayerDynamics::PlayerIsResurrected);
    t.on(GameEvents::OnDead, &PlayerDynamics::OnDead);
}

// ---- properties -----------------------------------------------------------------------------

engine::Rigidbody* PlayerDynamics::PlayerRigidbody() {
    // Looked up again whenever the cached reference is empty, so handlers that run before awake
    // still find the body.
    if (!rb) rb = gameObject().getComponent<engine::Rigidbody>();
    return rb.get();
}

// Returns the first collider not yet destroyed, or null. It is searched for on each call rather
// than cached, so a collider that was replaced is never handed out.
engine::Collider* PlayerDynamics::PlayerCollider() {
    for (size_t i = 0; i < gameObject().componentCount(); ++i) {
        auto* c = dynamic_cast<engine::Collider*>(gameObject().component(i));
        if (c && !c->isDestroyed()) return c;
    }
    return nullptr;
}

// Reads only the cached body, unlike PlayerRigidbody, so it gives 0 until the body has been looked
// up once.
float PlayerDynamics::Speed() const {
    const engine::Rigidbody* body = rb.get();
    return body ? body->velocity().z : 0.0f;
}

Vector3G PlayerDynamics::BodyVelocity() const {
    const engine::Rigidbody* body = rb.get();
    return body ? body->velocity() : Vector3G::zero;
}

// Health below 1 counts as stopping even when isStopping is false. Clearing the flag alone
// therefore does not bring back a car that has no health left.
bool PlayerDynamics::PlayerIsStopping() const {
    if (isStopping) return true;
    RaceRules* gp = engine::findRole<RaceRules>();
    return gp && gp->CarHealth() < 1;
}

// Level 0 gives the minimum and level 10 the maximum, in equal steps. With a top speed of 233 to
// 270, level 5 gives 233 + 3.7 * 5 = 251.5. The index is not clamped, so a level above 10 goes
// past the maximum.
float PlayerDynamics::GetDataFromPlayerDataIndex(PlayerDataType type, int index) const {
    auto lerp = [index](float min, float max) { return min + (max - min) / 10.0f * index; };
    switch (type) {
        case PlayerDataType::Acceleration:
            return lerp(forwardAccMin, forwardAccMax);
        case PlayerDataType::MaxSpeed:
            return lerp(maxSpeedMin, maxSpeedMax);
        case PlayerDataType::Resistance:
            return lerp(resistanceMin, resistanceMax);
        case PlayerDataType::nitroSpeed:
            return lerp(nitroSpeedMin, nitroSpeedMax);
    }
    return 0;
}

// Hit timing follows the master time source when there is one and engine time otherwise; the two
// need not agree, so times from one should not be compared with the other.
float PlayerDynamics::now() const {
    TimeManager* tm = TimeManager::Instance();
    return tm ? tm->MasterSource().TotalTime() : static_cast<float>(engine().time().time());
}

// Upgrade 2 is read at the moment of a hit, while start() reads upgrades 0, 1 and 3 once. Without
// car data or a profile the car counts as level 0.
float PlayerDynamics::resistanceLevel() const {
    if (!playerGData) return 0;
    RaceProfile* profile = RaceProfile::Current();
    return profile ? static_cast<float>(profile->GetCarUpgradeValue(carId, 2)) : 0.0f;
}

RaceSlipstream* PlayerDynamics::slipstream() {
    return gameObject().getComponent<RaceSlipstream>();
}

// ---- lifecycle ------------------------------------------------------------------------------

void PlayerDynamics::awake() {
    if (RaceWorld* core = engine::findRole<RaceWorld>()) {
        transform().setLocalScale(Vector3G::one * core->CurrScaleValue());
    }
    rb = gameObject().getComponent<engine::Rigidbody>();
    // Pickup flashes and hit sparks get attached to the car during a run.
    gameObject().reserveChildren(gameObject().childCount() + 8);
}

void PlayerDynamics::start() {
    cameraRef = engine().findWithTag("MainCamera");
    // These assignments replace whatever values the fields held before, so tuning has to happen
    // here. They must precede the level lookups below, which interpolate between them.
    maxSpeedMin = 233;
    maxSpeedMax = 270;
    // The minimum is larger than the maximum on purpose of the formula: this is the time lost
    // after a hit, so a higher level must give a smaller number.
    resistanceMin = 0.75f;
    resistanceMax = 0.05f;
    nitroSpeedMin = 120;
    nitroSpeedMax = 400;
    forwardAccMin = 14;
    forwardAccMax = 50;
    sideAcc = 100;
    limitMaxSpeed = 425;
    if (!anim) anim = gameObject().getComponentInChildren<engine::Animation>(true);
    RaceProfile* profile = playerGData ? RaceProfile::Current() : nullptr;
    if (profile) {
        // The profile's data for this car is initialised before its upgrade levels are read.
        profile->InitPlayerData(carId);
        auto level = [&](int upgrade) { return profile->GetCarUpgradeValue(carId, upgrade); };
        forwardAcc = GetDataFromPlayerDataIndex(PlayerDataType::Acceleration, level(0));
        initialMaxSpeed = GetDataFromPlayerDataIndex(PlayerDataType::MaxSpeed, level(1));
        nitroSpeed = GetDataFromPlayerDataIndex(PlayerDataType::nitroSpeed, level(3));
    } else {
        // With no car data or no profile the car runs on level 0 values.
        forwardAcc = forwardAccMin;
        initialMaxSpeed = maxSpeedMin;
        nitroSpeed = nitroSpeedMin;
    }
    maxSpeed = initialMaxSpeed;
    distance = 0;
    playerData = gameObject().getComponent<EndlessPlayer>();
    prevLane = currentLane;
    backupPlayerMass = 100;

    // A car that takes over from a stopping or nitro-boosted one carries on like it.
    if (PlayerIsStopping()) {
        // The sign carries the braking: throttle adds forwardAcc while the car is at or below its
        // target speed, so a negative value slows it. This has to come after forwardAcc is set
        // above. fabs keeps the result negative whatever the sign was.
        forwardAcc = -std::fabs(forwardAcc);
        if (engine::Rigidbody* body = PlayerRigidbody()) body->setVelocity({0, 0, playerOldSpeed});
        playerOldSpeed = 0;
    }
    // The boost is not switched on here but asked for from the rules object. The flag is cleared
    // afterwards so that it is used once.
    if (_stateInNitro) {
        if (RaceRules* gp = engine::findRole<RaceRules>())
            engine::send(gp->RulesObject(), GameEvents::ActivateNitro);
    }
    _stateInNitro = false;
}

// ---- input ----------------------------------------------------------------------------------

void PlayerDynamics::clearInputs() {
    inputLeft = inputRight = inputUp = inputDown = false;
}

// Runs at the start of each lane reading, so a changed input mode takes effect on the next physics
// step. Without race controls the previous autoAcc and keys stay as they are.
void PlayerDynamics::ControlThisCar() {
    RaceControls* ui = engine::findRole<RaceControls>();
    if (!ui) return;
    switch (ui->InputMode()) {
        case 2:
            autoAcc = true;
            break;
        case 1:
            autoAcc = false;
            break;
        case 0: {
            autoAcc = false;
            // Tilt overwrites the left and right keys on each step. A tilt between -0.1 and 0.1 is
            // a dead zone that steers nowhere, so a device held almost level does not drift.
            const float x = engine().input().acceleration().x;
            if (x < -0.1f) {
                inputLeft = true;
                inputRight = false;
            } else if (x > 0.1f) {
                inputRight = true;
                inputLeft = false;
            } else {
                inputLeft = inputRight = false;
            }
            break;
        }
        default:
            break;
    }
}

int PlayerDynamics::CurrLaneTraffic() const {
    // Halving the player lane only fits six traffic lanes: on fewer it names a lane beside the
    // car, or none, and the flash would send the traffic into the car's lane.
    const RaceWorld* world = engine::findRole<RaceWorld>();
    const int lane = world ? nearestTrafficLane(currentLane, world->Lanes()) : -1;
    // Used when there is no world or no traffic lane was found. Integer division rounds down, so
    // player lane 5 gives 2.
    return lane >= 0 ? lane : currentLane / 2;
}

void PlayerDynamics::ActivateDipper() {
    // The flash clears the traffic to the outer lanes, away from the car's own lane.
    SpawnManager* spawner = engine::findRole<SpawnManager>();
    if (!spawner) return;
    for (OpponentDynamics* vehicle : spawner->opponentsList)
        vehicle->ActiveSuperDipper(CurrLaneTraffic());
}

// ---- physics step ---------------------------------------------------------------------------

void PlayerDynamics::playAnimation(float vz) {
    engine::Animation* a = anim.get();
    if (vz <= 0.9f) {
        if (a) a->Play("idle");
        inputLeft = inputRight = false;
        return;
    }
    if (!a || !a->Play("run")) return;
    float speed = 1.2f;
    if (vz <= 10) {
        speed = 0.75f;
    } else if (vz <= 75) {
        // Playback speeds up with the car: 50 gives 0.5 + 0.75 = 1.25. Above 75 the fixed 1.2 is
        // used.
        speed = vz / 100.0f + 0.75f;
    }
    if (auto* clip = a->clip("run")) clip->speed = speed;
}

// The physics step, in the order the car applies it: input, lane, lateral pull, target speed,
// throttle, the velocity change, heading, then the checks that follow the move.
void PlayerDynamics::fixedUpdate() {
    engine::Rigidbody* body = PlayerRigidbody();
    if (!body) return;
    const float dt = engine().time().fixedDeltaTime();
    const Vector3G v = body->velocity();
    playAnimation(v.z);
    if (isDead) return;
    const int step = readLaneStep(v.z);
    EndlessPlayer* runner = playerData.get();
    const Mark* token = runner ? runner->lastToken.get() : nullptr;
    // The road width comes from the last mark the runner reached. Until there is one the car gets
    // no steering, throttle or end-of-run check. The lane reading above has already happened, so a
    // pending knock is used up.
    if (!token) return;

    const Vector3G p = body->position();
    const float offset = steerToLane(step, token->width, p.x);
    const float dvx = lateralPull(offset, p.z, v.x, dt);
    // Looked up only while drafting; the helpers below take null to mean no slipstream and fall
    // back to the car's own values.
    RaceSlipstream* draft = draftOn ? slipstream() : nullptr;
    if (!justStarted && draftOn) pullCameraIntoDraft(dt);
    const float target = targetSpeed(draft);
    const float dvz = holdOrLoseSpeed(throttle(v.z, target, draft, dt), v.z, dt);
    body->addForce({dvx, 0, dvz}, engine::ForceMode::VelocityChange);
    // Top speed creeps up during the run, up to limitMaxSpeed. It is raised after the throttle, so
    // this step still used the old value.
    maxSpeed = std::min(maxSpeed + dt * maxSpeedInc, limitMaxSpeed);

    const float movedZ = faceVelocity(*body);
    // Covers both a run out of time and a car without health. OnTimeEndedForReal sets isDead,
    // which makes later steps return early, so the ending happens once until something clears that
    // flag.
    if (PlayerIsStopping() && movedZ < kTimeOverSpeed && !isDead) OnTimeEndedForReal();
    brakeWhileKnockedBack(*body);
    keepOnRoad(*body);
    // Kept for onCollisionEnter: by then the contact has already changed the body's velocity, and
    // the slowdown must start from the speed before it.
    prevVel = body->velocity();
}

// Returns -1, 0 or 1 lanes. The order sets the priority: input is read first, then cleared when
// the car may not be steered, then a forced lane applies, and a knock overrides the keys last.
int PlayerDynamics::readLaneStep(float vz) {
    ControlThisCar();
    RaceRules* gp = engine::findRole<RaceRules>();
    // A stopping car can still be steered until it falls to 20 converted units. Clearing also
    // drops the up key, so a car without automatic acceleration gets no throttle either.
    if ((PlayerIsStopping() && vz <= 20 * kMs) || !gp ||
        gp->GameState() != GameplayStates::Racing) {
        clearInputs();
    }
    if (forceOnLane >= 0) {
        clearInputs();
        // The upper bound keeps the lane a valid index into kPlayerLanes. A negative forceOnLane
        // means no lane is forced.
        currentLane = std::min(forceOnLane, kLastLane);
    }
    // A knock from a hit moves the car one lane, whatever the keys say.
    int step;
    if (goOneLaneDx) {
        // Both knock flags together cancel out to 0. They are cleared as soon as they are read, so
        // a knock lasts one step, and it is lost if steerToLane cannot take a lane change at that
        // moment.
        step = 1 - (goOneLaneSx ? 1 : 0);
        goOneLaneDx = goOneLaneSx = false;
    } else if (goOneLaneSx) {
        step = -1;
        goOneLaneDx = goOneLaneSx = false;
    } else {
        step = (inputRight ? 1 : 0) - (inputLeft ? 1 : 0);
    }
    return step;
}

float PlayerDynamics::steerToLane(int step, float roadWidth, float x) {
    // Measured from the lane the car was in before this step's change.
    const float offset = 0.5f * roadWidth * kPlayerLanes[currentLane] - x;
    // Within half a unit of the lane's centre the car counts as being in it, which is what permits
    // the next lane change.
    isOnLane = std::fabs(offset) < 0.5f;
    int c = currentLane;
    if (step > 0 && currentLane < kLastLane) c = currentLane + 1;
    if (step < 0 && currentLane > 0) c = currentLane - 1;
    // Remembers the lane where a change began; a negative value means no change is running. The
    // report waits until no further step is requested. Going from lane 5 through 6 to 7 with the
    // key held and then released reports one change of 2 lanes, not two of 1.
    if (isChangingLane < 0 && c != currentLane) isChangingLane = currentLane;
    if (isChangingLane >= 0 && c == currentLane) {
        if (RaceMissions* m = missions.get())
            m->OnLaneChanged(std::abs(isChangingLane - currentLane));
        isChangingLane = -1;
    }
    // A new lane is accepted only once the car has reached the current one, so a held key moves it
    // lane by lane instead of racing across the road.
    if (isOnLane) {
        prevLane = currentLane;
        // In the middle of a change only turning back is allowed: moving from 5 to 6, a left step
        // gives 5 again, while a right step to 7 has to wait.
        currentLane = c;
    } else if (c == prevLane) {
        currentLane = c;
    }
    return offset;
}

// Returns the sideways velocity change. The pull is constant in size rather than proportional to
// the offset: sideAcc beyond laneDelta, sideAcc2 beyond laneDelta2, and nothing closer in, so the
// car does not twitch around the centre.
float PlayerDynamics::lateralPull(float offset, float z, float vx, float dt) const {
    // Steering strength grows with distance along the road, from minSideAccRatio at
    // startSideAccLane to maxSideAccRatio at endSideAccLane. The clamp holds it at those ends
    // outside the stretch. The two positions must differ, or this divides by zero.
    const float ramp =
        Tessel::MathG::clamp01((z - startSideAccLane) / (endSideAccLane - startSideAccLane));
    const float r = minSideAccRatio + ramp * (maxSideAccRatio - minSideAccRatio);
    float dvx = 0;
    if (offset > laneDelta) {
        dvx = dt * r * sideAcc;
    } else if (offset < -laneDelta) {
        dvx = -dt * r * sideAcc;
    } else if (offset > laneDelta2) {
        dvx = dt * r * sideAcc2;
    } else if (offset < -laneDelta2) {
        dvx = -dt * r * sideAcc2;
    }
    // Grip takes away part of the present sideways speed even inside the dead band, which damps
    // the swing past the lane centre.
    return dvx - dt * vx * grip;
}

void PlayerDynamics::pullCameraIntoDraft(float dt) {
    if (engine::GameObject* cam = cameraRef.get()) {
        cam->transform().translate(Vector3G::forward * (400 * dt), engine::Space::Self);
    }
}

// The order of the tests is the priority: the slow start beats drafting, and drafting beats nitro.
// Nitro or backwash raises the target only while nitroRatio is at least 0.25; below that the plain
// top speed applies.
float PlayerDynamics::targetSpeed(const RaceSlipstream* draft) const {
    if (justStarted) return 20 * kMs;
    if (draftOn) return (maxSpeed + (draft ? draft->DraftDeltaSpeed() : 0.0f)) * kMs;
    return ((nitroActive || backwashOn) && nitroRatio >= 0.25f) ? nitroSpeed * kMs : maxSpeed * kMs;
}

// Returns the forward velocity change for this step. With automatic acceleration the car coasts
// between the target and 10 above it, so it does not flip between speeding up and braking. Without
// it the car speeds up only on the up key and is not slowed by this function.
float PlayerDynamics::throttle(float vz, float target, const RaceSlipstream* draft,
                               float dt) const {
    float dvz = 0;
    if (autoAcc) {
        if (vz <= target) {
            float acc;
            // In this branch drafting uses the slipstream's own acceleration and nitro comes
            // first. A stopping car uses forwardAcc even while drafting, so a negative value there
            // still slows it.
            if (RaceProfile* profile = RaceProfile::Current();
                !profile || profile->AltBackwashActive()) {
                if (nitroActive) {
                    acc = forwardAccNitro;
                } else if (!draftOn || PlayerIsStopping()) {
                    acc = forwardAcc;
                } else {
                    acc = draft ? draft->DraftAcceleration() : forwardAcc;
                }
            } else {
                acc = (nitroActive || backwashOn) ? forwardAccNitro : forwardAcc;
            }
            dvz = dt * acc;
        } else if (vz >= target + 10) {
            dvz = dt * backwardAcc;
        }
    } else if (inputUp && vz <= target) {
        dvz = dt * forwardAcc;
    }
    // The down key cancels throttle and the slowdown above the target alike; it does not brake by
    // itself.
    if (inputDown) dvz = 0;
    return dvz;
}

// Applies two timers after the throttle, in this order, so a hit also cuts the boost given by the
// speed-hold timer. A negative timer is off.
float PlayerDynamics::holdOrLoseSpeed(float dvz, float vz, float dt) {
    if (keepSpeedTimer >= 0) {
        keepSpeedTimer -= dt;
        // Replaces the throttle's result, so the car keeps gaining speed up to its top speed even
        // with the down key pressed.
        if (vz <= maxSpeed * kMs) dvz = dt * forwardAccNitro;
        if (keepSpeedTimer < 0) keepSpeedTimer = -1;
    }
    if (timeLostForHit >= 0) {
        timeLostForHit -= dt;
        // Only a tenth of the change gets through while time is being lost. With 0.05 s left and a
        // 0.02 s step, three steps are reduced, since the timer is tested before it is lowered.
        dvz *= 0.1f;
    }
    return dvz;
}

// Turns the car's nose by its sideways speed alone: the forward part of the heading is fixed at 1,
// so the same drift gives the same angle at any forward speed. Returns the forward speed for the
// end-of-run check.
float PlayerDynamics::faceVelocity(engine::Rigidbody& body) {
    const Vector3G v = body.velocity();
    const Vector3G heading{v.x * rotCoeff, 0, 1};
    body.MoveRotation(Tessel::QuaternionG::lookRotation(heading, Vector3G::up));
    return v.z;
}

void PlayerDynamics::brakeWhileKnockedBack(engine::Rigidbody& body) {
    const float b = distance - collisionPosition;
    // Brakes only while the car is more than 2 units behind the last front hit and still falling
    // back. For a hit at 100, going from 97.5 to 97 brakes. As distance changes in update(),
    // several physics steps within one frame brake at most once.
    if (b < -2 && backwardDistance > b) {
        Vector3G slowed = body.velocity();
        slowed.z *= 0.8f;
        body.setVelocity(slowed);
    }
    backwardDistance = b;
}

void PlayerDynamics::keepOnRoad(engine::Rigidbody& body) {
    Vector3G pos = body.position();
    if (std::fabs(pos.x) > kRoadEdge) {
        // Only the position is corrected; the sideways speed stays for steering and grip to deal
        // with.
        pos.x = std::clamp(pos.x, -kRoadEdge, kRoadEdge);
        body.setPosition(pos);
    }
}

// ---- every frame ----------------------------------------------------------------------------

void PlayerDynamics::update() {
    if (firstFrame) {
        firstFrame = false;
        return;
    }
    RaceRules* gp = engine::findRole<RaceRules>();
    engine::Rigidbody* body = PlayerRigidbody();
    // Distance also keeps counting for a stopping car, so the last stretch is part of the final
    // score.
    if (body && ((gp && gp->Gameplaystarted()) || PlayerIsStopping())) {
        distance = body->position().z - startDistance.z;
    }
    const bool w = gp && gp->IsInWrongDirection(currentLane);
    // The statistics are told only when the direction changes, not on each frame; repeated calls
    // would raise the multiplier over and over.
    if (w != wrongDirection) {
        if (RaceStats* s = stats.get()) {
            if (w) {
                s->IncreaseWrongDirectionMultiplier();
            } else {
                s->ResetWrongDirectionMultiplier();
            }
        }
    }
    wrongDirection = w;
    // Counts down on the master time source and stands still when there is none. A negative value
    // means no countdown is running.
    if (collisionProtectionTimer >= 0) {
        TimeManager* tm = TimeManager::Instance();
        collisionProtectionTimer -= tm ? tm->MasterSource().DeltaTime() : 0.0f;
        if (collisionProtectionTimer < 0) OnCollisionProtectionActivation(false);
    }
}

// ---- race flow ------------------------------------------------------------------------------

void PlayerDynamics::OnStartGame() {
    nitroActive = false;
    backwashOn = false;
    clearInputs();
    isStopping = false;
    isDead = false;
    avoidFrequentCollisionTime = -1;
    nitroRatio = 0;
    transform().setPositionAndRotation(Vector3G::zero, Tessel::QuaternionG::identity);
    if (engine::Rigidbody* body = PlayerRigidbody()) {
        body->setPosition(Vector3G::zero);
        body->setRotation(Tessel::QuaternionG::identity);
        body->setVelocity({0, 0, kStartVelocity});
        body->setConstraints(RC::FreezeAll);
    }
    // Integer division gives lane 5. Setting both lanes alike means no lane change is in progress.
    currentLane = prevLane = 11 / 2;
    maxSpeed = initialMaxSpeed;
    engine::send(&gameObject(), GameEvents::ActivateNitroFx, false);
}

void PlayerDynamics::ShiftPlayerForward() {
    distance = 0;
    const Vector3G start{0, 0, kShiftForward};
    transform().setPosition(start);
    if (engine::Rigidbody* body = PlayerRigidbody()) body->setPosition(start);
}

void PlayerDynamics::OnStartPlayerRun() {
    if (engine::Rigidbody* body = PlayerRigidbody()) {
        // Frees movement along x and z. Height stays fixed, and rotation is left to MoveRotation
        // instead of contacts.
        body->setConstraints(RC::FreezePositionY | RC::FreezeRotation);
    }
}

void PlayerDynamics::RaceStarted() {
    // Distance is counted from where the car stands now, so any shift forward must come before
    // this.
    if (engine::Rigidbody* body = PlayerRigidbody()) startDistance = body->position();
    gameplayStarted = true;
    keepSpeedTimer = -1;
}

void PlayerDynamics::OnStartRunning() {
    forwardAcc = std::fabs(forwardAcc);
    engine::send(&gameObject(), GameEvents::ActivateNitroFx, false);
}

void PlayerDynamics::OnReset() {
    isStopping = false;
    isDead = false;
    isOnLane = true;
    distance = 0;
}

void PlayerDynamics::OnGameover() {
    engine::send(&gameObject(), GameEvents::ActivateNitroFx, false);
    clearInputs();
}

// Takes over the state of a run in progress, as when one car replaces another.
void PlayerDynamics::Reset(float initSpeed, const Vector3G& initRBspeed,
                           const Vector3G& newStartDistance, int currLane) {
    playerData = gameObject().getComponent<EndlessPlayer>();
    prevLane = currentLane;
    engine::send(&gameObject(), GameEvents::ActivateNitroFx, false);
    engine::send(&gameObject(), GameEvents::ActivateDraftParticles, false);
    RaceStarted();
    // Must follow RaceStarted, which sets the start to this car's own position; the other way
    // round the distance already driven would be lost.
    startDistance = newStartDistance;
    maxSpeed = initSpeed;
    if (engine::Rigidbody* body = PlayerRigidbody()) body->setVelocity(initRBspeed);
    // A hit before the next physics step would otherwise slow the car from an outdated velocity.
    prevVel = initRBspeed;
    currentLane = std::clamp(currLane, 0, kLastLane);
}

void PlayerDynamics::SetDeadAndStopping(bool dead, bool stopping, float forwardSpeed) {
    isDead = dead;
    if (stopping) {
        ResumeInStoppingState();
        // Stored for start(), which hands it to the body if the car still counts as stopping then.
        playerOldSpeed = forwardSpeed;
    }
}

// ---- contacts -------------------------------------------------------------------------------

void PlayerDynamics::onCollisionEnter(const engine::Collision& collision) {
    const float t = now();
    // The window starts only with a hit that gets as far as setting this time. OnStartGame sets it
    // to -1 so that a new run's first contact is not dropped.
    if (t - avoidFrequentCollisionTime < kFrequentHitWindow) return;
    engine::send(&gameObject(), GameEvents::PalyerHasCollided);
    const Vector3G n = collision.contact.normal;
    // A contact is a side one when its normal lies within about 26 degrees of the x axis; other
    // contacts count as frontal, including those from behind.
    const bool side = std::fabs(n.x) >= 0.9f;
    engine::GameObject* other = collision.gameObject;
    // With the shield on, a frontal contact is passed to the other object and costs the car
    // nothing. A side contact goes on to show its effect and is stopped further down.
    if (!side && shieldOn) {
        engine::Collider* own = PlayerCollider();
        if (other && own) {
            engine::send(other, GameEvents::OnPlayerWithShieldCollison, own, Delivery::Silent);
        }
        return;
    }
    if (RaceEffects* fx = effects.get()) {
        if (side) {
            // The sparks go to the side the normal points away from, where the other object is.
            fx->RequestEffect(gameObject(), {n.x > 0 ? -1.0f : 1.0f, 1, 0},
                              ObjectType::SideCollision, true);
        } else {
            fx->RequestEffect(gameObject(), transform().forward() * 1.5f + Vector3G{0, 1, 0},
                              ObjectType::FrontCollision, true);
        }
    }
    if (!side) collisionPosition = distance;
    engine::send(&gameObject(), GameEvents::PlayPlayerSound, PlayerSoundsType::Hit,
                 Delivery::Silent);
    RaceRules* gp = engine::findRole<RaceRules>();
    if (!side && gp) gp->UpdateRunParameter(RunParameters::HitsCount, 1);
    // Effects, sound and the hit count come before this test, so they also happen for a protected
    // car. Past it are the consequences: loss of speed, health and lane.
    if (nitroActive || isDead || backwashOn || shieldOn) return;
    // A side contact opens the window too, so a frontal one in the next half second is ignored.
    avoidFrequentCollisionTime = t;
    if (side) return;

    engine::Rigidbody* body = PlayerRigidbody();
    if (body) body->setVelocity(prevVel * speedReductionHit);
    // Level 0 gives 0.75 s of weak throttle, level 5 gives 0.4 s and level 10 gives 0.05 s.
    timeLostForHit = resistanceMin + (resistanceMax - resistanceMin) / 10.0f * resistanceLevel();
    // Hitting an object tagged Police slows and knocks the car but takes no health.
    if (gp && !(other && other->compareTag("Police"))) gp->SetCarHealth(gp->CarHealth() - 1);
    float impulse;
    // In the outermost lanes the lane step is fixed so that it leads back onto the road; elsewhere
    // it is an almost even draw. The flag is picked up by readLaneStep on the next physics step.
    if (currentLane == 0) {
        impulse = -kKnockImpulse;
        goOneLaneDx = true;
    } else if (currentLane == kLastLane) {
        impulse = kKnockImpulse;
        goOneLaneSx = true;
    } else if (engine().random().range(1.0f, 100.0f) > 50) {
        impulse = -kKnockImpulse;
        goOneLaneDx = true;
    } else {
        impulse = kKnockImpulse;
        goOneLaneSx = true;
    }
    if (body) body->addForce({impulse, 0, 0}, engine::ForceMode::Impulse);
}

void PlayerDynamics::OnLateralcollision() {
    clearInputs();
    // With no change under way the car moves one lane over: lanes 0 and 1 go up, the others down,
    // so 5 becomes 4. In the middle of a change it returns to the lane it came from.
    if (currentLane == prevLane) {
        currentLane = std::clamp(currentLane + (currentLane < 2 ? 1 : -1), 0, kLastLane);
    } else {
        currentLane = prevLane;
    }
}

// ---- power-ups ------------------------------------------------------------------------------

void PlayerDynamics::setShield(bool on) {
    shieldOn = on;
    engine::send(&gameObject(), GameEvents::ActivateShieldFx, on);
    engine::Rigidbody* body = PlayerRigidbody();
    if (!body) return;
    if (on) {
        // Infinite mass keeps contacts from pushing the car. The test stops a second activation
        // from saving infinity as the mass to restore.
        if (!std::isinf(body->mass())) backupPlayerMass = body->mass();
        body->setMass(std::numeric_limits<float>::infinity());
    } else {
        body->setMass(backupPlayerMass);
    }
}

void PlayerDynamics::OnShieldActive(bool active) {
    // During nitro only the effect is shown; the real shield waits for OnNitroActive(false) to
    // switch it on.
    if (active && nitroActive) {
        backupShieldOn = true;
        engine::send(&gameObject(), GameEvents::ActivateShieldFx, true);
        return;
    }
    setShield(active);
}

void PlayerDynamics::OnEquipBooster(BoosterType type) {
    if (type == BoosterType::Shield) OnShieldActive(true);
}

void PlayerDynamics::OnNitroActive(bool active) {
    RaceRules* gp = engine::findRole<RaceRules>();
    engine::send(gp ? gp->MainCamera() : cameraRef.get(), GameEvents::OnNitroCameraEvent, active);
    if (active) {
        // Must be noted before setShield(false) below clears shieldOn, or the shield would not
        // return after nitro.
        backupShieldOn = shieldOn;
        if (RaceStats* s = stats.get()) s->ResetScoreMultiplier();
    }
    if (backwashOn) {
        backwashOn = false;
        nitroRatio = 0;
    }
    if (shieldOn) setShield(false);
    nitroActive = active;
    nitroRatio = active ? 1.0f : 0.0f;
    engine::send(&gameObject(), GameEvents::ActivateNitroFx, active);
    if (active) {
        // As a trigger the car passes through traffic instead of hitting it.
        if (engine::Collider* c = PlayerCollider()) c->setIsTrigger(true);
        return;
    }
    // Nitro ends in protection, so the car does not turn solid inside a vehicle it is passing
    // through. nitroActive is already false here, which lets the countdown make the collider solid
    // later.
    setProtection(true);
    if (gp) engine::send(gp->RulesObject(), GameEvents::EndExtendGameplay);
    if (backupShieldOn) {
        backupShieldOn = false;
        setShield(true);
    }
}

void PlayerDynamics::OnBackwashActive(bool active) {
    backwashOn = active;
    // Backwash shares nitroRatio with nitro, so targetSpeed handles both with one threshold.
    nitroRatio = active ? 1.0f : 0.0f;
}

void PlayerDynamics::setProtection(bool on) {
    engine::Collider* c = PlayerCollider();
    if (on) {
        if (c) c->setIsTrigger(true);
        RaceRules* gp = engine::findRole<RaceRules>();
        // Turning protection on again restarts the countdown, with 1 second when there are no
        // rules to ask.
        collisionProtectionTimer = gp ? gp->CollisionProtectionTime() : 1.0f;
        return;
    }
    if (nitroActive) return;  // the trigger stays; nitro's end turns protection on again
    collisionProtectionTimer = -1;
    if (c) c->setIsTrigger(false);
}

void PlayerDynamics::OnCollisionProtectionActivation(bool active) {
    setProtection(active);
}

// ---- end of time ----------------------------------------------------------------------------

void PlayerDynamics::OnCheckpointEnter() {
    isStopping = false;
    forwardAcc = std::fabs(forwardAcc);
}

void PlayerDynamics::OnTimeEnded() {
    // Nitro is ended through its own handler so that the camera, collider and shield are put back
    // as well.
    if (nitroActive) OnNitroActive(false);
    if (backwashOn) {
        backwashOn = false;
        nitroRatio = 0;
    }
    if (RaceStats* s = stats.get()) s->ResetScoreMultiplier();
    // The car keeps rolling from here; fixedUpdate ends the run once its speed has fallen far
    // enough.
    isStopping = true;
    engine::broadcast(levelRoot(), GameEvents::OnNitroEnd);
}

void PlayerDynamics::OnTimeEndedForReal() {
    engine::Log::warning("TIME OVER!!!");
    forwardAcc = std::fabs(forwardAcc);
    isStopping = false;
    if (engine::Rigidbody* body = PlayerRigidbody()) {
        Vector3G v = body->velocity();
        body->setVelocity({v.x, v.y, 0});
        body->setConstraints(RC::FreezeAll);
    }
    // Nothing need listen yet (the sound manager will).
    engine::broadcast(levelRoot(), GameEvents::PlayerIsDead, Delivery::Silent);
    engine::send(&gameObject(), GameEvents::OnDead);
    RaceRules* gp = engine::findRole<RaceRules>();
    engine::send(gp ? gp->MainCamera() : cameraRef.get(), GameEvents::StopShakeCamera);
    // The score is the distance cut to a whole number, while the best distance is converted to car
    // metres before the cut.
    if (gp) gp->SetCurrentRunScore(static_cast<int>(distance));
    if (RaceProfile* profile = RaceProfile::Current()) {
        profile->SetBestMeters(static_cast<int>(distance * GameUtils::ToCarMeters));
    }
    isDead = true;
    if (gp) engine::send(gp->RulesObject(), GameEvents::BackToDefaultCar);
}

void PlayerDynamics::PlayerIsResurrected() {
    isStopping = false;
    isDead = false;
    if (engine::Rigidbody* body = PlayerRigidbody()) {
        // Lifts the full freeze set at the end of the run. Forward speed was zeroed there, so the
        // car has to pick up speed again.
        body->setConstraints(RC::FreezePositionY | RC::FreezeRotation);
    }
}

}  // namespace game
