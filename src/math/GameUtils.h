// Unit conversions between physics, track units and what the HUD shows.
#pragma once

namespace Tessel {

class GameUtils {
  public:
    GameUtils() = delete;

    // Metres per second to kilometres per hour, and back.
    static constexpr float ToKmh = 3.6f;
    static constexpr float ToMetersPerSecs = 1.0f / 3.6f;
    // Track units to the metres shown to the player; ToRealMeters is its inverse.
    static constexpr float ToCarMeters = 2.0f / 3.0f;
    static constexpr float ToRealMeters = 1.5f;
};

}  // namespace Tessel
