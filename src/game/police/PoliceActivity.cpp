/*
 * Runs the chase as a state machine stepped in fixedUpdate from the gap to the player car along z,
 * positive when the police car is ahead. The state and that gap decide the acceleration and speed
 * targets passed to OpponentDynamics and the drag set on the rigid body. Approaching leads to
 * KeepDistance through ActivatePolice, or to WaitingMyTurn; GoAway and CanBeDestroyed end the
 * chase. Obstacle avoidance runs beside this and only sends a request for a lane step, then waits
 * for OnChangeLaneEnd. Initialize saves the body's own tuning before replacing it, and ResetBadAss
 * gives it back.
 */
#include "game/police/PoliceActivity.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/RoleRef.h"
#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/links/RaceRules.h"
#include "game/base/links/RaceWorld.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/SpawnManager.h"
#include "game/vehicles/PlayerDynamics.h"
#include "math/GameUtils.h"

namespace game {

using engine::Delivery;
using Tessel::Vector3G;

namespace {
// Velocities are divided by this to get km/h, the unit of the speed targets.
constexpr float kMs = Tessel::GameUtils::ToMetersPerSecs;
constexpr float kFastKmh = 250;
constexpr float kLookFast = 15, kLookSlow = 4, kLookOncoming = 100;
constexpr float kRayAhead = 3.4f, kRayLift = 1;
constexpr float kSideOffset = 3.33f, kSideRay = 20;
constexpr float kArriveMargin = 20;  // a car from behind has arrived this much short of kd
// Signed gaps to the player: below zero the police car is behind. GoAway already ends at 200
// ahead, the general check in fixedUpdate at 250.
constexpr float kBehindLimit = -30, kAheadLimit = 250, kGoneAhead = 200;
constexpr float kDragFar = 0.3f, kDragNear = 0.1f;
constexpr float kSideContact = 0.9f;
constexpr int kDefaultTopLane = 3;  // without a world to ask

const char* nameOf(EnemyState s) {
    switch (s) {
        case EnemyState::Approaching:
            return "Approaching";
        case EnemyState::KeepDistance:
            return "KeepDistance";
        case EnemyState::GoAway:
            return "GoAway";
        case EnemyState::CanBeDestroyed:
            return "CanBeDestroyed";
        case EnemyState::WaitingMyTurn:
            return "WaitingMyTurn";
    }
    return "?";
}
}  // namespace

void PoliceActivity::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::Initialize, &PoliceActivity::Initialize);
    t.on(GameEvents::InitializeDistance, &PoliceActivity::InitializeDistance);
    t.on(GameEvents::DectivatePolice, &PoliceActivity::DectivatePolice);
    t.on(GameEvents::ResetBadAss, &PoliceActivity::ResetBadAss);
    t.on(GameEvents::OnChangeLaneEnd, &PoliceActivity::OnChangeLaneEnd);
    t.on(GameEvents::ActivatePolice, &PoliceActivity::OnActivatePolice);
}

// ---- set-up ---------------------------------------------------------------------------------

void PoliceActivity::awake() {
    rb = gameObject().getComponent<engine::Rigidbody>();
    // The rays are cast with the inverse of this mask, so the layers named here are never seen as
    // obstacles; the player car is among them.
    ignoreLayers |=
        engine().physics().layers().GetMask({"Ignore Raycast", "Blocks", "Bonus", "Player"});
    opponentK = gameObject().getComponent<OpponentDynamics>();
    state = EnemyState::Approaching;
    // Needs opponentK, fetched above: without it Initialize returns before it saves the tuning or
    // sets any targets.
    Initialize(false);
}

void PoliceActivity::start() {
    if (engine::GameObject* s = shadow.get()) s->setActive(true);
    isNowSuperable = false;
}

void PoliceActivity::Initialize(bool /*updateGameplay*/) {
    findPlayer();
    state = EnemyState::Approaching;
    isNowSuperable = false;
    OpponentDynamics* body = opponentK.get();
    if (!body) return;
    // Only the body's own tuning is saved: placed again before a reset, the car would save the
    // chase values it was given on creation and never get its own back.
    if (backupCount == 0) {
        badAssBackupValues = {body->forwardAcc, body->maxSpeed};
        backupCount = 2;
    }
    // From behind, the high target lets the car catch up; from the front, the lower one lets the
    // player close in.
    if (enterStyle == EnterStyle::FromBehind) {
        setup(15, 380);
    } else {
        setup(5, 140);
    }
}

// Keeps the cached car only while it is active, so a swapped player car is looked up again by tag.
// Returns null when there is none, which callers must check.
PlayerDynamics* PoliceActivity::findPlayer() {
    PlayerDynamics* p = playerKin.get();
    if (p && p->gameObject().activeInHierarchy()) return p;
    engine::GameObject* o = engine().findWithTag("Player");
    playerKin = o ? o->getComponent<PlayerDynamics>() : nullptr;
    return playerKin.get();
}

