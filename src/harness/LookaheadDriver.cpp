#include "harness/LookaheadDriver.h"

#include <algorithm>
#include <cmath>

#include "content/TrackBlocks.h"
#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/base/PlayerLanes.h"
#include "game/pickups/BonusActivity.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/SpawnManager.h"
#include "game/vehicles/PlayerDynamics.h"
#include "harness/PlacedBarrier.h"

namespace harness {

namespace {
// Oncoming traffic closes twice as fast as traffic going the car's way.
constexpr float kOncomingFactor = 0.5f;
constexpr float kHalfRoad = content::kRoadWidth / 2;
constexpr float kPickupReach = 100;
constexpr float kPickupHalfWidth = 1.2f;

using Lanes = LookaheadDriver::Lanes;

float score(const Lanes& room, int lane, int current, const LookaheadDriver::Rule& rule) {
    return room[lane] - rule.crossingCost * static_cast<float>(std::abs(lane - current));
}

// Room in the lanes an object across x stands in is at most its distance ahead.
void block(LookaheadDriver::Lanes& room, const engine::GameObject& o, float x, float ahead,
           float halfRoad, float margin) {
    float halfWidth = 1.2f;
    if (const auto* box = o.getComponent<engine::BoxCollider>())
        halfWidth = 0.5f * box->size().x * o.transform().lossyScale().x;
    for (int lane = 0; lane < LookaheadDriver::kLanes; ++lane) {
        if (std::fabs(halfRoad * game::kPlayerLanes[lane] - x) < halfWidth + margin)
            room[lane] = std::min(room[lane], std::max(ahead, 0.0f));
    }
}

// Whether the car can get from current to lane before the traffic in the lanes between does.
bool reachable(const Lanes& room, int current, int lane, const LookaheadDriver::Rule& rule) {
    const int side = lane > current ? 1 : -1;
    for (int k = current + side; k != lane + side; k += side) {
        const float needed = rule.passing + rule.passingPerLane * std::abs(k - current);
        if (room[k] < needed) return false;
    }
    return true;
}
}  // namespace

int LookaheadDriver::chooseLane(const Lanes& room, const Lanes& pickups, int current,
                                const Rule& rule) {
    current = std::clamp(current, 0, kLanes - 1);
    if (room[current] >= rule.comfortable) {
        if (pickups[current] > 0) return current;
        // The nearest free lane with a pickup ahead, if one can be reached.
        for (int d = 1; d < kLanes; ++d) {
            for (int lane : {current - d, current + d}) {
                if (lane < 0 || lane >= kLanes || pickups[lane] <= 0) continue;
                if (room[lane] >= rule.comfortable && reachable(room, current, lane, rule))
                    return lane;
            }
        }
        return current;
    }
    int best = current;
    for (int lane = 0; lane < kLanes; ++lane) {
        if (lane == current || !reachable(room, current, lane, rule)) continue;
        if (score(room, lane, current, rule) > score(room, best, current, rule)) best = lane;
    }
    return best;
}

void LookaheadDriver::measure(float carZ, float halfRoad) {
    Runtime& r = *run_;
    r.room.fill(rule.lookAhead);
    r.pickups.fill(0);
    game::SpawnManager* spawner = engine::findRole<game::SpawnManager>();
    if (!spawner) return;
    for (game::OpponentDynamics* v : spawner->opponentsList) {
        const engine::GameObject& o = v->gameObject();
        const Tessel::Vector3G p = o.transform().position();
        float ahead = p.z - carZ;
        if (ahead < -4 || ahead > rule.lookAhead) continue;
        if (v->LaneDirection() < 0) ahead *= kOncomingFactor;
        block(r.room, o, p.x, ahead, halfRoad, sideMargin);
    }
    // A barrier stands in its lane like a stopped vehicle.
    for (const engine::Ref<engine::GameObject>& placed : spawner->ActiveOpponents()) {
        const engine::GameObject* barrier = placedBarrier(placed);
        if (!barrier) continue;
        const engine::GameObject& o = *barrier;
        const Tessel::Vector3G p = o.transform().position();
        const float ahead = p.z - carZ;
        if (ahead < -4 || ahead > rule.lookAhead) continue;
        block(r.room, o, p.x, ahead, halfRoad, sideMargin);
    }
    for (game::BonusActivity* b : spawner->bonusesList) {
        const Tessel::Vector3G p = b->transform().position();
        const float ahead = p.z - carZ;
        if (ahead < 0 || ahead > kPickupReach) continue;
        for (int lane = 0; lane < kLanes; ++lane) {
            const float x = halfRoad * game::kPlayerLanes[lane];
            if (std::fabs(x - p.x) < kPickupHalfWidth) r.pickups[lane] += 1;
        }
    }
}

void LookaheadDriver::steer(int current) {
    Runtime& r = *run_;
    engine::Input& in = engine().input();
    const bool right = r.target > current, left = r.target < current;
    if (in.GetKey(engine::Key::Right) != right) in.setKey(engine::Key::Right, right);
    if (in.GetKey(engine::Key::Left) != left) in.setKey(engine::Key::Left, left);
}

void LookaheadDriver::signal(engine::Key key, bool press) {
    engine::Input& in = engine().input();
    if (in.GetKey(key) != press) in.setKey(key, press);
}

void LookaheadDriver::update() {
    Runtime& r = *run_;
    // The car is looked up again only when it changed (a new car, the end of a run).
    if (!r.car || !r.car->gameObject().activeInHierarchy()) {
        engine::GameObject* tagged = engine().findWithTag("Player");
        r.car = tagged ? tagged->getComponent<game::PlayerDynamics>() : nullptr;
    }
    game::PlayerDynamics* dynamics = r.car.get();
    if (!dynamics) return;
    engine::GameObject* car = &dynamics->gameObject();
    measure(car->transform().position().z, kHalfRoad);
    const int current = std::clamp(dynamics->currentLane, 0, kLanes - 1);
    // A lane change once begun goes on while its lane stays the better one: turning back
    // halfway would leave the car in the lane it was leaving.
    const bool keep = r.target >= 0 && r.target != current && r.room[r.target] > r.room[current];
    if (!keep) r.target = chooseLane(r.room, r.pickups, current, rule);
    steer(current);
    // A key pressed on one frame is let go on the next, so that each press is a new one.
    // Once a second at most, as a driver gives the car ahead time to move.
    const double now = engine().time().time();
    const bool boxedIn = r.target == current && now >= r.nextSignalAt;
    r.hornDown = !r.hornDown && boxedIn && r.room[current] < rule.hornRoom;
    r.flashDown = !r.flashDown && boxedIn && r.room[current] < rule.flashRoom;
    if (r.hornDown || r.flashDown) r.nextSignalAt = now + rule.signalEvery;
    signal(engine::Key::H, r.hornDown);
    signal(engine::Key::F, r.flashDown);
}

void LookaheadDriver::onDisable() {
    engine::Input& in = engine().input();
    in.setKey(engine::Key::Right, false);
    in.setKey(engine::Key::Left, false);
    in.setKey(engine::Key::H, false);
    in.setKey(engine::Key::F, false);
}

}  // namespace harness
