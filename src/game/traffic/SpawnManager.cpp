/*
 * Runs the road as a list of live objects fed from one end and trimmed from the other. Each
 * physics step steps the active vehicles and pickups, then schedule() collects the entries whose
 * due distance the player has reached, and placeChosen() passes at most one of them, plus a
 * checkpoint, to SpawnObject(). Pools supply the objects, and opponents records them until
 * update() finds them left behind and hands them back. Events start and stop a race, narrow the
 * traffic spacing, and place police and obstacles outside the schedule. lastPositionSpawn and
 * lastOpponentSpawn pace the ordinary placements, and freeLanes holds short lane closures.
 */
#include "game/traffic/SpawnManager.h"

#include <algorithm>

#include "engine/app/RoleRef.h"
#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/SpawnObstacleData.h"
#include "game/base/TimeManager.h"
#include "game/base/links/RacePools.h"
#include "game/base/links/RaceRules.h"
#include "game/base/links/RaceWorld.h"
#include "game/pickups/BonusActivity.h"
#include "game/police/PoliceActivity.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/SpawnableObjectType.h"
#include "game/vehicles/EnemyData.h"
#include "game/vehicles/PlayerDynamics.h"
#include "math/QuaternionG.h"

namespace game {

using engine::Delivery;
using Tessel::QuaternionG;
using Tessel::Vector3G;

namespace {
constexpr float kRestartGap = 80;    // lastPositionSpawn at race start and after a continue
constexpr float kMinGap = 15;        // player travel between two placements
constexpr float kLastAhead = 195;    // the last vehicle must have come this close
constexpr float kBonusAhead = 5;     // pickups sit a little further on
constexpr float kLaneClosed = 2;     // seconds a coin row or an obstacle closes its lane
constexpr float kTrafficBehind = 8;  // traffic further behind the car goes
constexpr float kTooHigh = 10;       // thrown into the air: gone
constexpr float kTooFarAhead = 250;
constexpr float kRunStarted = 200;  // player distance after which far-ahead traffic goes
constexpr int kCoinRow = 5;
constexpr float kCoinSpacing = 5;
// Only an initial reserve made in awake(); the list may grow past it.
constexpr size_t kOpponentsCapacity = 256;

bool isCoin(ObjectType t) {
    return t == ObjectType::BonusCoin || t == ObjectType::BonusCoinSpecial;
}

// Asks for an existing TimeManager only. Without one the delta is 0, so the clean-up timer and the
// lane closures stand still.
float masterDeltaTime() {
    TimeManager* tm = TimeManager::Existing();
    return tm ? tm->MasterSource().DeltaTime() : 0.0f;
}

// Adds the component when the object has none, so the call can change the object. The type stored
// here tells the clean-up which rule applies and the pools which kind comes back.
SpawnableObjectType& kindOf(engine::GameObject& o) {
    SpawnableObjectType* k = o.getComponent<SpawnableObjectType>();
    return k ? *k : o.addComponent<SpawnableObjectType>();
}

// Slot order is start min, start max, end min, end max. The booster tables, incrementVal, limitVal
// and the saved traffic values all share it, so valuesOf() must match.
void setValues(SpawnableObjectClass& e, const std::array<float, 4>& v) {
    e.startMinSpawnDistance = v[0];
    e.startMaxSpawnDistance = v[1];
    e.endMinSpawnDistance = v[2];
    e.endMaxSpawnDistance = v[3];
}

std::array<float, 4> valuesOf(const SpawnableObjectClass& e) {
    return {e.startMinSpawnDistance, e.startMaxSpawnDistance, e.endMinSpawnDistance,
            e.endMaxSpawnDistance};
}
}  // namespace

void SpawnManager::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnStartGame, &SpawnManager::OnStartGame);
    t.on(GameEvents::RaceStarted, &SpawnManager::RaceStarted);
    t.on(GameEvents::OnGameover, &SpawnManager::OnGameover);
    t.on(GameEvents::PlayerIsResurrected, &SpawnManager::PlayerIsResurrected);
    t.on(GameEvents::OnChangePlayerCar, &SpawnManager::OnChangePlayerCar);
    t.on(GameEvents::OnChangeVehicleSpawnData, &SpawnManager::OnChangeVehicleSpawnData);
    t.on(GameEvents::RestoreDistancesForSpecialCar, &SpawnManager::RestoreDistancesForSpecialCar);
    t.on(GameEvents::ActivatePolice, &SpawnManager::ActivatePolice);
    t.on(GameEvents::AvoidLaneForRoadWork, &SpawnManager::AvoidLaneForRoadWork);
    t.on(GameEvents::SpawnSingleObstacle, &SpawnManager::SpawnSingleObstacle);
    t.on(GameEvents::OnPauseChangeLaneUpdate, &SpawnManager::OnPauseChangeLaneUpdate);
}