Vector3G PoliceActivity::ownPosition() const {
    // The body holds the latest teleport; the transform catches up at the next step.
    const engine::Rigidbody* body = rb.get();
    return body ? body->position() : transform().position();
}

void PoliceActivity::setup(float acc, float kmh) {
    if (OpponentDynamics* body = opponentK.get()) body->SetupPoliceParameters(acc, kmh);
}

void PoliceActivity::setDrag(float drag) {
    if (engine::Rigidbody* body = rb.get()) body->setDrag(drag);
}

// Entering the current state again does nothing, so the log gets one line per transition. The
// resets assign state directly and log nothing.
void PoliceActivity::enterState(EnemyState next) {
    if (state == next) return;
    state = next;
    engine::Log::info("Police ", nameOf(next));
}

// ---- named events ---------------------------------------------------------------------------

void PoliceActivity::DectivatePolice() {
    state = EnemyState::Approaching;
    if (RaceRules* rules = engine::findRole<RaceRules>()) rules->SpawnPoliceCar();
}

// Clearing backupCount lets the next Initialize save the tuning afresh. With nothing saved, the
// body's tuning is left alone.
void PoliceActivity::ResetBadAss() {
    isChangingLane = false;
    if (backupCount >= 2) setup(badAssBackupValues[0], badAssBackupValues[1]);
    backupCount = 0;
    state = EnemyState::Approaching;
}

void PoliceActivity::OnActivatePolice() {
    // The request for a new car is broadcast under the level root: a free car in its pool
    // must not take it.
    if (gameObject().activeInHierarchy()) ActivatePolice();
}

// Starts keeping distance, but only from ahead of the player; level or behind, it changes nothing.
// Called again during KeepDistance, it refills lifeTimer and so prolongs the chase.
void PoliceActivity::ActivatePolice() {
    PlayerDynamics* p = findPlayer();
    if (!p) return;
    const float a = ownPosition().z - p->transform().position().z;
    if (a <= 0) return;
    enterState(EnemyState::KeepDistance);
    setup(p->ForwardAcceleration(), p->CurrentSpeed());
    lifeTimer = lifeTime;
}

// ---- physics step ---------------------------------------------------------------------------

void PoliceActivity::fixedUpdate() {
    PlayerDynamics* p = findPlayer();
    // One request at a time: the flag set by requestLaneStep blocks further avoidance until
    // OnChangeLaneEnd clears it.
    if (!isChangingLane) avoidObstacles();
    // Between two player cars (a car change, the end of a run) there is no one to chase.
    if (!p) return;
    // A car already free to go stays so: pulled back to GoAway it would flip between the two
    // states every step.
    if (p->PlayerIsStopping() && state != EnemyState::GoAway &&
        state != EnemyState::CanBeDestroyed) {
        enterState(EnemyState::GoAway);
        setup(90, 280);
    }
    const float a = ownPosition().z - p->transform().position().z;
    stateStep(*p, a, engine().time().fixedDeltaTime());
    // A car from behind starts outside the limits below. At a gap of -60 it must not be given up
    // while still approaching, so the limits count only once it has been ahead; the flag then
    // holds until Initialize.
    if (enterStyle == EnterStyle::FromBehind && a > 0) isNowSuperable = true;
    if ((enterStyle == EnterStyle::FromFront || isNowSuperable) &&
        (a < kBehindLimit || a > kAheadLimit))
        enterState(EnemyState::CanBeDestroyed);
}

void PoliceActivity::stateStep(PlayerDynamics& p, float a, float dt) {
    const float kd = keepDistance;
    switch (state) {
        case EnemyState::Approaching:
            approach(p, a);
            break;
        case EnemyState::KeepDistance: {
            // More drag beyond the wanted gap lets the player close in, less drag inside it helps
            // the car pull ahead. With keepDistance 50, a gap of 60 gives 0.3 and a gap of 40
            // gives 0.1.
            setDrag(a > kd ? kDragFar : kDragNear);
            const engine::Rigidbody* body = p.PlayerRigidbody();
            const float kmh = body ? body->velocity().z / kMs : 0.0f;
            // The target follows the player's measured speed up to clampSpeedAt: with the default
            // of 200, a player at 230 km/h gains on the police car.
            setup(p.ForwardAcceleration(), std::clamp(kmh, 0.0f, clampSpeedAt));
            lifeTimer -= dt;
            if (lifeTimer < 0) {
                // Replaces the targets set a few lines above in this same step. GoAway sets none
                // of its own, so these last until the car is passed.
                setup(70, 50);
                enterState(EnemyState::GoAway);
            }
            break;
        }
        case EnemyState::GoAway:
            if (a > kGoneAhead || a < kBehindLimit) enterState(EnemyState::CanBeDestroyed);
            break;
        case EnemyState::CanBeDestroyed:
            break;
        case EnemyState::WaitingMyTurn:
            // Holds a wider gap than KeepDistance: with keepDistance 50, the stronger drag starts
            // beyond 75. Nothing in this case ends the wait, and isMyTurn is not read here;
            // OnActivatePolice, a stopping player or the distance limits do.
            setDrag(a > 1.5f * kd ? kDragFar : kDragNear);
            if (a < kd && !p.NitroActive()) {
                setup(20, 380);
            } else {
                // Aims at 80% of the player's speed, so the gap shrinks: 150 gives 120.
                setup(p.ForwardAcceleration(),
                      std::clamp(p.CurrentSpeed() * 0.8f, 0.0f, clampSpeedAt));
            }
            break;
    }
}

