// A second traffic generator, for a mode in which traffic is made rather than taken from the
// pools. It works out the vehicle spacing for the car's distance while a run is under way and
// clears the vehicles it placed; how it would place them is still open, so it places none.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class PlayerDynamics;

class QuarrinTraffic : public engine::Component {
  public:
    struct Spacing {
        float minDistance, maxDistance;
    };

    engine::Ref<PlayerDynamics> player;
    std::vector<engine::Ref<engine::GameObject>> trafficVehicles;
    engine::Ref<engine::GameObject> bonusPrefab;
    std::vector<engine::Ref<engine::GameObject>> opponents;
    float startDistanceLane = 500, endDistanceLane = 3500;
    float startMinSpawnDistance = 15, startMaxSpawnDistance = 40;
    float endMinSpawnDistance = 50, endMaxSpawnDistance = 95;
    float startBonusMinSpawnDistance = 15, startBonusMaxSpawnDistance = 40;
    float endBonusMinSpawnDistance = 50, endBonusMaxSpawnDistance = 95;
    float newVehicleDistance = -1, newBonusDistance = -1;
    bool started = false;

    static constexpr float kBehind = 20;
    static constexpr float kTooHigh = 10;

    // The vehicle spacing at car z: the end values up to the start of the stretch, the start
    // values from its end on.
    Spacing SpacingAt(float z) const;
    // The spacing worked out at the last physics step of a run.
    Spacing CurrentSpacing() const { return current_; }

    void DestroyAllVehicles();

    static void registerEvents(engine::EventTable& t);
    void OnStartGame();
    void OnGameover();
    void OnPause() {}
    void OnResume() {}

    void fixedUpdate() override;

  private:
    // How much of the stretch lies still ahead of car z: 1 before it, 0 after it.
    float remainingShare(float z) const;
    void cleanUp(PlayerDynamics& p);
    Spacing current_{0, 0};
};

}  // namespace game
