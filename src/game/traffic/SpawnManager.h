// Decides what is placed on the road ahead of the player car and when: traffic, coin rows,
// magnet, shield and nitro pickups, checkpoints; places police and road-work objects on
// request, removes what the car has left behind and steps every active vehicle and pickup.
// Placement is by distance: each entry of the spawn list comes due at a player z.
#pragma once

#include <array>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "game/base/SpawnableObjectClass.h"
#include "game/base/links/RaceTraffic.h"
#include "game/pickups/BonusActivity.h"
#include "game/track/ListG.h"
#include "game/traffic/OpponentDynamics.h"
#include "math/Vector3G.h"

namespace engine {
class Transform;
}

namespace game {

class PlayerDynamics;
struct EnemyData;
struct SpawnObstacleData;

enum class LaneCount { ThreeLanes = 3, FourLanes = 4, FiveLanes = 5, SixLanes = 6 };

// What the spawner knows during a run; a copy starts afresh.
struct SpawnRun {
    engine::Ref<PlayerDynamics> player;
    std::vector<engine::Ref<engine::GameObject>> opponents;
    int spawnDelayed = -1;         // index into objectsToSpawn, -1: none
    std::vector<int> wantToSpawn;  // indices into objectsToSpawn; capacity kept
    std::array<float, 5> freeLanes{-1, -1, -1, -1, -1};
    bool started = false;
    float lastPositionSpawn = 80;
    engine::Ref<OpponentDynamics> lastOpponentSpawn;
    float nextCheckpointPosition = -1;
    float _nitroTrafficMultiplier = 1;
    int vehicleTrafficIndex = 0;
    std::array<float, 4> backupTrafficValues{};
    std::array<float, 4> maxValues{};    // floors
    std::array<float, 4> deltaValues{};  // drops per checkpoint
    std::array<float, 4> minValues{};    // ceilings
    ListG<OpponentDynamics> opponentsList;
    ListG<BonusActivity> bonusesList;
    float updateTimer = 0.1f;
    int carCounter = 0;
    int trafficSpawned = 0;  // traffic vehicles placed this run, for the report
    int policeSpawned = 0;   // police cars placed this run, for the report
    int policeRams = 0;      // contacts of a police car with the player car, for the report
    // The lane the road works close; -1: none. Set by the road works (and tests).
    int roadWorksLane = -1;
};

class SpawnManager : public engine::Component,
                     public RaceTraffic,
                     public engine::ResetOnCopyBase<SpawnRun> {
  public:
    using Roles = engine::RoleList<RaceTraffic, SpawnManager>;
    static constexpr float kSpawnAhead = 200;
    // A traffic lane's track coordinate times this is its x.
    static constexpr float kLaneScale = 8.75f;
    static constexpr int kMaxLaneDraws = 32;

    // ---- settings ----
    int checkpointDistance = 10000;
    int objectDistanceForRemoving = 30;
    std::vector<SpawnableObjectClass> objectsToSpawn;
    // Off: no checkpoints of the spawner's own (a test places its own gates).
    bool placeCheckpoints = true;
    std::array<float, 4> incrementVal{4, 7, 4, 7};
    std::array<float, 4> limitVal{75, 125, 75, 125};
    std::array<float, 4> nitroVal{400, 1100, 400, 1100};
    std::array<float, 4> coinVal{150, 180, 180, 200};
    std::array<float, 4> magnetVal{1400, 1400, 1900, 2500};
    std::array<float, 4> shieldVal{1600, 1600, 2600, 3500};
    int carsEvaluatedPerFrame = 4;
    float initialPlayerDistance = 0;

    // ---- operations ----
    OpponentDynamics* SpawnObject(const SpawnableObjectClass& currObj, int quantity,
                                  float distanceBetween, int forceLane,
                                  const Tessel::Vector3G& positionOffset);
    void SpawnTrafficRandomly(int startDistance, int quantity, int distanceBetween) override;
    int ChooseFreeLane(bool isPolice);
    bool LaneIsFree(int index) const;
    // pos stays (0, 0, 0); where the ray met the vehicle goes to hitPoint when one is given.
    bool ShotNearestTrafficVehicle(engine::Transform& rayTrans, Tessel::Vector3G& pos,
                                   float maxShotDistance, Tessel::Vector3G* hitPoint = nullptr);
    void ForceSpawn();
    void UpdateTrafficDataByPlayerLevel();
    float GetBoosterData(ObjectType objType, int index) const;
    static bool IsABonus(ObjectType checkType);

    float NextCheckpointPosition() const { return nextCheckpointPosition; }
    float NitroTrafficMultiplier() const { return _nitroTrafficMultiplier; }
    void SetNitroTrafficMultiplier(float multiplier) override {
        _nitroTrafficMultiplier = multiplier;
    }
    const std::vector<engine::Ref<engine::GameObject>>& ActiveOpponents() const {
        return opponents;
    }
    int TrafficSpawned() const { return trafficSpawned; }
    int PoliceSpawned() const { return policeSpawned; }
    int PoliceRams() const { return policeRams; }

    // ---- named events ----
    static void registerEvents(engine::EventTable& t);
    void OnStartGame();
    void RaceStarted();
    void OnGameover();
    void PlayerIsResurrected();
    void OnChangePlayerCar();
    void OnChangeVehicleSpawnData();
    void RestoreDistancesForSpecialCar(float pz);
    void ActivatePolice(const EnemyData& data);
    void AvoidLaneForRoadWork(int lane);
    void SpawnSingleObstacle(const SpawnObstacleData& data);
    void OnPauseChangeLaneUpdate();
    // Every object still listed goes back to its pool and the list is emptied: what the last
    // race left on the road is free for the next one.
    void ReturnAllToPools();

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

  private:
    void reserveLists();
    void stepListed();
    void schedule(float pz);
    bool canSpawn(float pz);
    void placeChosen(float pz, bool spawnNow);
    void closeLane(int lane);
    void cleanUp();
    bool shouldRemove(engine::GameObject& o, float pz);
    void removeAt(int index);
    static bool isTraffic(engine::GameObject& o);
    SpawnableObjectClass* trafficEntry();
    PlayerDynamics* findPlayer();
    bool nitroActive();
};

}  // namespace game
