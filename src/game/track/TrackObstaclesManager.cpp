/*
 * Closes one lane for a stretch of road and asks for objects along it at a fixed spacing. While a
 * race runs, update compares the car's z with three distances: where a stretch may start, where
 * the next object is due and where the stretch ends. A negative end means that no stretch is open.
 * Starting one picks the lane and requests the first object; stopping it clears the lane and sets
 * the next start. The spawner and other listeners learn of it through the shared lane number and
 * events sent to this object.
 */
#include "game/track/TrackObstaclesManager.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/SpawnObstacleData.h"
#include "game/base/links/RaceRules.h"
#include "game/base/links/RaceWorld.h"
#include "game/traffic/SpawnManager.h"
#include "game/vehicles/PlayerDynamics.h"

namespace game {

namespace {
// Upper limit for laneCount, however many lanes the world has.
constexpr int kMaxRoadWorksLanes = 5;
}  // namespace

void TrackObstaclesManager::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::RaceStarted, &TrackObstaclesManager::RaceStarted);
}

void TrackObstaclesManager::start() {
    spawnManager = gameObject().getComponent<SpawnManager>();
    findPlayer();
}

PlayerDynamics* TrackObstaclesManager::findPlayer() {
    PlayerDynamics* p = playerKin.get();
    // The kept player is used while it is active; otherwise the tag is searched again, and null is
    // possible.
    if (p && p->gameObject().activeInHierarchy()) return p;
    engine::GameObject* o = engine().findWithTag("Player");
    playerKin = o ? o->getComponent<PlayerDynamics>() : nullptr;
    return playerKin.get();
}

float TrackObstaclesManager::carZ(PlayerDynamics& player) {
    engine::Rigidbody* body = player.PlayerRigidbody();
    // The physics body's position is preferred, with the transform as the fallback for a car that
    // has none.
    return body ? body->position().z : player.transform().position().z;
}

bool TrackObstaclesManager::roadWorksWorld() const {
    RaceWorld* world = engine::findRole<RaceWorld>();
    return world && world->CurrentWorldInfo().includeRoadBlock;
}

// The closed lane must be one of the world's traffic lanes, whatever their number.
int TrackObstaclesManager::laneCount() const {
    RaceWorld* world = engine::findRole<RaceWorld>();
    if (!world) return 0;
    // The world's stated count and its actual list may differ, so the smaller is taken: 6 stated
    // and 4 listed give 4, while 6 and 7 give 6, which is then cut to 5.
    const int lanes =
        std::min(world->CurrentWorldInfo().laneCount, static_cast<int>(world->Lanes().size()));
    return std::clamp(lanes, 0, kMaxRoadWorksLanes);
}

// The spawner keeps the lane closed to new traffic while it is named.
void TrackObstaclesManager::setLane(int lane) {
    roadWorksLane = lane;
    // spawnManager is filled in start; before that only the field here changes. A lane of -1 means
    // none is closed.
    if (SpawnManager* s = spawnManager.get()) s->roadWorksLane = lane;
}

void TrackObstaclesManager::update() {
    RaceRules* rules = engine::findRole<RaceRules>();
    if (!rules || rules->GameState() == GameplayStates::Offgame) return;
    PlayerDynamics* p = findPlayer();
    if (!p) return;
    // Without gameplay under way, the work goes on only while the player's car is stopping.
    if (!rules->Gameplaystarted() && !p->PlayerIsStopping()) return;
    if (!roadWorksWorld()) return;
    const float z = carZ(*p);
    if (z > nextRoadWorksDistance && roadWorksEndDistance < 0) StartRoadWorks(z);
    // A stretch opened just above has already requested its first object and moved this distance
    // ahead, so the same frame does not request another.
    if (nextObstacleDistance > 0 && z > nextObstacleDistance) SpawnRoadWorkObstacle(z);
    if (roadWorksEndDistance > 0 && z >= roadWorksEndDistance) StopRoadWorks();
}

void TrackObstaclesManager::StartRoadWorks(float playerDistance) {
    if (!roadWorksWorld()) return;
    const int lanes = laneCount();
    if (lanes <= 0) return;  // no lane to close
    engine::Random& random = engine().random();
    roadWorksEndDistance = playerDistance + random.range(roadBlocksMinLenght, roadBlocksMaxLenght);
    // Set before the first request below, which copies roadWorksLane into its data.
    setLane(random.range(0, lanes));
    engine::Log::info("Road Work Lane is ", roadWorksLane);
    ++stretchesStarted;
    // Counted anew for each stretch, so every stretch opens with its own two coins.
    firstTwoSpecialCoinCounter = 0;
    SpawnRoadWorkObstacle(playerDistance);
    engine::send(&gameObject(), GameEvents::AvoidLaneForRoadWork, roadWorksLane);
}

void TrackObstaclesManager::SpawnRoadWorkObstacle(float playerDistance) {
    // Objects come several a second: only the stretch's start is logged.
    ++firstTwoSpecialCoinCounter;
    SpawnObstacleData data;
    // The counter was raised above, so requests 1 and 2 ask for coins and those from 3 on for road
    // blockers.
    data.obstaclesType =
        firstTwoSpecialCoinCounter <= 2 ? ObjectType::BonusCoinSpecial : ObjectType::RoadBlocker;
    data.selectedLane = roadWorksLane;
    data.zOffset = 0;
    ++obstaclesRequested;
    if (data.obstaclesType == ObjectType::RoadBlocker) ++roadBlockersRequested;
    engine::send(&gameObject(), GameEvents::SpawnSingleObstacle, data);
    // Measured from the car, not from the previous mark: with a spacing of 20, a request made at
    // 103 puts the next beyond 123.
    nextObstacleDistance = playerDistance + roadWorksObstaclesFixedDistance;
}

void TrackObstaclesManager::StopRoadWorks() {
    // Both distances go back to -1 together; a leftover object distance would keep requests coming
    // with no lane selected.
    nextObstacleDistance = -1;
    roadWorksEndDistance = -1;
    setLane(-1);
    ComuputeNextRoadWorksDistance();
}

void TrackObstaclesManager::ComuputeNextRoadWorksDistance() {
    PlayerDynamics* p = findPlayer();
    const float z = p ? carZ(*p) : 0.0f;
    nextRoadWorksDistance =
        z + engine().random().range(roadBlocksMinDistance, roadBlocksMaxDistance);
    // In a road-works world the next stretch follows at once.
    if (roadWorksWorld()) nextRoadWorksDistance = 0;
}

void TrackObstaclesManager::RaceStarted() {
    // Distances from the previous race are cleared first, since they would otherwise be compared
    // with the new race's positions. The lane is reopened for the same reason.
    nextRoadWorksDistance = 0;
    nextObstacleDistance = -1;
    roadWorksEndDistance = -1;
    setLane(-1);
    if (roadWorksWorld()) ComuputeNextRoadWorksDistance();
}

}  // namespace game
