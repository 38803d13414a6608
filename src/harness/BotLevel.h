// How well the race bot drives: how quickly it reacts, how far down the road it looks and which
// of the player's tools it uses. One row per level, in one table, so that the levels can be
// compared and tuned side by side.
#pragma once

#include <array>
#include <string_view>

namespace harness {

struct BotLevel {
    std::string_view name;
    // Seconds between seeing the road and acting on it.
    float reactionSeconds;
    // Furthest ahead it looks (units); never further than the camera shows.
    float lookAhead;
    // Room ahead (units driven before reaching the traffic) with which it stays in its lane; it
    // thinks as far ahead as it looks, in seconds at its speed.
    float comfortable;
    // Room given up per lane crossed when comparing lanes.
    float crossingCost;
    // Boxed in with less room than this: the horn (0: never), then the headlight flash (0: never).
    float hornRoom;
    float flashRoom;
    // Nitro on an open road: fired when this much room lies ahead in its lane (0: never).
    float nitroOpenRoom;
    // Nitro to pass through a vehicle it cannot get around, with this little room left (0: never).
    float nitroEscapeRoom;
    // Goes for the pickups it sees.
    bool pickups;
    // Stays behind traffic going its way, to catch its slipstream, until it has no more than
    // its reaction, the move across and this many seconds left; 0: never.
    float draftMargin;
    // Takes a blinking vehicle as already in the lane it signals.
    bool readsIndicators;
};

inline constexpr std::array<BotLevel, 3> kBotLevels{{
    // name    react  look comf cross horn flash open escape pickups draft signals
    {"novice", 0.4f, 100, 60, 6, 0, 0, 100, 0, false, 0, false},
    {"good", 0.15f, 300, 180, 4, 60, 30, 300, 20, true, 0, true},
    {"expert", 0.08f, 350, 200, 3, 60, 35, 350, 20, true, 0.4f, true},
}};

// The level of that name; null when there is none.
const BotLevel* findBotLevel(std::string_view name);
// The level a bot drives at when none is asked for.
const BotLevel& defaultBotLevel();

}  // namespace harness