void PoliceActivity::approach(PlayerDynamics& p, float a) {
    const float kd = keepDistance;
    // With keepDistance 50, a car from behind has arrived once it is more than 30 ahead, a car
    // from the front once the gap is under 50.
    const bool arrived = enterStyle == EnterStyle::FromBehind ? a > kd - kArriveMargin : a < kd;
    if (arrived) {
        if (enterStyle == EnterStyle::FromBehind && isMyTurn != 0) {
            enterState(EnemyState::WaitingMyTurn);
            setup(p.ForwardAcceleration(), p.CurrentSpeed());
        } else {
            ActivatePolice();
        }
    } else if (p.NitroActive()) {
        // Nitro before arrival calls off the approach. A car then still more than 30 behind
        // becomes CanBeDestroyed on the next GoAway step.
        setup(70, 50);
        enterState(EnemyState::GoAway);
    }
}

// ---- obstacles ------------------------------------------------------------------------------

void PoliceActivity::avoidObstacles() {
    OpponentDynamics* body = opponentK.get();
    if (!body) return;
    const int lane = body->CurrentLane();
    const engine::Rigidbody* own = rb.get();
    const float kmh = own ? own->velocity().z / kMs : 0.0f;
    // The ray grows with speed, and a lane against the traffic overrides both lengths because cars
    // there close in much faster.
    float look = kmh > kFastKmh ? kLookFast : kLookSlow;
    RaceRules* rules = engine::findRole<RaceRules>();
    if (rules && rules->IsInWrongDirection(lane)) look = kLookOncoming;

    const Vector3G o =
        transform().position() + Vector3G{0, 0, kRayAhead} + Vector3G{0, kRayLift, 0};
    const Vector3G e = o + Vector3G{0, 0, look};
    engine::RaycastHit hit;
    if (!engine().physics().Raycast(o, Vector3G::forward, hit, look, ~ignoreLayers)) return;
    // Another police car ahead does not trigger a lane change.
    if (!hit.collider || hit.collider->gameObject().getComponent<PoliceActivity>()) return;

    RaceWorld* world = engine::findRole<RaceWorld>();
    const int topLane = world ? world->CurrentWorldInfo().laneCount - 1 : kDefaultTopLane;
    const int r = engine().random().range(0, 100);
    // The draw picks the side to try first; lane 0 prefers the higher side and the top lane the
    // lower one. The other side is used only if the preferred one is blocked.
    const bool preferLower = (r <= 50 && lane != 0) || lane >= topLane;
    const bool lowerClear = CheckLaneBySide(false, o, e);
    const bool higherClear = CheckLaneBySide(true, o, e);
    if (preferLower) {
        if (lowerClear) {
            requestLaneStep(-1);
        } else if (higherClear) {
            requestLaneStep(1);
        }
    } else if (higherClear) {
        requestLaneStep(1);
    } else if (lowerClear) {
        requestLaneStep(-1);
    }
}

// Returns true when nothing is hit. endPos only gives the direction; the length passed is
// kSideRay, whatever the look distance was.
bool PoliceActivity::CheckLaneBySide(bool isRightLane, const Vector3G& startPos,
                                     const Vector3G& endPos) const {
    const Vector3G side{isRightLane ? kSideOffset : -kSideOffset, 0, 0};
    // Straight down the side lane: the point ahead minus the start is the direction.
    const Vector3G from = startPos + side;
    const Vector3G direction = (endPos + side) - from;
    return !engine().physics().Raycast(from, direction, kSideRay, ~ignoreLayers);
}

void PoliceActivity::requestLaneStep(int step) {
    // Set before sending, so that a receiver ending the change at once would not have its cleared
    // flag overwritten.
    isChangingLane = true;
    engine::send(&gameObject(), GameEvents::OnChangeLanePolice, step, Delivery::Silent);
}

// ---- contacts -------------------------------------------------------------------------------

void PoliceActivity::onCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || !other->compareTag("Player")) return;
    if (SpawnManager* spawner = engine::findRole<SpawnManager>()) ++spawner->policeRams;
    // A normal mostly along x means a hit on the flank: 0.95 sends the event, while 0.5 only
    // counts as a ram.
    if (std::fabs(collision.contact.normal.x) >= kSideContact)
        engine::send(&gameObject(), GameEvents::OnLateralcollision, Delivery::Silent);
}

}  // namespace game