// ---- lifecycle ------------------------------------------------------------------------------

void SpawnManager::awake() {
    // Runs first so that the spacing set on the traffic entry is captured as the baseline before
    // any event can narrow it.
    UpdateTrafficDataByPlayerLevel();
    opponents.reserve(kOpponentsCapacity);
    reserveLists();
    freeLanes.fill(-1);
}

void SpawnManager::start() {
    // No road-works component is on this object yet: roadWorksLane stays as set.
    findPlayer();
}

void SpawnManager::reserveLists() {
    // Each entry can come due once per step, plus one carried over.
    wantToSpawn.reserve(objectsToSpawn.size() + 1);
}

// Keeps the cached car while it is active and otherwise looks it up by tag, so a swapped or
// switched-off car is replaced at the next call. The result may be null and every caller checks
// it.
PlayerDynamics* SpawnManager::findPlayer() {
    PlayerDynamics* p = player.get();
    if (p && p->gameObject().activeInHierarchy()) return p;
    engine::GameObject* o = engine().findWithTag("Player");
    player = o ? o->getComponent<PlayerDynamics>() : nullptr;
    return player.get();
}

// Reads the cached player without a lookup, so it answers false until findPlayer() or
// OnChangePlayerCar() has found a car.
bool SpawnManager::nitroActive() {
    const PlayerDynamics* p = player.get();
    return p && p->NitroActive();
}

// The index starts at 0 and the list is a public setting, so both range and type are checked
// before the entry is handed out. Null means there is no traffic spacing to change.
SpawnableObjectClass* SpawnManager::trafficEntry() {
    if (vehicleTrafficIndex < 0 || vehicleTrafficIndex >= static_cast<int>(objectsToSpawn.size()))
        return nullptr;
    SpawnableObjectClass& e = objectsToSpawn[static_cast<size_t>(vehicleTrafficIndex)];
    return e.type == ObjectType::TrafficVehicle ? &e : nullptr;
}

// ---- spacing values -------------------------------------------------------------------------

bool SpawnManager::IsABonus(ObjectType checkType) {
    const int t = static_cast<int>(checkType);
    return t >= static_cast<int>(ObjectType::BonusCoin) &&
           t <= static_cast<int>(ObjectType::BonusNitro);
}

// Any type without a table of its own gets the coin values, and an index outside 0 to 3 gives 0.
float SpawnManager::GetBoosterData(ObjectType objType, int index) const {
    if (index < 0 || index > 3) return 0;
    const size_t i = static_cast<size_t>(index);
    switch (objType) {
        case ObjectType::BonusMagnet:
            return magnetVal[i];
        case ObjectType::BonusShield:
            return shieldVal[i];
        case ObjectType::BonusNitro:
            return nitroVal[i];
        default:
            return coinVal[i];
    }
}

// Refills the spacing of checkpoints and pickups from the settings and takes the traffic entry's
// present values as both the baseline to restore and the ceiling. Calling it while traffic is
// narrowed makes the narrowed spacing the new baseline. With several traffic entries the last one
// is remembered.
void SpawnManager::UpdateTrafficDataByPlayerLevel() {
    maxValues = limitVal;
    deltaValues = incrementVal;
    for (size_t i = 0; i < objectsToSpawn.size(); ++i) {
        SpawnableObjectClass& e = objectsToSpawn[i];
        if (e.type == ObjectType::Checkpoint) {
            const float d = static_cast<float>(checkpointDistance);
            setValues(e, {d, d, d, d});
        } else if (IsABonus(e.type)) {
            setValues(e, {GetBoosterData(e.type, 0), GetBoosterData(e.type, 1),
                          GetBoosterData(e.type, 2), GetBoosterData(e.type, 3)});
        } else if (e.type == ObjectType::TrafficVehicle) {
            vehicleTrafficIndex = static_cast<int>(i);
            backupTrafficValues = valuesOf(e);
            minValues = valuesOf(e);
        }
    }
}

