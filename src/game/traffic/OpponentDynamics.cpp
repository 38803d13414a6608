/*
 * Drives one road vehicle, traffic or police, and also moves objects tagged as bonus. The current
 * lane is the steering target: lane changes and side contacts set a new lane, and PhysicsStep then
 * pushes the body towards that lane's x while holding its forward speed. Lane changes, dodges and
 * knocks lower or raise sideAcc for a while, and it is restored from backupSideAcc, which awake
 * saves first. Vehicles are reused, so OnReset has to bring back speed, direction, timers and
 * indicators at each placing. Contacts are sorted into side and front or rear ones, which decide
 * on pushes, coins and effects.
 */
#include "game/traffic/OpponentDynamics.h"

#include <algorithm>
#include <cmath>

#include "engine/app/RoleRef.h"
#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/base/links/RaceCar.h"
#include "game/base/links/RaceCoins.h"
#include "game/base/links/RaceEffects.h"
#include "game/base/links/RaceMissions.h"
#include "game/base/links/RacePools.h"
#include "game/base/links/RaceRules.h"
#include "game/base/links/RaceSounds.h"
#include "game/base/links/RaceWorld.h"
#include "game/pickups/BonusActivity.h"
#include "game/police/SeekPlayerActivity.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/LevelRoot.h"
#include "game/traffic/SpawnManager.h"
#include "math/GameUtils.h"
#include "math/QuaternionG.h"

namespace game {

using engine::Delivery;
using Tessel::QuaternionG;
using Tessel::Vector3G;

// Shared by all vehicles: the time at which the player's side contact came within 2 seconds of the
// same vehicle's previous recorded one. It is -1 until that has happened.
float OpponentDynamics::lateralCollisionTime = -1;

namespace {
// Speed settings are multiplied by this before they are compared with a body's velocity or written
// to it.
constexpr float kKmhToUnits = Tessel::GameUtils::ToMetersPerSecs;
// Closer to the lane's x than this counts as having arrived.
constexpr float kOnLane = 0.5f;
constexpr float kChangeLaneSideAcc = 80;  // a gentler move than the lane hold
constexpr float kBackHitSideAcc = 20;
constexpr float kBackHitTime = 1.5f;
constexpr float kSidePush = 4000;
constexpr float kBackPush = 2500;
constexpr float kFxInterval = 0.5f;
constexpr int kFarRightLane = 5;  // the walks use it whatever the world's lane count
constexpr float kRayLift = 1;
constexpr float kRayAhead = 6;
constexpr float kRayLength = 50;
constexpr float kIndicatorScale = 0.5f;
const engine::Color kIndicatorColour{1, 0.92f, 0.016f, 1};
// The body slides in the x-z plane and contacts cannot tip or spin it; its heading is set in
// PhysicsStep.
const uint32_t kDrivingConstraints =
    engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation;

bool atOuterLane(int lane) {
    return lane == 0 || lane == kFarRightLane;
}

void showIndicator(engine::GameObject* arrow, bool on) {
    if (arrow) arrow->setActive(on);
}

void prepareIndicator(engine::GameObject* arrow) {
    if (!arrow) return;
    arrow->transform().setLocalScale(Vector3G::one * kIndicatorScale);
    if (auto* r = arrow->getComponentInChildren<engine::MeshRenderer>(true)) {
        r->color = kIndicatorColour;
    }
}
}  // namespace

void OpponentDynamics::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnReset, &OpponentDynamics::OnReset);
    t.on(GameEvents::OnResetVehicle, &OpponentDynamics::OnResetVehicle);
    t.on(GameEvents::OnStartGame, &OpponentDynamics::OnStartGame);
    t.on(GameEvents::OnChangeLaneDipper, &OpponentDynamics::OnChangeLaneDipper);
    t.on(GameEvents::OnChangeLanePolice, &OpponentDynamics::OnChangeLanePolice);
    t.on(GameEvents::ChangeLaneForRoadWorks, &OpponentDynamics::ChangeLaneForRoadWorks);
    t.on(GameEvents::OnPauseChangeLaneUpdate, &OpponentDynamics::OnPauseChangeLaneUpdate);
    t.on(GameEvents::OnLateralcollision, &OpponentDynamics::OnLateralcollision);
    t.on(GameEvents::OnPlayerWithShieldCollison, &OpponentDynamics::OnPlayerWithShieldCollison);
    t.on(GameEvents::OnOpponentDestroyed, &OpponentDynamics::OnOpponentDestroyed);
    t.on(GameEvents::OnDead, &OpponentDynamics::OnDead);
}

