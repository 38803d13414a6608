// What the player car reads from its slipstream component while it drives in a slipstream.
#pragma once

namespace game {

class RaceSlipstream {
  public:
    virtual ~RaceSlipstream() = default;
    virtual float DraftDeltaSpeed() const = 0;    // km/h added to the top speed
    virtual float DraftAcceleration() const = 0;  // units/s² of the throttle
};

}  // namespace game