// Brings traffic closer together by one step, down to the floor. With a drop of 4 and a floor of
// 75, a value of 100 becomes 96, while 77 would become 73 and is held at 75.
void SpawnManager::OnChangeVehicleSpawnData() {
    SpawnableObjectClass* e = trafficEntry();
    if (!e) return;
    std::array<float, 4> v = valuesOf(*e);
    for (size_t i = 0; i < v.size(); ++i) {
        // Never above the ceiling, even when a scene sets it under the floor.
        v[i] = std::min(std::max(v[i] - deltaValues[i], maxValues[i]), minValues[i]);
    }
    setValues(*e, v);
}

void SpawnManager::RestoreDistancesForSpecialCar(float pz) {
    for (SpawnableObjectClass& e : objectsToSpawn) {
        // Moves on the entries that schedule() skips during nitro, so the stretch driven meanwhile
        // does not leave them overdue. With initialPlayerDistance 500 and pz 900, an entry due at
        // 600 becomes due at 1000.
        if (e.avoidSpecialEvents) e.newObjectDistance += pz - initialPlayerDistance;
    }
}

// ---- race events ----------------------------------------------------------------------------

void SpawnManager::OnStartGame() {
    started = true;
    // Lies ahead of a car starting at z 0: with kMinGap added, ordinary placements begin only once
    // the car is past z 95.
    lastPositionSpawn = kRestartGap;
    lastOpponentSpawn = nullptr;
    for (SpawnableObjectClass& e : objectsToSpawn)
        e.Reset();
    freeLanes.fill(-1);
    if (SpawnableObjectClass* e = trafficEntry()) setValues(*e, backupTrafficValues);
    trafficSpawned = 0;
    reserveLists();
}

void SpawnManager::RaceStarted() {
    UpdateTrafficDataByPlayerLevel();
    lastPositionSpawn = kRestartGap;
    lastOpponentSpawn = nullptr;
    if (SpawnableObjectClass* e = trafficEntry()) {
        setValues(*e, backupTrafficValues);
        e->Reset();
    }
    reserveLists();
}

// Stops schedule() from collecting new entries; stepping and clean-up carry on, so vehicles
// already on the road keep moving and still go back to their pools.
void SpawnManager::OnGameover() {
    started = false;
}

void SpawnManager::OnChangePlayerCar() {
    engine::GameObject* o = engine().findWithTag("Player");
    player = o ? o->getComponent<PlayerDynamics>() : nullptr;
}

// Places nothing itself. It restarts the kMinGap count at the car, which cuts short a longer wait:
// at z 20 with lastPositionSpawn at 80, the next placement may come after z 35 instead of 95.
void SpawnManager::ForceSpawn() {
    if (PlayerDynamics* p = findPlayer()) lastPositionSpawn = p->transform().position().z;
}

// ---- physics step ---------------------------------------------------------------------------

void SpawnManager::fixedUpdate() {
    // Comes before the player check so that vehicles and pickups still move while there is no
    // player car.
    stepListed();
    PlayerDynamics* p = findPlayer();
    if (!p) return;
    schedule(p->transform().position().z);
}

// Works on the lists of active components, which are separate from opponents, the list of placed
// objects that clean-up walks.
void SpawnManager::stepListed() {
    for (OpponentDynamics* o : opponentsList)
        o->PhysicsStep();
    for (BonusActivity* b : bonusesList)
        b->PhysicsStep();
}