// ---- lifecycle ------------------------------------------------------------------------------

void OpponentDynamics::awake() {
    spawnManager = engine::findRole<SpawnManager>();
    rb = gameObject().getComponent<engine::Rigidbody>();
    // OnStartGame puts the vehicle back here, so it has to be read before anything moves the
    // object.
    startPosition = transform().position();
    // Saved before any lane change or contact can overwrite sideAcc; taken later, a temporary
    // value could become the permanent one.
    backupSideAcc = sideAcc;
    currentMaxSpeed = maxSpeed;
    // Added to whatever mask was configured. CheckLaneByIndex casts against the inverse of it, so
    // objects on these layers do not block a lane.
    ignoreLayers |=
        engine().physics().layers().GetMask({"Ignore Raycast", "Blocks", "Bonus", "Player"});
    // For Traffic5 both arrows stay null. It still changes lanes, without indicators, and the
    // arrow helpers therefore have to accept null.
    if (vehicleId != OpponentId::Traffic5) {
        arrowLeft = Arrowleft;
        arrowRight = ArrowRight;
    }
    created = true;
}

void OpponentDynamics::onEnable() {
    // Looked up again in case the spawner could not be found in awake. Together with onDisable
    // this keeps the spawner's list to enabled vehicles, so a pooled one leaves it when switched
    // off.
    if (!spawnManager) spawnManager = engine::findRole<SpawnManager>();
    if (SpawnManager* s = spawnManager.get()) s->opponentsList.Add(this);
}

void OpponentDynamics::onDisable() {
    if (SpawnManager* s = spawnManager.get()) s->opponentsList.Remove(this);
}

void OpponentDynamics::start() {
    playerData = gameObject().getComponent<EndlessPlayer>();
    OnReset();
}

// ---- properties -----------------------------------------------------------------------------

void OpponentDynamics::SetCurrentLane(int lane) {
    // In a world of 4 lanes, 6 becomes 3 and -1 becomes 0. When the lane count is unknown, just
    // the lower bound is applied.
    const int n = laneCount();
    _currentLane = n > 0 ? std::clamp(lane, 0, n - 1) : std::max(lane, 0);
}

// Signed along z: positive when the player is still behind, negative once it has passed. Without a
// player it is the largest float, which keeps the distance test in ChangeLaneUpdate from passing.
float OpponentDynamics::CurrentDistanceFromFromPlayer() {
    if (!playerRef) playerRef = engine().findWithTag("Player");
    const engine::GameObject* p = playerRef.get();
    if (!p) return std::numeric_limits<float>::max();
    return transform().position().z - p->transform().position().z;
}

engine::Rigidbody* OpponentDynamics::OpponentRigidbody() const {
    return rb.get();
}

// With no world, or a lane outside its table, the vehicle's own x is returned; PhysicsStep then
// sees next to no offset and does not steer.
float OpponentDynamics::laneX(int lane) const {
    if (RaceWorld* world = engine::findRole<RaceWorld>()) {
        const std::vector<float>& lanes = world->Lanes();
        if (lane >= 0 && lane < static_cast<int>(lanes.size()))
            return lanes[lane] * SpawnManager::kLaneScale;
    }
    return transform().position().x;
}

int OpponentDynamics::laneCount() const {
    RaceWorld* world = engine::findRole<RaceWorld>();
    return world ? world->CurrentWorldInfo().laneCount : 0;
}

float OpponentDynamics::now() const {
    TimeManager* tm = TimeManager::Existing();
    return tm ? tm->MasterSource().TotalTime() : 0.0f;
}

bool OpponentDynamics::laneIsFree(int index) const {
    const SpawnManager* s = spawnManager.get();
    // Without a spawner a lane counts as free, which leaves the ray in CheckLaneByIndex to decide.
    return !s || s->LaneIsFree(index);
}

// ---- reset ----------------------------------------------------------------------------------

