#include "harness/RaceBot.h"

#include <algorithm>
#include <cmath>

#include "content/TrackBlocks.h"
#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/base/PlayerLanes.h"
#include "game/base/links/RaceWorld.h"
#include "game/pickups/BonusActivity.h"
#include "game/race/GamePlay.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/SpawnManager.h"
#include "game/traffic/SpawnableObjectType.h"
#include "game/vehicles/PlayerDynamics.h"
#include "harness/PlacedBarrier.h"

namespace harness {

namespace {
constexpr float kHalfRoad = content::kRoadWidth / 2;
constexpr float kPickupReach = 100;
constexpr float kPickupHalfWidth = 1.2f;
// Lanes the bot goes aside for a pickup, at most.
constexpr int kPickupDetour = 2;
// Half the car's width plus a margin: a vehicle this close sideways is in the way.
constexpr float kSideMargin = 1.6f;
// Centre to centre, two cars meet nose to tail at about this distance.
constexpr float kContact = 4.5f;
// Closing speeds below this count as this: a car just ahead at the same speed is still in the way.
constexpr float kSlowestClosing = 4;
// Seconds of a vehicle's sideways motion taken into account while it changes lane.
constexpr float kLaneChangeLead = 0.5f;
// The horn reaches this far down the car's lane.
constexpr float kHornReach = 70;
// A vehicle given the horn moves a lane to either side; this far off the car's line at most, it
// is out of the way whichever side it takes.
constexpr float kHornInLine = 0.8f;
// The car's sideways speed while it changes lane (units a second).
constexpr float kLateralSpeed = 9;
// Steps and bounds of the look forward (seconds).
constexpr float kPlanStep = 1.0f / 30;
constexpr float kShortestHorizon = 0.6f;
constexpr float kLongestHorizon = 4;
// Room kept around the car, along the road and across it. Along the road it is a car's gap:
// squeezed in nose to tail, a vehicle that moves across a little is already in the car.
constexpr float kAlongMargin = 2;
constexpr float kAcrossMargin = 0.4f;
// The lanes a car's width away on either side, and how much their room counts.
constexpr int kWayOut = 3;
constexpr float kWayOutWeight = 0.3f;
// The middle lane, the cost per lane away from it, and how far from it the flash still clears
// the car's way (further out it sends the traffic into it).
constexpr int kCentre = RaceBot::kLanes / 2;
constexpr float kCentreCost = 2;
constexpr int kFlashReach = 2;
// Seconds between two signals, as a driver gives the car ahead time to move.
constexpr double kSignalEvery = 0.3;

using Lanes = RaceBot::Lanes;

float laneX(int lane) {
    return kHalfRoad * game::kPlayerLanes[static_cast<size_t>(lane)];
}

// A lane's worth: its room, some of the room beside it (a way out if it closes), less the lanes
// crossed to get there.
float score(const Lanes& room, int lane, int current, const BotLevel& level) {
    const float left = lane >= kWayOut ? room[lane - kWayOut] : 0;
    const float right = lane + kWayOut < RaceBot::kLanes ? room[lane + kWayOut] : 0;
    // The flash sends the traffic to the sides: a driver who uses it keeps to the middle.
    const float offCentre = level.flashRoom > 0 ? static_cast<float>(std::abs(lane - kCentre)) : 0;
    return room[lane] + kWayOutWeight * std::max(left, right) -
           level.crossingCost * static_cast<float>(std::abs(lane - current)) -
           kCentreCost * offCentre;
}

// Seconds ahead the bot thinks: as far as it looks, at the car's speed.
float horizonOf(const RaceBot::RoadView& view, const BotLevel& level) {
    return std::clamp(level.lookAhead / std::max(view.speed, 1.0f), kShortestHorizon,
                      kLongestHorizon);
}

// Units the car drives before it meets a thing `ahead` units in front that it closes on at
// `closing` units a second, from when it acts on what it sees.
float roomTo(float ahead, float closing, float speed, float sight, float reaction) {
    // What is left of it once the hands act.
    const float gap = ahead - kContact - std::max(closing, 0.0f) * reaction;
    if (gap <= 0) return 0;
    return std::min(sight, gap * speed / std::max(closing, kSlowestClosing));
}

// Half the width and half the length of what stands on the road, from its box.
void halvesOf(const engine::GameObject& o, float& halfWidth, float& halfLength) {
    if (const auto* box = o.getComponent<engine::BoxCollider>()) {
        const Tessel::Vector3G scale = o.transform().lossyScale();
        halfWidth = 0.5f * box->size().x * scale.x;
        halfLength = 0.5f * box->size().z * scale.z;
    }
}

float worth(const game::BonusActivity& b) {
    const auto* kind = b.gameObject().getComponent<game::SpawnableObjectType>();
    if (!kind) return 1;
    switch (kind->type) {
        case game::ObjectType::BonusNitro:
        case game::ObjectType::BonusShield:
            return 4;
        case game::ObjectType::BonusMagnet:
        case game::ObjectType::BonusCoinSpecial:
            return 2;
        default:
            return 1;
    }
}
}  // namespace

bool RaceBot::addObstacle(RoadView& view, const Obstacle& o) {
    if (view.obstacleCount >= kMaxObstacles) return false;
    view.obstacles[static_cast<size_t>(view.obstacleCount++)] = o;
    return true;
}

float RaceBot::clearTime(const RoadView& view, int lane, const BotLevel& level, bool signals) {
    const float horizon = horizonOf(view, level);
    const float targetX = laneX(std::clamp(lane, 0, kLanes - 1));
    float met = horizon;
    for (int i = 0; i < view.obstacleCount; ++i) {
        const Obstacle& o = view.obstacles[static_cast<size_t>(i)];
        if (!o.solid) continue;
        // Heading across, it takes up the road from where it is to where it goes; else it is
        // where it is, drifting as it moves.
        const bool heading = signals && o.heading;
        float ox = o.x, halfWidth = o.halfWidth;
        if (heading) {
            const float left = o.leftEdge(), right = o.rightEdge();
            ox = (left + right) / 2;
            halfWidth = (right - left) / 2;
        }
        const float closing = view.speed - o.vz;
        float along = o.halfLength + view.carHalfLength;
        float across = halfWidth + view.carHalfWidth;
        // Within the margins already: only touching counts, or every lane would look the same.
        if (std::fabs(o.ahead) >= along + kAlongMargin ||
            std::fabs(ox - view.carX) >= across + kAcrossMargin) {
            along += kAlongMargin;
            across += kAcrossMargin;
        }
        const float drift = heading ? 0 : o.vx;
        for (float t = 0; t < met; t += kPlanStep) {
            const float dz = o.ahead - closing * t;
            // Left behind; or coming up from behind, where the camera does not look.
            if (dz < -along) break;
            if (dz > along) {
                if (closing <= 0) break;  // keeps ahead
                continue;
            }
            const float moving = std::max(t - level.reactionSeconds, 0.0f) * kLateralSpeed;
            const float x = view.carX + std::clamp(targetX - view.carX, -moving, moving);
            if (std::fabs(x - (ox + drift * std::min(t, kLaneChangeLead))) < across) {
                met = t;
                break;
            }
        }
    }
    return met;
}

int RaceBot::laneHeadedFor(int lane, bool changing, bool signalling, int signalled, int lanes) {
    if (lanes <= 0) return -1;
    int to = -1;
    if (changing)
        to = lane;
    else if (signalling)
        to = signalled;
    // Signalled past the outer lane, it stays in the outer lane.
    return to < 0 ? -1 : std::min(to, lanes - 1);
}

bool RaceBot::hornClears(const RoadView& view, int current) {
    current = std::clamp(current, 0, kLanes - 1);
    return view.hornable[current] && view.nearest[current] < kHornReach &&
           std::fabs(view.nearestX[current] - view.carX) <= kHornInLine;
}

namespace {
// The nearest lane with pickups ahead that the car gets to through clear lanes with room only;
// -1 when there is none. Coins are not worth a risk.
int laneWithPickups(const RaceBot::RoadView& view, const std::array<bool, RaceBot::kLanes>& clear,
                    int current, const BotLevel& level) {
    int best = -1;
    for (int side : {-1, 1}) {
        for (int lane = current + side; lane >= 0 && lane < RaceBot::kLanes; lane += side) {
            if (std::abs(lane - current) > kPickupDetour) break;
            if (!clear[lane] || view.room[lane] < level.comfortable) break;
            if (view.pickups[lane] <= 0) continue;
            if (best < 0 || std::abs(lane - current) < std::abs(best - current)) best = lane;
            break;
        }
    }
    return best;
}
}  // namespace

int RaceBot::chooseLane(const RoadView& view, int current, const BotLevel& level) {
    current = std::clamp(current, 0, kLanes - 1);
    const float horizon = horizonOf(view, level);
    std::array<float, kLanes> met{};
    std::array<bool, kLanes> clear{};
    for (int lane = 0; lane < kLanes; ++lane) {
        met[lane] = clearTime(view, lane, level);
        clear[lane] = met[lane] >= horizon;
    }
    const Lanes& room = view.room;
    if (clear[current] && room[current] >= level.comfortable) {
        if (!level.pickups || view.pickups[current] > 0) return current;
        const int lane = laneWithPickups(view, clear, current, level);
        return lane >= 0 ? lane : current;
    }
    int best = -1;
    for (int lane = 0; lane < kLanes; ++lane) {
        if (!clear[lane]) continue;
        if (best < 0 || score(room, lane, current, level) > score(room, best, current, level))
            best = lane;
    }
    // Drawing up behind a vehicle going its way: stay in its slipstream while a clear lane
    // with room is there to pull out into and there is still time to get there.
    if (level.draftMargin > 0 && view.draft[current] > 0 && best >= 0 && best != current &&
        room[best] >= level.comfortable) {
        const float across = std::fabs(laneX(best) - view.carX) / kLateralSpeed;
        if (met[current] > level.reactionSeconds + across + level.draftMargin) return current;
    }
    if (best >= 0) return best;
    // Nothing is clear: put off the meeting for as long as possible. Of lanes alike, take the
    // one that meets the traffic latest where it is now: a vehicle that signals a move takes up
    // every lane it may cross, and swerving across where it still is drives into it. Then the
    // one with the most room.
    std::array<float, kLanes> now{};
    for (int lane = 0; lane < kLanes; ++lane)
        now[lane] = clearTime(view, lane, level, false);
    best = current;
    for (int lane = 0; lane < kLanes; ++lane) {
        if (met[lane] <= met[best] - kPlanStep) continue;
        if (met[lane] > met[best] + kPlanStep || now[lane] > now[best] + kPlanStep ||
            (now[lane] > now[best] - kPlanStep &&
             score(room, lane, current, level) > score(room, best, current, level)))
            best = lane;
    }
    return best;
}

float RaceBot::sightLimit(float carZ) const {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return level.lookAhead;
    const float behind = carZ - camera->transform().position().z;
    return std::clamp(camera->farClip - behind, 0.0f, level.lookAhead);
}

void RaceBot::see(RoadView& view, float sight, const BotLevel& level) {
    view.room.fill(sight);
    view.draft.fill(0);
    view.nearest.fill(sight);
    view.hornable.fill(false);
    for (int i = 0; i < view.obstacleCount; ++i) {
        const Obstacle& o = view.obstacles[static_cast<size_t>(i)];
        if (o.ahead > sight) continue;
        const float closing = view.speed - o.vz;
        const float reach = roomTo(o.ahead, closing, view.speed, sight, level.reactionSeconds);
        const float left = o.leftEdge() - kSideMargin, right = o.rightEdge() + kSideMargin;
        for (int lane = 0; lane < kLanes; ++lane) {
            const float x = laneX(lane);
            if (x <= left || x >= right) continue;
            view.room[lane] = std::min(view.room[lane], reach);
            if (o.ahead >= view.nearest[lane]) continue;
            view.nearest[lane] = o.ahead;
            view.nearestX[lane] = o.x;
            view.hornable[lane] = o.traffic;
            // Where the car will be behind it once its hands act.
            const float gap = o.ahead - closing * level.reactionSeconds;
            view.draft[lane] = o.traffic && o.vz > 0 && closing > 0 && gap > 0 ? gap : 0;
        }
    }
}

void RaceBot::measure(const game::PlayerDynamics& car) {
    Runtime& r = *run_;
    const Tessel::Vector3G at = car.transform().position();
    const float sight = sightLimit(at.z);
    RoadView& view = r.view;
    view.speed = std::max(car.Speed(), 1.0f);
    view.carX = at.x;
    halvesOf(car.gameObject(), view.carHalfWidth, view.carHalfLength);
    view.obstacleCount = 0;
    view.pickups.fill(0);
    game::SpawnManager* spawner = engine::findRole<game::SpawnManager>();
    if (!spawner) {
        see(view, sight, level);
        return;
    }
    const game::RaceWorld* world = engine::findRole<game::RaceWorld>();
    for (game::OpponentDynamics* v : spawner->opponentsList) {
        const engine::GameObject& o = v->gameObject();
        const Tessel::Vector3G p = o.transform().position();
        Obstacle seen;
        seen.ahead = p.z - at.z;
        if (seen.ahead < -8 || seen.ahead > sight) continue;
        const engine::Rigidbody* body = v->OpponentRigidbody();
        const Tessel::Vector3G vel = body ? body->velocity() : Tessel::Vector3G::zero;
        halvesOf(o, seen.halfWidth, seen.halfLength);
        seen.x = p.x;
        seen.vz = vel.z;
        seen.traffic = !v->IsPoliceCar();
        const int lanes = world ? static_cast<int>(world->Lanes().size()) : 0;
        const int to = level.readsIndicators
                           ? laneHeadedFor(v->CurrentLane(), v->IsChangingLane(),
                                           v->IndicatorBlinking(), v->finalTargetLane, lanes)
                           : -1;
        if (to >= 0) {
            // Moving across, or signalling that it will: it may be anywhere from where it is
            // to the lane it goes to.
            seen.heading = true;
            seen.toX = world->Lanes()[static_cast<size_t>(to)] * game::SpawnManager::kLaneScale;
            seen.vx = vel.x;
        } else if (!level.readsIndicators && v->IsChangingLane()) {
            seen.vx = vel.x;
        }
        addObstacle(view, seen);
    }
    // A barrier stands in its lane like a stopped vehicle.
    for (const engine::Ref<engine::GameObject>& placed : spawner->ActiveOpponents()) {
        const engine::GameObject* barrier = placedBarrier(placed);
        if (!barrier) continue;
        const engine::GameObject& o = *barrier;
        const Tessel::Vector3G p = o.transform().position();
        Obstacle seen;
        seen.ahead = p.z - at.z;
        if (seen.ahead < -8 || seen.ahead > sight) continue;
        halvesOf(o, seen.halfWidth, seen.halfLength);
        seen.x = p.x;
        seen.traffic = false;
        seen.solid = false;
        addObstacle(view, seen);
    }
    see(view, sight, level);
    for (game::BonusActivity* b : spawner->bonusesList) {
        const Tessel::Vector3G p = b->transform().position();
        const float ahead = p.z - at.z;
        if (ahead < 0 || ahead > std::min(kPickupReach, sight)) continue;
        for (int lane = 0; lane < kLanes; ++lane) {
            if (std::fabs(laneX(lane) - p.x) < kPickupHalfWidth) view.pickups[lane] += worth(*b);
        }
    }
}

RaceBot::Decision RaceBot::decide(const game::PlayerDynamics& car, int current, double now) {
    Runtime& r = *run_;
    const RoadView& view = r.view;
    Decision d;
    d.at = now;
    // A lane change once begun goes on while its lane stays clear: a driver who changes his
    // mind halfway is caught between the lanes.
    const bool keep = r.decided >= 0 && r.decided != current &&
                      clearTime(view, r.decided, level) >= horizonOf(view, level);
    d.target = keep ? r.decided : chooseLane(view, current, level);
    r.decided = d.target;
    game::GamePlay* gp = game::GamePlay::Existing();
    if (!gp || car.NitroActive() || gp->IsNitroActive()) return d;
    const float room = view.room[current];
    const bool stays = d.target == current;
    const int charges = gp->NitroCounter();
    const bool open = level.nitroOpenRoom > 0 && stays && room >= level.nitroOpenRoom &&
                      charges > (level.nitroEscapeRoom > 0 ? 1 : 0);
    const bool escape = level.nitroEscapeRoom > 0 && stays && room < level.nitroEscapeRoom &&
                        charges > 0 && view.nearest[current] > 0;
    d.nitro = (open || escape) && now >= r.nextNitroAt;
    // One press, not one for every frame its reaction takes.
    if (d.nitro) r.nextNitroAt = now + level.reactionSeconds + kSignalEvery;
    if (!stays || now < r.nextSignalAt || d.nitro) return d;
    d.horn = level.hornRoom > 0 && room < level.hornRoom && hornClears(view, current);
    d.flash =
        level.flashRoom > 0 && room < level.flashRoom && std::abs(current - kCentre) <= kFlashReach;
    if (d.horn || d.flash) r.nextSignalAt = now + kSignalEvery;
    return d;
}

void RaceBot::press(engine::Key key, bool down) {
    engine::Input& in = engine().input();
    if (in.GetKey(key) != down) in.setKey(key, down);
}

void RaceBot::act(int current, double now) {
    Runtime& r = *run_;
    bool horn = false, flash = false, nitro = false;
    while (r.count > 0) {
        const Decision& d = r.pending[r.head];
        if (d.at > now - level.reactionSeconds + 1e-6) break;
        r.applied = d;
        horn |= d.horn;
        flash |= d.flash;
        nitro |= d.nitro;
        r.head = (r.head + 1) % kPending;
        --r.count;
    }
    const int target = r.applied.target;
    press(engine::Key::Up, true);
    press(engine::Key::Right, target >= 0 && target > current);
    press(engine::Key::Left, target >= 0 && target < current);
    // A key pressed on one frame is let go on the next, so that each press is a new one.
    auto tap = [this](engine::Key key, bool wanted, bool& down, int& count) {
        if (down) {
            down = false;
        } else if (wanted) {
            down = true;
            ++count;
        }
        press(key, down);
    };
    tap(engine::Key::H, horn, r.hornDown, horns);
    tap(engine::Key::F, flash, r.flashDown, flashes);
    tap(engine::Key::Space, nitro, r.nitroDown, nitros);
}

void RaceBot::update() {
    Runtime& r = *run_;
    // The car is looked up again only when it changed (a new car, the end of a run).
    if (!r.car || !r.car->gameObject().activeInHierarchy()) {
        engine::GameObject* tagged = engine().findWithTag("Player");
        r.car = tagged ? tagged->getComponent<game::PlayerDynamics>() : nullptr;
    }
    const game::PlayerDynamics* car = r.car.get();
    if (!car) return;
    measure(*car);
    const int current = std::clamp(car->currentLane, 0, kLanes - 1);
    const double now = engine().time().time();
    if (r.count == kPending) {
        // Slower than the frames allow: the oldest decision goes without being acted on.
        r.head = (r.head + 1) % kPending;
        --r.count;
    }
    r.pending[(r.head + r.count) % kPending] = decide(*car, current, now);
    ++r.count;
    act(current, now);
}

void RaceBot::onDisable() {
    engine::Input& in = engine().input();
    for (engine::Key key : {engine::Key::Up, engine::Key::Right, engine::Key::Left, engine::Key::H,
                            engine::Key::F, engine::Key::Space})
        in.setKey(key, false);
    Runtime& r = *run_;
    r.count = 0;
    r.applied = {};
    r.decided = -1;
    r.hornDown = r.flashDown = r.nitroDown = false;
}

}  // namespace harness