// Collects due entries and sets the next due distance of each, whether or not it ends up placed.
// wantToSpawn may already hold one index carried over from the previous step.
void SpawnManager::schedule(float pz) {
    const bool nitro = nitroActive();
    for (size_t i = 0; i < objectsToSpawn.size(); ++i) {
        SpawnableObjectClass& e = objectsToSpawn[i];
        // A skipped entry keeps its due distance, so it can be due at once when nitro ends unless
        // RestoreDistancesForSpecialCar() moves it on.
        if ((e.avoidSpecialEvents && nitro) || !started) continue;
        if (e.type == ObjectType::Checkpoint && !placeCheckpoints) continue;
        // A due distance of -1 marks an entry that has not been armed yet; it passes here at once
        // so that its first distance can be set.
        if (!(pz >= e.newObjectDistance || e.newObjectDistance == -1)) continue;
        // The sum comes to endMinSpawnDistance. For traffic the nitro multiplier then stretches or
        // shrinks it: 100 with a multiplier of 2 gives a step of 200.
        float g = e.startMinSpawnDistance + (e.endMinSpawnDistance - e.startMinSpawnDistance);
        if (e.type == ObjectType::TrafficVehicle) g *= _nitroTrafficMultiplier;
        const bool first = e.newObjectDistance == -1;
        // Arming an entry places nothing. A nitro pickup that comes due during nitro is passed
        // over, but its distance still moves on below.
        if (!first && !(e.type == ObjectType::BonusNitro && nitro)) {
            wantToSpawn.push_back(static_cast<int>(i));
        }
        if (first && e.type == ObjectType::Checkpoint) {
            // Allows for the gate being placed kSpawnAhead in front of the car. With the car at z
            // 0 and a distance of 10000, the entry is due at 9800 and the gate stands at about
            // 10000.
            e.newObjectDistance = pz + g - kSpawnAhead;
        } else {
            // Counts from the old due distance, not from pz, so a late step does not add up: due
            // at 500 and met at 502 with a step of 75, the next is 575. An entry far behind comes
            // due once per step until it has caught up.
            e.newObjectDistance += g;
        }
        // This is the player z at which the next gate gets placed, not the z of the gate itself.
        if (e.type == ObjectType::Checkpoint) nextCheckpointPosition = e.newObjectDistance;
    }
    placeChosen(pz, canSpawn(pz));
}

// Two conditions pace ordinary placements: more than kMinGap driven since the last one, and the
// last placed vehicle gone or closer than kLastAhead. As vehicles appear 200 m ahead, one that
// keeps pace with the car holds back the next. A null reference, as after a coin row without
// vehicles, leaves only the first condition.
bool SpawnManager::canSpawn(float pz) {
    if (pz - lastPositionSpawn <= kMinGap) return false;
    const OpponentDynamics* last = lastOpponentSpawn.get();
    if (!last || !last->gameObject().activeInHierarchy()) return true;
    return last->transform().position().z - pz < kLastAhead;
}

// Picks one entry from those due. The lowest priority number wins and a tie goes to the earlier
// one in the queue, but an alwaysSpawn entry beats them all; with several of those the last wins.
void SpawnManager::placeChosen(float pz, bool spawnNow) {
    int best = 999;
    int choice = -1;
    int checkpoint = -1;
    bool metAlways = false;
    for (const int index : wantToSpawn) {
        const SpawnableObjectClass& e = objectsToSpawn[static_cast<size_t>(index)];
        if (e.type == ObjectType::Checkpoint) {
            checkpoint = index;
        } else if (e.alwaysSpawn) {
            metAlways = true;
            if (spawnNow) {
                choice = index;
            } else {
                // Too early to place it, so it is carried into the next step's queue, and again
                // after that until canSpawn() allows it.
                spawnDelayed = index;
            }
        } else if (spawnNow && e.priority < best && !metAlways) {
            choice = index;
            best = e.priority;
        }
    }
    if (choice >= 0 && spawnDelayed < 0) {
        const SpawnableObjectClass& e = objectsToSpawn[static_cast<size_t>(choice)];
        const bool row = e.type == ObjectType::BonusCoin;
        // Null when the placed object is no vehicle, which is how canSpawn() knows there is
        // nothing to wait for.
        lastOpponentSpawn =
            SpawnObject(e, row ? kCoinRow : 1, row ? kCoinSpacing : 0, -1, Vector3G::zero);
        lastPositionSpawn = pz;
    }
    // Checkpoints ignore the pacing and leave lastPositionSpawn and lastOpponentSpawn alone, so a
    // gate appears in the step it is due even beside another placement.
    if (checkpoint >= 0) {
        SpawnObject(objectsToSpawn[static_cast<size_t>(checkpoint)], 1, 0, -1, Vector3G::zero);
    }
    // Due entries that were not chosen are dropped; only a delayed one is tried again.
    wantToSpawn.clear();
    if (spawnDelayed >= 0) {
        wantToSpawn.push_back(spawnDelayed);
        spawnDelayed = -1;
    }
}