void OpponentDynamics::OnReset() {
    RaceWorld* world = engine::findRole<RaceWorld>();
    // Set, not multiplied: a pooled vehicle is reset every time it is placed.
    if (world) transform().setLocalScale(Vector3G::one * world->CurrScaleValue());
    // Assumes the normal direction, then turns the vehicle round if its lane is an oncoming one.
    // Police skip this, and their speed stays as SetupPoliceParameters left it.
    forwardDirectionOnLane = 1;
    if (!IsPoliceCar()) {
        RaceRules* rules = engine::findRole<RaceRules>();
        if (rules && rules->IsInWrongDirection(CurrentLane())) {
            currentMaxSpeed = maxSpeedBackwards;
            forwardDirectionOnLane = -1;
        } else {
            currentMaxSpeed = maxSpeed;
        }
    }
    isDead = exploded = wandering = false;
    // Remembered so that OnLateralcollision can tell whether the lane has changed since this
    // reset.
    prevLane = CurrentLane();

    const float dt = engine().time().fixedDeltaTime();
    Vector3G p = transform().position();
    p.x = laneX(CurrentLane());
    p.z += currentMaxSpeed * kKmhToUnits * dt;
    if (engine::Rigidbody* body = rb.get()) {
        body->setPosition(p);
        body->setVelocity(
            {0, 0, currentMaxSpeed * static_cast<float>(forwardDirectionOnLane) * kKmhToUnits});
        body->setUseGravity(false);
    } else {
        transform().setPosition(p);
    }
    // Here -1 means no contact yet and no timer running; the contact code compares with exactly
    // this value.
    lastCollisionTime = backCollisionTime = -1;
    if (auto* box = gameObject().getComponent<engine::Collider>()) {
        box->setEnabled(true);
        box->setIsTrigger(false);
    }
    minPlayerDistance = std::numeric_limits<float>::max();

    // The order matters: ResetChangeLane leaves canChangeLane on, so it is switched off
    // afterwards, and armSpontaneousChange may then switch it on again for a few vehicles.
    ResetChangeLane();
    laneAlreadyChanged = true;
    canChangeLane = false;
    armSpontaneousChange(world);

    if (engine::Rigidbody* body = rb.get()) body->setConstraints(kDrivingConstraints);
    engine::broadcast(&gameObject(), GameEvents::ActivateShadow, true, Delivery::Silent);
    SetupLights();
}

void OpponentDynamics::armSpontaneousChange(RaceWorld* world) {
    engine::Random& random = engine().random();
    const int r = random.range(0, 100);
    // Draws below 81 end here, so roughly one reset in five goes on to arm a change. Police and
    // roads that are not one-way are excluded.
    if (r < 81 || IsPoliceCar()) return;
    if (!world || world->CurrentWorldInfo().trafficDirection != TrafficDirection::OneWay) return;
    // The player has to come closer than this before the change begins in ChangeLaneUpdate.
    changeLaneDistance = random.range(minChangeLaneDistance, maxChangeLaneDistance);
    laneAlreadyChanged = false;
    changeLaneArrowTimer = arrowChangeLaneTime;
    blinkArrowTimer = blinkArrowTime;
    canChangeLane = true;
}

// Drops any planned change and hides the arrows, but leaves canChangeLane on. Callers that want no
// change have to clear that flag after this call, not before it.
void OpponentDynamics::ResetChangeLane() {
    laneChoosen = false;
    canChangeLane = true;
    finalTargetLane = -1;
    showIndicator(arrowLeft.get(), false);
    showIndicator(arrowRight.get(), false);
    beginArrowBlink = false;
    blinkArrowTimer = -1;
    prepareIndicator(arrowLeft.get());
    prepareIndicator(arrowRight.get());
}

// Runs when changeLaneTime is used up: the blinking stops and the normal lane hold replaces the
// gentler acceleration of the move.
void OpponentDynamics::EndChangeLane() {
    beginArrowBlink = false;
    beginMovement = false;
    sideAcc = backupSideAcc;
    showIndicator(arrowLeft.get(), false);
    showIndicator(arrowRight.get(), false);
}

void OpponentDynamics::OnResetVehicle() {
    if (IsPoliceCar()) engine::send(&gameObject(), GameEvents::ResetBadAss, Delivery::Silent);
    // OnStartGame comes second on purpose of order: its start position and zero velocity replace
    // the lane position and driving speed OnReset has just set, while the cleared flags and chosen
    // top speed remain.
    OnReset();
    OnStartGame();
}

void OpponentDynamics::OnStartGame() {
    if (engine::Rigidbody* body = rb.get()) {
        body->setPosition(startPosition);
        body->setRotation(QuaternionG::identity);
        body->setVelocity(Vector3G::zero);
        body->setConstraints(kDrivingConstraints);
    } else {
        transform().setPosition(startPosition);
        transform().setRotation(QuaternionG::identity);
    }
    lastCollisionTime = backCollisionTime = -1;
}

