// A race without the menus: picks the world and car and opens the booster shop, which starts
// the run through the real pages, so that "rushline --race" races at once; optionally places a
// checkpoint gate every so many units, and keeps what the report says about the run.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/vehicles/BonusData.h"
#include "harness/BotLevel.h"

namespace harness {

class RaceDirector : public engine::Component {
  public:
    int world = 0;
    int car = 0;
    float gatesEvery = 0;  // 0: no gates
    int nitro = 0;         // nitro charges the run starts with
    // The driving script holds the wheel (always when headless; in a window for screenshots
    // and benchmarks, where nobody plays).
    bool scriptedDriving = false;
    bool noTraffic = false;  // an empty road: the spawner goes before the run
    // The game mode picked for a world that lets the player choose (a TrafficDirection), as
    // the game-mode page does; -1 leaves it.
    int mode = -1;
    // The race bot drives, at this level, instead of the driving script.
    const BotLevel* bot = nullptr;

    // The report.
    bool started = false;
    int checkpoints = 0;
    std::vector<float> timeAdded;
    float topSpeedKmh = 0;
    int laneChanges = 0;  // lane targets the car took, one per lane
    // Times the current sky material changed after the run started, and when (seconds of the
    // engine's clock).
    int skyChanges = 0;
    std::vector<double> skyChangeTimes;
    std::string result = "running";
    std::vector<float> nitroTimes;  // when each nitro began, seconds since start-up
    // Collected, by kind (an ObjectType).
    std::array<int, static_cast<size_t>(game::ObjectType::Count)> pickups{};
    // Objects per pool type once the run is under way, and now.
    std::map<std::string, int> poolSizesStart;
    std::map<std::string, int> PoolSizes() const;
    int TrafficSpawned() const;
    int PoliceSpawned() const;
    int PoliceRams() const;
    // A scripted tank fires this often (seconds of game time) once the run is under way.
    static constexpr double kTankFireEvery = 2.0;
    float distance() const;

    static void registerEvents(engine::EventTable& t);
    void OnTimeEnded();
    void OnBonusCollected(const game::BonusData& data);

    void start() override;
    void update() override;

  private:
    engine::Routine requestRun();
    // The HUD is up with the car: the run has begun.
    void runShown();
    engine::Routine countdown();
    void placeGates(float carZ);
    void fireTank(engine::GameObject& player);

    std::vector<engine::Ref<engine::GameObject>> gates_;
    float nextGateZ_ = 0;
    int lastCounter_ = 0;
    int lastLane_ = -1;
    bool nitroWasOn_ = false;
    bool skySeen_ = false;
    bool poolsMeasured_ = false;
    double nextShot_ = 0;
    std::string lastSky_;
};

}  // namespace harness