// ---- placing --------------------------------------------------------------------------------

OpponentDynamics* SpawnManager::SpawnObject(const SpawnableObjectClass& currObj, int quantity,
                                            float distanceBetween, int forceLane,
                                            const Vector3G& positionOffset) {
    PlayerDynamics* p = findPlayer();
    RacePools* pools = engine::findRole<RacePools>();
    if (!p || !pools) return nullptr;
    ObjectType t = currObj.type;
    const int lane = forceLane >= 0 ? forceLane : ChooseFreeLane(false);
    const float pz = p->transform().position().z;
    RaceRules* rules = engine::findRole<RaceRules>();
    OpponentDynamics* last = nullptr;
    for (int k = 0; k < quantity; ++k) {
        if (t == ObjectType::BonusCoin) {
            const int r = engine().random().range(0, 100);
            // Once special, the rest of the row stays special.
            if ((k == quantity - 1 && r > 50) || (rules && rules->IsInWrongDirection(lane)))
                t = ObjectType::BonusCoinSpecial;
        }
        engine::GameObject* obj = pools->RequestObject(t);
        // An empty pool leaves a hole in the row; the other objects keep their own places.
        if (!obj) continue;
        Vector3G pos{positionOffset.x, positionOffset.y,
                     pz + kSpawnAhead + static_cast<float>(k) * distanceBetween + positionOffset.z};
        // A coin row with 5 m spacing therefore stands 205, 210, 215, 220 and 225 m ahead of the
        // car.
        if (IsABonus(t)) pos.z += kBonusAhead;
        obj->transform().setPositionAndRotation(pos, QuaternionG::identity);
        kindOf(*obj).type = t;
        OpponentDynamics* vehicle = obj->getComponent<OpponentDynamics>();
        if (t != ObjectType::Checkpoint && vehicle) {
            // Position, type and lane are all set before OnReset goes out, so its handlers already
            // see the new place rather than the one from the object's last use.
            vehicle->SetCurrentLane(lane);
            engine::send(obj, GameEvents::OnReset);
        }
        if (IsABonus(t)) {
            // Keeps ChooseFreeLane() from sending the next objects into the coins while the
            // closure lasts.
            if (isCoin(t)) closeLane(lane);
            engine::send(obj, GameEvents::ResetBonus, lane);
        }
        if (t == ObjectType::TrafficVehicle) ++trafficSpawned;
        opponents.emplace_back(obj);
        last = vehicle;
    }
    return last;
}

// Each vehicle draws its own lane, and the distances are added to kSpawnAhead: a start of 50 and a
// spacing of 40 give 250, 290 and 330 m ahead. The pacing of the scheduled placements is not
// touched.
void SpawnManager::SpawnTrafficRandomly(int startDistance, int quantity, int distanceBetween) {
    const SpawnableObjectClass traffic(ObjectType::TrafficVehicle, 0, 0, 0, 0, 0);
    for (int i = 0; i < quantity; ++i) {
        const float z = static_cast<float>(startDistance + distanceBetween * i);
        SpawnObject(traffic, 1, 0, -1, {0, 0, z});
    }
}

// Restarts the full closure if the lane is already closed. Lanes beyond the five slots are ignored
// here and count as open in ChooseFreeLane().
void SpawnManager::closeLane(int lane) {
    if (lane >= 0 && lane < static_cast<int>(freeLanes.size()))
        freeLanes[static_cast<size_t>(lane)] = kLaneClosed;
}