void OpponentDynamics::SetupPoliceParameters(float acc, float maxspeed) {
    forwardAcc = acc;
    maxSpeed = maxspeed;
    // Set directly, because OnReset does not refresh currentMaxSpeed for police.
    currentMaxSpeed = maxspeed;
}

void OpponentDynamics::OnActivateLights(bool active) {
    for (const engine::Ref<engine::GameObject>& light : tunnelLights) {
        if (engine::GameObject* l = light.get()) l->setActive(active);
    }
}

void OpponentDynamics::SetupLights() {
    OnActivateLights(false);
}

// ---- physics step ---------------------------------------------------------------------------

void OpponentDynamics::PhysicsStep() {
    // An exploded or wandering vehicle is no longer steered, so whatever velocity it has is left
    // to the physics.
    if (exploded || wandering) return;
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    const float dt = engine().time().fixedDeltaTime();
    const Vector3G pos = body->position();
    // Positive when the lane lies to the right of the body.
    const float d = laneX(CurrentLane()) - pos.x;
    if (std::fabs(d) < kOnLane) {
        // The two flags clear on different steps: the first step on the lane ends isChangingLane,
        // and a later one, still on the lane, clears isChangingLaneCollision. Until then
        // sideContact does not shift the vehicle again.
        if (isChangingLane) {
            isChangingLane = false;
            if (IsPoliceCar())
                engine::send(&gameObject(), GameEvents::OnChangeLaneEnd, Delivery::Silent);
        } else {
            isChangingLaneCollision = false;
        }
    }
    if (!playerRef) {
        playerRef = engine().findWithTag("Player");
        if (const engine::GameObject* p = playerRef.get()) {
            minPlayerDistance = std::min(minPlayerDistance, pos.z - p->transform().position().z);
        }
    }

    const bool bonus = gameObject().compareTag("Bonus");
    Vector3G v = body->velocity();
    const RaceRules* rules = engine::findRole<RaceRules>();
    // While the magnet is active the velocity of a bonus is left alone here, so the lane hold does
    // not pull against it.
    if (!(bonus && rules && rules->IsMagnetActive())) {
        float dvx = 0;
        // Far from the lane sideAcc applies; nearer in, sideAcc2 does, provided laneDelta2 is the
        // smaller limit. With limits 1 and 0.2, an offset of 0.5 uses sideAcc2 and an offset of
        // 0.1 gives no push.
        if (d > laneDelta) {
            dvx = dt * sideAcc;
        } else if (d < -laneDelta) {
            dvx = -dt * sideAcc;
        } else if (d > laneDelta2) {
            dvx = dt * sideAcc2;
        } else if (d < -laneDelta2) {
            dvx = -dt * sideAcc2;
        }
        // Damping in proportion to side speed, which also caps it at sideAcc / grip: an
        // acceleration of 80 with a grip of 10 levels off at 8 units per second. It acts inside
        // the dead zone too and stops the drift there.
        dvx -= dt * v.x * grip;
        const float dir = static_cast<float>(forwardDirectionOnLane);
        // Pushes forward until the speed limit is passed and then adds nothing; there is no
        // braking here. The absolute value makes the limit work for oncoming vehicles, whose v.z
        // is negative.
        const float dvz =
            std::fabs(v.z) <= currentMaxSpeed * kKmhToUnits ? dt * forwardAcc * dir * 10 : 0;
        v += Vector3G{dvx, 0, dvz};
        body->setVelocity(v);
    }
    // The nose turns into the sideways slide in proportion to rotCoeff, and a direction of -1
    // faces an oncoming vehicle towards the other end of the road.
    const Vector3G heading =
        bonus ? Vector3G::up
              : Vector3G{v.x * rotCoeff, 0, static_cast<float>(forwardDirectionOnLane)};
    body->MoveRotation(QuaternionG::lookRotation(heading, Vector3G::up));

    // Counts down the weak steering that frontContact started; the idle value -1 is not touched.
    if (backCollisionTime > 0) {
        backCollisionTime -= dt;
        if (backCollisionTime < 0) sideAcc = backupSideAcc;
    }
    if (changeLaneTime > 0) {
        changeLaneTime -= dt;
        if (changeLaneTime < 0) EndChangeLane();
    }
    // Once the change has been made laneAlreadyChanged stops the planning, but the arrow goes on
    // blinking until EndChangeLane.
    if (canChangeLane) {
        if (!laneAlreadyChanged) ChangeLaneUpdate(dt);
        blinkIndicators(dt);
    }
}

