// What the race controller asks of the traffic spawner.
#pragma once

namespace game {

class RaceTraffic {
  public:
    virtual ~RaceTraffic() = default;
    // Scales traffic density during nitro: 0.002 at nitro start, 1 otherwise.
    virtual void SetNitroTrafficMultiplier(float multiplier) = 0;
    virtual void SpawnTrafficRandomly(int fromLane, int count, int distance) = 0;
};

}  // namespace game