// Draws at random until a lane is neither closed for the moment nor barred by LaneIsFree(), and
// for police is not the player's. Callers must accept that the lane returned may still fail these
// tests after kMaxLaneDraws tries.
int SpawnManager::ChooseFreeLane(bool isPolice) {
    RaceWorld* world = engine::findRole<RaceWorld>();
    const int n = world ? world->CurrentWorldInfo().laneCount : 0;
    const PlayerDynamics* p = player.get();
    engine::Random& random = engine().random();
    int r = 0;
    // Bounded: when no lane qualifies the last draw is used, so the pacing stays.
    for (int draw = 0; draw < kMaxLaneDraws; ++draw) {
        // The top lane, n - 1, is never drawn.
        r = random.range(0, n - 1);
        const bool closed =
            r < static_cast<int>(freeLanes.size()) && freeLanes[static_cast<size_t>(r)] >= 0;
        if (closed || !LaneIsFree(r)) continue;
        // Compares with the player's own lane index, as the police placement always has.
        if (isPolice && p && r == p->currentLane) continue;
        return r;
    }
    return r;
}

// Covers the lasting reasons to avoid a lane: the road works and lanes the world blocks. The timed
// closures in freeLanes are checked by ChooseFreeLane() instead.
bool SpawnManager::LaneIsFree(int index) const {
    RaceWorld* world = engine::findRole<RaceWorld>();
    if (!world) return true;
    const GameSetup::WorldInfo& info = world->CurrentWorldInfo();
    if (roadWorksLane >= 0 && roadWorksLane < info.laneCount && index == roadWorksLane)
        return false;
    // Lanes past the world's table count as not blocked.
    return !(info.trafficDirection == TrafficDirection::AvoidLaneCustom &&
             info.isLaneBlocked(index));
}

// ---- police, road works, revival ------------------------------------------------------------

void SpawnManager::ActivatePolice(const EnemyData& data) {
    PlayerDynamics* p = findPlayer();
    RacePools* pools = engine::findRole<RacePools>();
    if (!p || !pools) return;
    engine::GameObject* obj = pools->RequestObject(data.type);
    if (!obj) return;
    if (PoliceActivity* police = obj->getComponent<PoliceActivity>()) {
        police->enterStyle = data.enterStyle;
        police->SetMyTurn(data.quantity - 1);
    }
    const Vector3G car = p->transform().position();
    if (data.enterStyle == EnterStyle::FromFront) {
        obj->transform().setPositionAndRotation({car.x, 0, car.z + kSpawnAhead},
                                                QuaternionG::identity);
    } else {
        // Every style but FromFront starts 10 m behind the player car at x 0, and is also told to
        // set up its distance.
        obj->transform().setPositionAndRotation({0, 0, car.z - 10}, QuaternionG::identity);
        engine::send(obj, GameEvents::InitializeDistance, Delivery::Silent);
    }
    kindOf(*obj).type = data.type;
    const int lane = ChooseFreeLane(true);
    if (OpponentDynamics* vehicle = obj->getComponent<OpponentDynamics>()) {
        vehicle->SetCurrentLane(lane);
        engine::send(obj, GameEvents::OnReset);
    }
    engine::send(obj, GameEvents::Initialize, true, Delivery::Silent);
    opponents.emplace_back(obj);
    ++policeSpawned;
}

// Tells only traffic already in the lane to leave it; police and pickups get no message. New
// placements are kept out by roadWorksLane, which this does not set.
void SpawnManager::AvoidLaneForRoadWork(int lane) {
    for (const engine::Ref<engine::GameObject>& ref : opponents) {
        engine::GameObject* o = ref.get();
        if (!o || !isTraffic(*o)) continue;
        const OpponentDynamics* vehicle = o->getComponent<OpponentDynamics>();
        if (vehicle && vehicle->CurrentLane() == lane)
            engine::send(o, GameEvents::ChangeLaneForRoadWorks);
    }
}