void OpponentDynamics::blinkIndicators(float dt) {
    // A negative timer means switched off, which is how ResetChangeLane leaves it. Otherwise the
    // arrow on the chosen side flips once per blinkArrowTime.
    if (blinkArrowTimer < 0 || !beginArrowBlink) return;
    blinkArrowTimer -= dt;
    if (blinkArrowTimer >= 0) return;
    engine::GameObject* arrow = blinkArrowSide < 0 ? arrowLeft.get() : arrowRight.get();
    if (arrow) arrow->setActive(!arrow->activeSelf());
    blinkArrowTimer = blinkArrowTime;
}

// ---- lane changes ---------------------------------------------------------------------------

void OpponentDynamics::ChangeLaneUpdate(float dt) {
    // Called once per physics step while a change is pending. It waits for the player to come
    // near, or for a forced change, picks a lane once, lets the arrow timer run out and then
    // commits.
    if (!(CurrentDistanceFromFromPlayer() < changeLaneDistance || forceChangeLane)) return;
    // Also ends an attempt that found no lane: the timer stays negative, so nothing is tried again
    // until it is set anew.
    if (changeLaneArrowTimer < 0) return;
    if (!laneChoosen) chooseLane();
    changeLaneArrowTimer -= dt;
    if (changeLaneArrowTimer >= 0) return;  // the indicators blink first
    beginMovement = true;
    if (finalTargetLane < 0) return;

    forceChangeLane = false;
    changeLaneDistance = engine().random().range(minChangeLaneDistance, maxChangeLaneDistance);
    laneAlreadyChanged = true;
    // One second per lane crossed, so going from lane 1 to lane 3 takes 2. It has to be computed
    // before SetCurrentLane, after which the difference would be 0.
    changeLaneTime = static_cast<float>(std::abs(CurrentLane() - finalTargetLane));
    SetCurrentLane(finalTargetLane);
    sideAcc = kChangeLaneSideAcc;
    changeLaneArrowTimer = changeLaneTime;
}

// Tries a random side first, though the outermost lanes force the side that leads inwards. The
// result is the target lane, or -1 when no lane is clear and the change is not forced.
void OpponentDynamics::chooseLane() {
    engine::Random& random = engine().random();
    const int lane = CurrentLane();
    bool right = random.range(0, 100) > 50;
    if (lane == 0) right = true;
    if (lane == kFarRightLane) right = false;
    int target = -1;
    CheckLaneBySide(right, target);
    const bool otherSideAtEdge = right ? lane == 0 : lane == kFarRightLane;
    if (target < 0 && !otherSideAtEdge) CheckLaneBySide(!right, target);
    finalTargetLane = target;

    // Set before the broadcast, because OnPauseChangeLaneUpdate spares vehicles that have already
    // chosen; this one would otherwise cancel its own change if the message reaches it.
    laneChoosen = true;
    // A forced change does not stop the others, so several vehicles can leave a closed lane at the
    // same time.
    if (!forceChangeLane) {
        // One vehicle changes lanes at a time: the others drop theirs.
        LevelRoot* root = LevelRoot::Existing();
        engine::broadcast(root ? &root->gameObject() : nullptr, GameEvents::OnPauseChangeLaneUpdate,
                          Delivery::Silent);
    }
    // A forced vehicle has to leave even if no lane was found clear, so it takes a neighbouring
    // lane unchecked. From lane 0, a step left would give -1 and is turned into lane 1.
    if (finalTargetLane < 0 && forceChangeLane) {
        const float r = std::fmod(random.value() * 100000.0f, 100.0f);
        int forced = r > 50 ? lane - 1 : lane + 1;
        if (forced < 0) forced = 1;
        const int n = laneCount();
        if (forced > n) forced = n - 1;
        finalTargetLane = forced;
    }
    if (finalTargetLane >= 0) {
        blinkArrowSide = finalTargetLane >= lane ? 1 : -1;
        blinkArrowTimer = blinkArrowTime;
        beginArrowBlink = true;
    }
}

