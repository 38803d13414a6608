// The steering of headless races: looks down the road at the traffic and the pickups the
// spawner keeps, and at the road-works barriers, and holds Left or Right until the car is in the
// lane with the most room ahead, taking a lane with coins when it is as free. A simple rule,
// deterministic, so that a scripted run weaves through traffic for minutes.
#pragma once

#include <array>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"

namespace game {
class PlayerDynamics;
class RoadBlockActivity;
}  // namespace game

namespace harness {

class LookaheadDriver : public engine::Component {
  public:
    static constexpr int kLanes = 11;
    using Lanes = std::array<float, kLanes>;

    struct Rule {
        // Beyond this much room ahead a lane counts as free.
        float lookAhead = 140;
        // The car stays in its lane while this much room is left.
        float comfortable = 90;
        // A lane the car crosses must have this much room, and more the further it is: the
        // car moves about a lane in an eighth of a second while the traffic comes closer.
        float passing = 4;
        float passingPerLane = 4.5f;
        // Room given up per lane crossed when comparing lanes.
        float crossingCost = 4;
        // Boxed in with less room than this: the horn, then the headlights, clear the way.
        float hornRoom = 50;
        float flashRoom = 30;
        // Seconds between two signals.
        float signalEvery = 0.3f;
    };
    Rule rule;
    // Half the car's width plus a margin: a vehicle this close sideways is in the way.
    float sideMargin = 1.6f;

    // Room ahead (units) in each of the player's lanes, at the last update; lookAhead if free.
    const Lanes& Room() const { return run_->room; }
    int TargetLane() const { return run_->target; }
    // The lane to head for from `current`: the current one while it has room (or a reachable
    // free lane with a pickup ahead), else the reachable lane with the most room.
    // pickups[i] > 0: a pickup lies ahead in lane i.
    static int chooseLane(const Lanes& room, const Lanes& pickups, int current, const Rule& rule);

    void update() override;
    void onDisable() override;

  private:
    void measure(float carZ, float halfRoad);
    void steer(int current);
    void signal(engine::Key key, bool press);

    // What one driver sees while it drives; a copy starts afresh.
    struct Runtime {
        engine::Ref<game::PlayerDynamics> car;
        Lanes room{};
        Lanes pickups{};
        int target = -1;
        bool hornDown = false, flashDown = false;
        double nextSignalAt = 0;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace harness