void SpawnManager::SpawnSingleObstacle(const SpawnObstacleData& data) {
    PlayerDynamics* p = findPlayer();
    RacePools* pools = engine::findRole<RacePools>();
    if (!p || !pools) return;
    engine::GameObject* obj = pools->RequestObject(data.obstaclesType);
    if (!obj) return;
    // Stays 0 when there is no world or the lane is out of range, so the obstacle is still placed.
    float x = 0;
    if (RaceWorld* world = engine::findRole<RaceWorld>()) {
        const std::vector<float>& lanes = world->Lanes();
        // The lane table holds track coordinates: 0.4 times 8.75 puts the obstacle at x 3.5.
        if (data.selectedLane >= 0 && data.selectedLane < static_cast<int>(lanes.size()))
            x = lanes[static_cast<size_t>(data.selectedLane)] * kLaneScale;
    }
    float yaw = 180;
    // A road blocker ends up turned between 150 and 210 degrees, so that a row of them does not
    // look uniform.
    if (data.obstaclesType == ObjectType::RoadBlocker)
        yaw += engine().random().range(-30.0f, 30.0f);
    const float z = p->transform().position().z + kSpawnAhead + data.zOffset;
    obj->transform().setPositionAndRotation({x, 0, z}, QuaternionG::euler(0, yaw, 0));
    closeLane(data.selectedLane);
    kindOf(*obj).type = data.obstaclesType;
    if (data.obstaclesType == ObjectType::BonusCoinSpecial) {
        if (BonusActivity* b = obj->getComponent<BonusActivity>()) {
            b->ResetBonus(data.selectedLane);
            b->SetIsInRoadWorks(true);
        }
    }
    opponents.emplace_back(obj);
}

void SpawnManager::OnPauseChangeLaneUpdate() {
    // Going backwards keeps the indices still to be visited valid if a receiver drops its own
    // entry.
    for (size_t i = opponents.size(); i-- > 0;) {
        engine::GameObject* o = opponents[i].get();
        if (o && isTraffic(*o)) engine::send(o, GameEvents::OnPauseChangeLaneUpdate);
    }
}