// Walks outwards lane by lane and keeps the farthest one reached before the first blocked lane.
// From lane 1 to the right with a reach of 3, a busy lane 4 gives target 3, and a busy lane 2
// leaves -1, since the vehicle would have to cross it.
void OpponentDynamics::CheckLaneBySide(bool rightLane, int& target) {
    target = -1;
    const int reach = engine().random().range(1, 5);
    const int lane = CurrentLane();
    const int step = rightLane ? 1 : -1;
    const int last = rightLane ? std::min(lane + reach, kFarRightLane) : std::max(lane - reach, 0);
    for (int i = lane + step; rightLane ? i <= last : i >= last; i += step) {
        if (!laneIsFree(i) || !CheckLaneByIndex(i)) break;
        target = i;
    }
}

bool OpponentDynamics::CheckLaneByIndex(int index) {
    const Vector3G origin = transform().position() + Vector3G{0, kRayLift, 0} +
                            Vector3G{static_cast<float>(index - CurrentLane()), 0, 0};
    // The point ahead is the direction, as the lane check has always cast it.
    const Vector3G direction = origin + Vector3G{0, 0, kRayAhead};
    // Clear means that the ray meets nothing outside ignoreLayers.
    return !engine().physics().Raycast(origin, direction, kRayLength, ~ignoreLayers);
}

// Moves one step to the wanted side, or to the other side if that lane is taken: from lane 3 with
// side 1 it tries 4, then 2. If both are taken the lane stays the same. Lane 0 goes to lane 1
// without asking whether it is free.
void OpponentDynamics::giveWay(int side, bool log) {
    if (log) engine::Log::warning("Changing Lane Dipper");
    isChangingLane = true;
    const int lane = CurrentLane();
    if (lane == 0) {
        SetCurrentLane(1);
        return;
    }
    if (laneIsFree(lane + side)) {
        SetCurrentLane(lane + side);
    } else if (laneIsFree(lane - side)) {
        SetCurrentLane(lane - side);
    }
}

void OpponentDynamics::OnChangeLaneDipper() {
    giveWay(engine().random().range(0, 100) > 50 ? 1 : -1, true);
}

void OpponentDynamics::OnChangeLanePolice(int deltaLane) {
    // A nonzero delta is used as it is, so 2 asks for a lane two places over; 0 leaves the side to
    // chance.
    const int side = deltaLane != 0 ? deltaLane : (engine().random().range(0, 100) > 50 ? 1 : -1);
    giveWay(side, false);
}

void OpponentDynamics::ActiveSuperDipper(int pCurrLane) {
    engine::Log::info("Super Dipper");
    isChangingLane = true;
    const int n = laneCount();
    int target;
    if (CurrentLane() < n / 2) {
        target = pCurrLane == 0 ? 1 : 0;
    } else {
        target = pCurrLane == n - 1 ? n - 2 : n;
    }
    if (laneIsFree(target)) SetCurrentLane(target);
}

void OpponentDynamics::ChangeLaneForRoadWorks() {
    // The forced flag bypasses the distance test in ChangeLaneUpdate and the pause message in
    // chooseLane. Clearing laneChoosen discards an earlier choice, which may have been made for
    // another reason.
    forceChangeLane = canChangeLane = true;
    laneAlreadyChanged = laneChoosen = false;
    // A random wait shorter than arrowChangeLaneTime, so vehicles in the same lane tend not to
    // move over together. With a time of 3 and a draw of 0.5, 50000 modulo 3 gives 2 seconds.
    changeLaneArrowTimer = std::fmod(engine().random().value() * 100000.0f, arrowChangeLaneTime);
}

void OpponentDynamics::OnPauseChangeLaneUpdate() {
    // A vehicle that has picked its lane keeps its change; the others drop theirs and stay put
    // until they are armed again.
    if (laneChoosen) return;
    ResetChangeLane();
    canChangeLane = false;
}

void OpponentDynamics::OnLateralcollision() {
    if (IsPoliceCar()) {
        // Returns to the lane held at the last reset.
        SetCurrentLane(prevLane);
        // Back off before seeking the player's lane again.
        if (auto* seek = gameObject().getComponent<SeekPlayerActivity>())
            seek->SetDeactivateTime(1);
        return;
    }
    const int lane = CurrentLane();
    // A vehicle still in its reset lane steps aside: lanes 0 and 1 go right, higher ones go left,
    // so the result stays on the road. One that has moved since goes back to its reset lane.
    if (lane == prevLane) {
        SetCurrentLane(lane + (lane < 2 ? 1 : -1));
    } else {
        SetCurrentLane(prevLane);
    }
}

void OpponentDynamics::OnOpponentDestroyed() {
    if (!playerRef) playerRef = engine().findWithTag("Player");
}

