// The bot that races: looks down the road as far as the camera shows, at the traffic, the
// road-works barriers and the pickups, and drives with the player's keys: the throttle, Left
// and Right into the lane with the most room, the horn and the headlight flash at a car that
// blocks it, nitro on an open road (or through a car it cannot get round). What it sees
// reaches its hands a reaction time later. How well it does all this is its BotLevel.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "harness/BotLevel.h"

namespace game {
class PlayerDynamics;
class RoadBlockActivity;
}  // namespace game

namespace harness {

class RaceBot : public engine::Component {
  public:
    static constexpr int kLanes = 11;
    using Lanes = std::array<float, kLanes>;

    // Something on the road ahead, as the bot sees it: where it is (x across the road, z ahead
    // of the car's centre), how wide, and how it moves.
    struct Obstacle {
        float x = 0, halfWidth = 1.2f, halfLength = 2.3f, ahead = 0, vx = 0, vz = 0;
        // Moves across to toX (a change of lane under way or signalled): it may be anywhere
        // between from now on.
        bool heading = false;
        float toX = 0;
        // Its edges across the road, over the whole way when it heads across.
        float leftEdge() const { return (heading ? std::min(x, toX) : x) - halfWidth; }
        float rightEdge() const { return (heading ? std::max(x, toX) : x) + halfWidth; }
        bool traffic = true;  // gives way to the horn (not a barrier, not the police)
        // Stops the car: a vehicle. A road-works barrier only slows it, and is driven through
        // rather than into a car; it counts against its lane's room all the same.
        bool solid = true;
    };
    static constexpr int kMaxObstacles = 48;

    // What the bot sees in each of the player's lanes.
    struct RoadView {
        // The car: its speed (units a second), its x and half its width.
        float speed = 0, carX = 0, carHalfWidth = 1.2f, carHalfLength = 2.3f;
        std::array<Obstacle, kMaxObstacles> obstacles{};
        int obstacleCount = 0;
        // Units the car drives before it reaches what is ahead in the lane (the time to reach
        // it at the car's speed); the level's look-ahead when the lane is free.
        Lanes room{};
        // What the pickups ahead in the lane are worth (a coin 1); 0: none.
        Lanes pickups{};
        // Units between the car and a vehicle going its way just ahead in the lane; 0: none.
        Lanes draft{};
        // Units to the nearest thing ahead in each lane, and whether it gives way to the horn.
        Lanes nearest{};
        std::array<bool, kLanes> hornable{};
        // Where across the road that nearest thing is.
        Lanes nearestX{};
    };
    // Works out the lanes' room, nearest things and slipstreams from the obstacles, as seen
    // `sight` units ahead at most.
    static void see(RoadView& view, float sight, const BotLevel& level);
    // The lane to head for from `current`. Each lane is tried by running the next moments
    // forward (the car waits out its reaction, then moves across at its lateral speed; the
    // traffic keeps its speed): the current lane while that meets nothing (or while the car
    // draws up behind a vehicle to slipstream with a way out beside it), a clear lane with
    // pickups reached through clear lanes, else the clear lane with the most room, else the
    // lane that meets something latest (of lanes alike, the one that meets the traffic latest
    // where it is now, not where it signals it goes).
    static int chooseLane(const RoadView& view, int current, const BotLevel& level);
    // Seconds (up to the level's look-ahead at the car's speed) before the car, heading from
    // where it is for `lane`, meets one of the obstacles.
    // With `signals` false, a vehicle heading across counts where it is now.
    static float clearTime(const RoadView& view, int lane, const BotLevel& level,
                           bool signals = true);
    // The traffic lane (of `lanes`) a vehicle in `lane` is heading for: its new lane while it
    // changes, the one it signals while it signals; -1 when it keeps to its lane.
    static int laneHeadedFor(int lane, bool changing, bool signalling, int signalled, int lanes);
    // Whether the horn clears the car's lane: a vehicle ahead in it within the horn's reach, in
    // line with the car, so that it moves out of the way to whichever side it goes.
    static bool hornClears(const RoadView& view, int current);
    // Adds an obstacle; false when the view holds no more.
    static bool addObstacle(RoadView& view, const Obstacle& o);

    BotLevel level = defaultBotLevel();

    // What the bot did, for the report.
    int horns = 0;
    int flashes = 0;
    int nitros = 0;

    const RoadView& View() const { return run_->view; }
    int TargetLane() const { return run_->applied.target; }

    void update() override;
    void onDisable() override;

  private:
    // A decision, taken at `at` (seconds of the engine's clock), acted on a reaction later.
    struct Decision {
        double at = 0;
        int target = -1;
        bool horn = false, flash = false, nitro = false;
    };
    // Enough for the slowest reaction at any frame rate the game runs at.
    static constexpr int kPending = 128;

    void measure(const game::PlayerDynamics& car);
    Decision decide(const game::PlayerDynamics& car, int current, double now);
    void act(int current, double now);
    void press(engine::Key key, bool down);
    float sightLimit(float carZ) const;

    struct Runtime {
        engine::Ref<game::PlayerDynamics> car;
        RoadView view;
        std::array<Decision, kPending> pending{};
        int head = 0, count = 0;
        Decision applied;
        int decided = -1;  // the lane the last decision headed for
        double nextSignalAt = 0, nextNitroAt = 0;
        bool hornDown = false, flashDown = false, nitroDown = false;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace harness