// Clears the vehicles around a revived player and holds back the next placement: a last position
// of 1000 becomes 1080, so nothing ordinary follows before z 1095. Checkpoints, road blockers and
// pickups stay where they are.
void SpawnManager::PlayerIsResurrected() {
    lastPositionSpawn += kRestartGap;
    RacePools* pools = engine::findRole<RacePools>();
    if (pools) pools->NotifyDestroyingExplosion(nullptr);
    for (size_t i = opponents.size(); i-- > 0;) {
        engine::GameObject* o = opponents[i].get();
        if (!o) continue;
        const ObjectType t = kindOf(*o).type;
        if (t == ObjectType::Checkpoint || t == ObjectType::RoadBlocker || IsABonus(t)) continue;
        if (pools) pools->NotifyDestroyingParent(*o, t);
        opponents.erase(opponents.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Without pools the objects are only dropped from the list. The clean-up cursor goes back to 0
// because it indexes the list just emptied.
void SpawnManager::ReturnAllToPools() {
    RacePools* pools = engine::findRole<RacePools>();
    // Backwards, as a removal: a reset callback may not see a shifted list.
    for (size_t i = opponents.size(); i-- > 0;) {
        engine::GameObject* o = opponents[i].get();
        if (o && pools) {
            pools->NotifyDestroyingExplosion(o);
            pools->NotifyDestroyingParent(*o, kindOf(*o).type);
        }
    }
    opponents.clear();
    carCounter = 0;
}

// Only looks, unlike kindOf(): an object without the component is left as it is and does not count
// as traffic.
bool SpawnManager::isTraffic(engine::GameObject& o) {
    const SpawnableObjectType* k = o.getComponent<SpawnableObjectType>();
    return k && k->type == ObjectType::TrafficVehicle;
}

// Only the first thing the ray meets counts, so an object with another tag in front of a vehicle
// makes the shot miss. hitPoint is written only on a hit.
bool SpawnManager::ShotNearestTrafficVehicle(engine::Transform& rayTrans, Vector3G& pos,
                                             float maxShotDistance, Vector3G* hitPoint) {
    pos = Vector3G::zero;  // the tank never learns where it hit
    engine::RaycastHit hit;
    if (!engine().physics().Raycast(rayTrans.position(), rayTrans.forward(), hit,
                                    maxShotDistance)) {
        return false;
    }
    engine::GameObject& o = hit.collider->gameObject();
    if (!o.compareTag("Traffic") && !o.compareTag("Police")) return false;
    if (hitPoint) *hitPoint = hit.point;
    engine::send(&o, GameEvents::OnOpponentDestroyed, Delivery::Silent);
    return true;
}

// ---- clean-up -------------------------------------------------------------------------------

void SpawnManager::update() {
    const float dt = masterDeltaTime();
    updateTimer -= dt;
    if (updateTimer < 0) {
        // At usual frame times this runs out by the next frame, so clean-up runs about once per
        // frame, and not at all while the delta is 0.
        updateTimer = 0.01f;
        cleanUp();
    }
    for (float& f : freeLanes) {
        // A lane counts as closed while its value is 0 or more. Once below 0 it is left alone, so
        // open lanes do not drift further down.
        if (f >= 0) f -= dt;
    }
}

// Checks a few entries per call to spread the cost, with carCounter as the cursor. With 10
// entries, 4 per call and no removals, the calls cover 0 to 3, 4 to 7, then 8, and start over.
void SpawnManager::cleanUp() {
    const int n = static_cast<int>(opponents.size());
    if (n == 0) {
        carCounter = 0;
        return;
    }
    // The last entry waits until the list grows; a removal lets the next entry slip by.
    const int end = std::clamp(carCounter + carsEvaluatedPerFrame, 0, n - 1);
    PlayerDynamics* p = findPlayer();
    const float pz = p ? p->transform().position().z : 0.0f;
    for (int i = carCounter; i < end && i < static_cast<int>(opponents.size()); ++i) {
        engine::GameObject* o = opponents[static_cast<size_t>(i)].get();
        if (!o || !p) continue;
        if (shouldRemove(*o, pz)) removeAt(i);
    }
    carCounter = end == n - 1 ? 0 : end;
}

// Decides by kind whether an object has served its purpose. A true answer must be followed by
// removal, since a police car has by then been told to deactivate.
bool SpawnManager::shouldRemove(engine::GameObject& o, float pz) {
    const ObjectType t = kindOf(o).type;
    const Vector3G pos = o.transform().position();
    if (t == ObjectType::BonusNitro && nitroActive()) return true;
    const OpponentDynamics* vehicle = o.getComponent<OpponentDynamics>();
    if (const PoliceActivity* police = o.getComponent<PoliceActivity>()) {
        // A police car stays until it reports that it can go, however far away it is; only being
        // thrown above kTooHigh overrides that.
        if (pos.y <= kTooHigh && !police->CanDestroy()) return false;
        engine::send(&o, GameEvents::DectivatePolice, Delivery::Silent);
        return true;
    }
    if (t == ObjectType::TrafficVehicle) {
        const PlayerDynamics* p = player.get();
        // Catches traffic that has pulled away from its 200 m placing point. The distance
        // condition spares vehicles set far ahead while the run is just starting.
        const bool farAhead = vehicle && vehicle->MinDistanceFromFromPlayer() > 0 && p &&
                              p->Distance() > kRunStarted && pos.z - pz >= kTooFarAhead;
        return pz - pos.z > kTrafficBehind || pos.y > kTooHigh || farAhead;
    }
    // Other objects go objectDistanceForRemoving behind the car, but only if they have a
    // Rigidbody; the rest stay listed.
    if (o.getComponent<engine::Rigidbody>()) {
        return pz - pos.z > static_cast<float>(objectDistanceForRemoving) || pos.y > kTooHigh;
    }
    return false;
}

// Erasing shifts the later entries down by one, so an index held by the caller then points at the
// next object. The entry goes even if its object or the pools are missing.
void SpawnManager::removeAt(int index) {
    engine::GameObject* o = opponents[static_cast<size_t>(index)].get();
    if (RacePools* pools = engine::findRole<RacePools>(); pools && o) {
        pools->NotifyDestroyingExplosion(o);
        pools->NotifyDestroyingParent(*o, kindOf(*o).type);
    }
    opponents.erase(opponents.begin() + index);
}

}  // namespace game