void OpponentDynamics::OnDead() {
    isDead = true;
}

// ---- contacts -------------------------------------------------------------------------------

void OpponentDynamics::payCoins() {
    if (RaceCoins* coins = engine::findRole<RaceCoins>()) {
        coins->OnCoinsForCollision(transform().position(), coinsForCrashNormal, false);
    }
}

void OpponentDynamics::onCollisionEnter(const engine::Collision& collision) {
    if (exploded) return;
    engine::GameObject* other = collision.gameObject;
    if (!other) return;
    const Vector3G n = collision.contact.normal;
    // For a unit normal, 0.9 means within about 26 degrees of straight sideways; anything else is
    // treated as a front or rear contact.
    const bool side = std::fabs(n.x) >= 0.9f;
    const float t = now();
    const OpponentDynamics* otherVehicle = other->getComponent<OpponentDynamics>();
    const bool otherPolice = otherVehicle && otherVehicle->IsPoliceCar();
    // The police car is told to back off, and this vehicle takes no further part in the contact.
    if (side && otherPolice) {
        engine::send(other, GameEvents::OnLateralcollision, Delivery::Silent);
        return;
    }
    if (wandering || other->name().find("mine") != std::string::npos) return;
    const bool isPlayer = other->compareTag("Player");
    // After a recorded contact, further ones with objects other than the player are ignored until
    // lastCollisionTime is back at -1. The player's contacts still come through.
    if (!isPlayer && lastCollisionTime != -1) return;
    const int lane = CurrentLane();
    if (t - lastLateralCollisionTime < 0.1f && backCollisionTime > 0 && atOuterLane(lane)) return;
    if (isPlayer) {
        if (RaceMissions* m = engine::findRole<RaceMissions>()) {
            m->RegisterMissionEvent(side ? MissionType::MoveAwayTraffic
                                         : MissionType::BumpOnTraffic);
        }
    }
    if (otherPolice && !IsPoliceCar()) return;
    const bool bothPolice = otherPolice;

    // The timer starts at 1.5 after a front or rear contact, so side contacts are ignored for the
    // first 0.2 seconds, while the vehicle is being thrown aside. A new front or rear contact has
    // to wait until the timer is below zero.
    if (side && !IsPoliceCar() && backCollisionTime < 1.3f) {
        sideContact(n, isPlayer, bothPolice, t);
    } else if (!side && !IsPoliceCar() && backCollisionTime < 0) {
        frontContact(isPlayer);
    }
    contactEffects(collision, side, t);
}

// On an outer lane the vehicle is not shifted and coins are paid instead. Elsewhere it is knocked
// one lane over, in the direction of the contact normal.
void OpponentDynamics::sideContact(const Vector3G& n, bool isPlayer, bool bothPolice, float t) {
    // Ends the weak steering of an earlier front or rear contact, so the full sideAcc is there to
    // hold or reach the lane.
    backCollisionTime = -1;
    lastCollisionTime = t;
    sideAcc = backupSideAcc;
    const int lane = CurrentLane();
    if (bothPolice || atOuterLane(lane)) {
        if (!(isChangingLaneCollision && atOuterLane(lane))) payCoins();
        return;
    }
    if (isChangingLaneCollision) return;
    // Read before the new time is stored; otherwise the interval tested at the end would be 0 for
    // each contact.
    const float previous = lastLateralCollisionTime;
    lastLateralCollisionTime = t;
    // Opens the vehicle to contacts with other objects again, since it is about to slide into a
    // neighbouring lane.
    lastCollisionTime = -1;
    const float push = n.x > 0 ? 1.0f : -1.0f;
    if (engine::Rigidbody* body = rb.get()) {
        body->addForce({push * kSidePush, 0, 0}, engine::ForceMode::Impulse);
    }
    isChangingLaneCollision = true;
    // Impulse and lane have to agree in direction, or PhysicsStep would steer against the push: a
    // normal with x = 1 in lane 2 pushes right and makes lane 3 the target.
    SetCurrentLane(lane + (n.x > 0 ? 1 : -1));
    // Contacts at 10.0 and 11.5 seconds qualify, and 11.5 is stored; at 10.0 and 12.5 they are too
    // far apart.
    if (isPlayer && previous >= 0 && t - previous <= 2) lateralCollisionTime = t;
}

