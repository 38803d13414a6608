// Road works: decides, from how far the player car has come, when a stretch of road works
// begins, which traffic lane it closes, when its next object is due and when it ends. It places
// nothing itself: it asks the spawner on its own object to clear the lane of traffic and to
// place one object at a time ("AvoidLaneForRoadWork", "SpawnSingleObstacle").
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class SpawnManager;
class PlayerDynamics;

class TrackObstaclesManager : public engine::Component {
  public:
    float roadBlocksMinDistance = 20;
    float roadBlocksMaxDistance = 70;
    float roadBlocksMinLenght = 100;
    float roadBlocksMaxLenght = 180;
    engine::Ref<SpawnManager> spawnManager;
    engine::Ref<PlayerDynamics> playerKin;
    float nextRoadWorksDistance = 0;
    float nextObstacleDistance = -1;  // <= 0: none due
    float roadWorksEndDistance = -1;  // < 0: no stretch running
    int roadWorksLane = -1;           // -1: none
    float roadWorksObstaclesFixedDistance = 14;
    int firstTwoSpecialCoinCounter = 0;

    // Stretches begun since the scene started, for the run report.
    int stretchesStarted = 0;
    // Objects asked of the spawner, all and barriers only, for the run report.
    int obstaclesRequested = 0;
    int roadBlockersRequested = 0;

    int RoadWorksLane() const { return roadWorksLane; }

    void StartRoadWorks(float playerDistance);
    void SpawnRoadWorkObstacle(float playerDistance);
    void ComuputeNextRoadWorksDistance();
    void StopRoadWorks();

    static void registerEvents(engine::EventTable& t);
    void RaceStarted();

    void start() override;
    void update() override;

  private:
    PlayerDynamics* findPlayer();
    static float carZ(PlayerDynamics& player);
    bool roadWorksWorld() const;
    int laneCount() const;
    void setLane(int lane);
};

}  // namespace game