void OpponentDynamics::frontContact(bool isPlayer) {
    RaceRules* rules = engine::findRole<RaceRules>();
    engine::Rigidbody* body = rb.get();
    // In an oncoming lane the player's hit stops the vehicle dead and pays coins, with no sideways
    // knock.
    if (isPlayer && rules && rules->IsInWrongDirection(CurrentLane())) {
        payCoins();
        if (body) body->setVelocity(Vector3G::zero);
        return;
    }
    // The lane is kept, so after the random push to one side the weakened steering brings the
    // vehicle back slowly, swerving, until PhysicsStep restores sideAcc.
    backCollisionTime = kBackHitTime;
    sideAcc = kBackHitSideAcc;
    const float push = engine().random().range(0, 100) > 50 ? -kBackPush : kBackPush;
    if (body) body->addForce({push, 0, 0}, engine::ForceMode::Impulse);
}

void OpponentDynamics::contactEffects(const engine::Collision& collision, bool side, float t) {
    const Vector3G own = transform().position();
    Vector3G offset = Vector3G::zero;
    const auto* box = gameObject().getComponent<engine::BoxCollider>();
    const Vector3G size = box ? box->size() : Vector3G::zero;
    // The effect goes to the side that was hit: a normal pointing left means the other object is
    // on the right, and a width of 2 gives an offset of +1. A contact behind the centre puts it at
    // the rear.
    if (side) {
        offset.x = size.x * 0.5f * (collision.contact.normal.x < 0 ? 1.0f : -1.0f);
    } else if (collision.contact.point.z < own.z) {
        offset.z = -size.z * 0.6f;
    }
    // A zero offset means a contact at the front, or no box to measure, and shows nothing. The
    // interval keeps a scraping contact from using up effects with each new touch.
    if (t - lastFxCollisionTime <= kFxInterval || offset == Vector3G::zero || exploded) return;
    lastFxCollisionTime = t;
    if (RacePools* pools = engine::findRole<RacePools>()) {
        pools->RequestEffectInPoint(collision.contact.point, Vector3G::zero, ObjectType::Sparks);
    }
    RaceEffects* fx = engine::findRole<RaceEffects>();
    if (fx) fx->RequestEffect(gameObject(), offset, ObjectType::Explosion, true);
    if (RaceSounds* sounds = engine::findRole<RaceSounds>()) {
        sounds->PlayFxSoundInPosition(own, ObjectType::Explosion);
    }
    if (fx && !IsPoliceCar())
        fx->RequestEffect(gameObject(), Vector3G::zero, ObjectType::Smoke, true);
}

void OpponentDynamics::onTriggerEnter(engine::Collider& other) {
    playerPassesThrough(other);
}

// Shared by the trigger and the shield message. Coins are paid on each call, but the knock happens
// just once until lastCollisionTime is cleared.
void OpponentDynamics::playerPassesThrough(engine::Collider& other) {
    if (gameObject().getComponent<BonusActivity>()) return;
    engine::GameObject& car = other.gameObject();
    if (!car.compareTag("Player")) return;
    payCoins();
    if (lastCollisionTime != -1) return;
    lastCollisionTime = now();
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    const float dx = transform().position().x - car.transform().position().x;
    const float sign = dx >= 0 ? 1.0f : -1.0f;  // straight ahead counts as to the right
    const engine::Rigidbody* carBody = other.attachedRigidbody();
    const float carVz = carBody ? carBody->velocity().z : 0.0f;
    // Throws the vehicle away from the car's side at 12 to 25 units per second, and forward at
    // slightly less than the car's speed: 50 becomes 47. A car without a body counts as standing
    // still.
    body->setVelocity({sign * engine().random().range(12.0f, 25.0f), 0, carVz * 0.94f});
}

void OpponentDynamics::onTriggerExit(engine::Collider& other) {
    engine::GameObject& car = other.gameObject();
    if (!car.compareTag("Player")) return;
    // The shield is used up when the car has left the vehicle's trigger, not on entry, so it lasts
    // for the whole passage.
    const RaceCar* c = car.getComponent<RaceCar>();
    if (c && c->IsShieldOn()) engine::send(&car, GameEvents::OnShieldActive, false);
}

void OpponentDynamics::OnPlayerWithShieldCollison(engine::Collider* playerCollider) {
    if (!playerCollider) return;
    playerPassesThrough(*playerCollider);
    // Here the shield is switched off right after the knock, without waiting for a trigger exit.
    engine::send(&playerCollider->gameObject(), GameEvents::OnShieldActive, false);
}

}  // namespace game
