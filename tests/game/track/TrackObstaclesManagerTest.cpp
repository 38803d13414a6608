/*
 * Checks the road works: which lane they close, when they ask for coins or blockers, and when a
 * stretch ends. The fixture puts the manager, the real spawner and a logging component on one
 * object, so the log receives the same events as the spawner. Tests call RaceStarted(), place the
 * car by hand and run frames, then compare the logged requests and lanes with the expected
 * positions. Each stretch opens with two special coins and goes on with blockers, and its objects
 * are 15 units apart when the car moves one unit per frame.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/base/GameEvents.h"
#include "game/base/SpawnObstacleData.h"
#include "game/base/links/RaceRules.h"
#include "game/support/TrafficKit.h"
#include "game/track/TrackObstaclesManager.h"
#include "game/traffic/SpawnManager.h"
#include "game/vehicles/PlayerDynamics.h"
#include "support/EngineFixture.h"

using game::ObjectType;
using game::TrackObstaclesManager;

namespace {

// Race rules whose clock and state the test sets.
class RoadWorksRules : public engine::Component, public game::RaceRules {
  public:
    using Roles = engine::RoleList<game::RaceRules>;
    game::GameplayStates state = game::GameplayStates::Racing;
    bool clock = true;
    int health = 3;

    game::GameplayStates GameState() const override { return state; }
    bool Gameplaystarted() const override { return clock; }
    int CarHealth() const override { return health; }
    void SetCarHealth(int h) override { health = h; }
    bool IsInWrongDirection(int) override { return false; }
    void SpawnPoliceCar() override {}
    bool IsMagnetActive() const override { return false; }
    bool IsNitroActive() const override { return false; }
    float CollisionProtectionTime() const override { return 1; }
    engine::GameObject* MainCamera() override { return nullptr; }
    engine::GameObject* RulesObject() override { return nullptr; }
    void UpdateRunParameter(game::RunParameters, int) override {}
    void SetCurrentRunScore(int) override {}
};

struct RoadWorksRequest {
    float z;
    ObjectType type;
    int lane;
};

// Writes down what the road works ask of the spawner, with the car's z at that moment.
class RoadWorksSpawnerLog : public engine::Component {
  public:
    std::vector<RoadWorksRequest> requests;
    std::vector<int> avoided;
    engine::GameObject* car = nullptr;

    static void registerEvents(engine::EventTable& t) {
        t.on(game::GameEvents::SpawnSingleObstacle, &RoadWorksSpawnerLog::spawn);
        t.on(game::GameEvents::AvoidLaneForRoadWork, &RoadWorksSpawnerLog::avoid);
    }
    void spawn(const game::SpawnObstacleData& d) {
        EXPECT_EQ(d.zOffset, 0);
        // The car's position is noted here because the request itself carries only an offset,
        // which is expected to be 0.
        requests.push_back(
            {car ? car->transform().position().z : 0, d.obstaclesType, d.selectedLane});
    }
    void avoid(int lane) { avoided.push_back(lane); }
};

class RoadWorksTest : public testing_support::EngineTest {
  protected:
    RoadWorksTest() {
        engine::GameObject& services = make("Services");
        rules = &services.addComponent<RoadWorksRules>();
        world = &services.addComponent<traffic_kit::FakeWorld>();
        world->setLanes(5, game::TrafficDirection::OneWay);
        // Without this flag the world has no road works at all, as the table of race states below
        // shows.
        world->info.includeRoadBlock = true;

        engine::GameObject& gameplay = make("GamePlay");
        spawner = &gameplay.addComponent<game::SpawnManager>();
        works = &gameplay.addComponent<TrackObstaclesManager>();
        log = &gameplay.addComponent<RoadWorksSpawnerLog>();
        addCar();
        frame();
    }

    // Also called in mid-test after the first car is destroyed, so it must replace every pointer
    // to the car, including the one the log reads.
    void addCar() {
        engine::GameObject& car = make("Player");
        car.setTag("Player");
        body = &car.addComponent<engine::Rigidbody>();
        body->setUseGravity(false);
        dynamics = &car.addComponent<game::PlayerDynamics>();
        dynamics->setEnabled(false);  // the test moves the car
        log->car = &car;
        this->car = &car;
    }
    // Moves body and transform together so that they agree within the frame; the log reads the
    // transform.
    void carAt(float z) {
        body->setPosition({0, 0, z});
        car->transform().setPosition({0, 0, z});
    }
    // One frame at each whole unit of z up to `to`.
    void driveTo(float to) {
        // Whole steps matter: an object becomes due once the car is more than 14 units past the
        // last one, which is 15 at this step. The small margin keeps float rounding from dropping
        // the last step.
        for (float z = car->transform().position().z + 1; z <= to + 1e-3f; z += 1) {
            carAt(z);
            frame();
        }
    }
    void fixedLength(float length) {
        // Equal bounds make the length certain, but the random draw still takes place, so a twin
        // generator has to repeat it.
        works->roadBlocksMinLenght = works->roadBlocksMaxLenght = length;
    }

    RoadWorksRules* rules = nullptr;
    traffic_kit::FakeWorld* world = nullptr;
    game::SpawnManager* spawner = nullptr;
    TrackObstaclesManager* works = nullptr;
    RoadWorksSpawnerLog* log = nullptr;
    engine::GameObject* car = nullptr;
    engine::Rigidbody* body = nullptr;
    game::PlayerDynamics* dynamics = nullptr;
};

TEST_F(RoadWorksTest, AStretchOfHundredRequestsEveryFifteenUnitsAndTheNextFollowsAtOnce) {
    eng().random().setSeed(7);
    // The twin must make each draw with the same bounds and in the same order. One draw too many
    // or too few on either side would put the expected lanes out of step.
    engine::Random twin(7);  // the same draws, in the order the road works make them
    fixedLength(100);
    carAt(0);
    works->RaceStarted();
    twin.range(20.0f, 70.0f);
    frame();
    EXPECT_TRUE(log->requests.empty()) << "at z = 0 the first stretch waits";

    engine::LogCapture capture;
    carAt(500);
    frame();
    EXPECT_EQ(capture.count(engine::LogLevel::Info, "Road Work Lane is "), 1u);
    twin.range(100.0f, 100.0f);
    const int firstLane = twin.range(0, 5);
    // The length counts from where the stretch opened: 500 + 100.
    EXPECT_EQ(works->roadWorksEndDistance, 600);
    EXPECT_EQ(works->RoadWorksLane(), firstLane);
    EXPECT_EQ(spawner->roadWorksLane, firstLane) << "the spawner keeps the lane closed";
    EXPECT_FALSE(spawner->LaneIsFree(firstLane));
    driveTo(599);
    EXPECT_EQ(works->RoadWorksLane(), firstLane);
    carAt(600);
    frame();
    EXPECT_EQ(works->RoadWorksLane(), -1) << "the stretch ends on the first frame at 600";
    EXPECT_EQ(spawner->roadWorksLane, -1);
    // Drawn when the stretch ends, but it does not hold back the next one, which opens a single
    // frame later at 601 whatever the value.
    twin.range(20.0f, 70.0f);
    twin.range(100.0f, 100.0f);
    const int secondLane = twin.range(0, 5);
    driveTo(601);

    // The object after 590 would be due at 605, but opening a stretch starts the spacing afresh,
    // so the new one places its first coin at 601.
    const std::vector<float> zs{500, 515, 530, 545, 560, 575, 590, 601};
    ASSERT_EQ(log->requests.size(), zs.size());
    for (size_t i = 0; i < zs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(log->requests[i].z, zs[i]);
        // Entries 0 and 1 are the first stretch's coins and entry 7 is the first coin of the
        // second. Entries 2 to 6 are the five blockers counted below.
        const bool coin = i < 2 || i == 7;
        EXPECT_EQ(log->requests[i].type,
                  coin ? ObjectType::BonusCoinSpecial : ObjectType::RoadBlocker);
        EXPECT_EQ(log->requests[i].lane, i < 7 ? firstLane : secondLane);
    }
    // Only the opening of a stretch is logged here; reopening the lane adds no entry, although the
    // spawner's lane went back to -1.
    EXPECT_EQ(log->avoided, (std::vector<int>{firstLane, secondLane}));
    EXPECT_EQ(works->stretchesStarted, 2);
    EXPECT_EQ(works->roadBlockersRequested, 5);
}

TEST_F(RoadWorksTest, ShortStretchesStillOpenWithTwoSpecialCoins) {
    fixedLength(20);  // room for two objects only
    carAt(0);
    works->RaceStarted();
    driveTo(200);
    // A stretch opened at z has coins at z and z + 15, ends at z + 20 and is followed by the next
    // at z + 21, so 200 units hold more than five.
    ASSERT_GE(works->stretchesStarted, 5);
    int inStretch = 0;
    size_t avoidedSeen = 0;
    for (const RoadWorksRequest& r : log->requests) {
        // A new stretch starts with each coin that follows a blocker or a second coin.
        if (r.type == ObjectType::RoadBlocker) {
            ++inStretch;
            EXPECT_GE(inStretch, 3);
        } else {
            // Rebuilds the stretches from the types alone. Three coins in a row count 1, 2, 1, so
            // the third opens a new stretch. If a stretch sent only one coin, it would merge with
            // the next and the totals would differ.
            inStretch = inStretch >= 2 ? 1 : inStretch + 1;
            if (inStretch == 1) ++avoidedSeen;
        }
    }
    EXPECT_EQ(avoidedSeen, log->avoided.size());
}

TEST_F(RoadWorksTest, TheEndFrameCanStillRequestOneLastObject) {
    fixedLength(28);
    carAt(0);
    works->RaceStarted();
    carAt(100);
    frame();  // start: object at 100, next due past 114, end at 128
    // Jumps over 115, where the second object would normally come, so at 128 both the object and
    // the end are due. The request goes out and the lane reopens in the same frame.
    carAt(128);
    frame();
    ASSERT_EQ(log->requests.size(), 2u);
    EXPECT_FLOAT_EQ(log->requests[1].z, 128);
    EXPECT_EQ(works->RoadWorksLane(), -1);
}

struct RoadWorksLaneCase {
    int lanes;
};
class RoadWorksLanes : public RoadWorksTest,
                       public ::testing::WithParamInterface<RoadWorksLaneCase> {};

TEST_P(RoadWorksLanes, TheClosedLaneIsOneOfTheWorldsLanes) {
    const int n = GetParam().lanes;
    world->setLanes(n, game::TrafficDirection::OneWay);
    // A stretch of 1 ends one frame after it opens and the next opens on the frame after that, so
    // 400 frames give about 200 lane draws. That is enough to make a lane that never turns up
    // practically impossible.
    fixedLength(1);
    carAt(0);
    works->RaceStarted();
    driveTo(400);
    ASSERT_GE(log->avoided.size(), 100u);
    std::set<int> seen;
    for (int lane : log->avoided) {
        EXPECT_GE(lane, 0);
        EXPECT_LT(lane, n);
        seen.insert(lane);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), n) << "every lane gets its turn";
}
INSTANTIATE_TEST_SUITE_P(LaneCounts, RoadWorksLanes,
                         ::testing::Values(RoadWorksLaneCase{3}, RoadWorksLaneCase{4},
                                           RoadWorksLaneCase{5}));

TEST_F(RoadWorksTest, NothingHappensOutsideARunningRace) {
    // The cases run in turn on one fixture, so RaceStarted() must also clear a stretch left open
    // by the case before. The offgame case depends on this, since it follows one with working road
    // works and expects lane -1.
    struct Case {
        const char* name;
        bool roadWorks, clock, stopping;
        game::GameplayStates state;
        bool expectWorks;
    };
    const Case cases[] = {
        {"noRoadWorksWorld", false, true, false, game::GameplayStates::Racing, false},
        {"clockStopped", true, false, false, game::GameplayStates::Racing, false},
        {"clockStoppedCarStopping", true, false, true, game::GameplayStates::Racing, true},
        {"offgame", true, true, false, game::GameplayStates::Offgame, false},
        {"racing", true, true, false, game::GameplayStates::Racing, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->info.includeRoadBlock = c.roadWorks;
        rules->clock = c.clock;
        rules->state = c.state;
        dynamics->SetPlayerIsStopping(c.stopping);
        log->requests.clear();
        log->avoided.clear();
        carAt(0);
        works->RaceStarted();
        driveTo(300);
        EXPECT_EQ(!log->requests.empty(), c.expectWorks);
        EXPECT_EQ(!log->avoided.empty(), c.expectWorks);
        if (!c.expectWorks) {
            EXPECT_EQ(works->RoadWorksLane(), -1);
        }
    }
}

TEST_F(RoadWorksTest, AStoppedClockFreezesARunningStretch) {
    fixedLength(100);
    carAt(0);
    works->RaceStarted();
    driveTo(50);
    const size_t before = log->requests.size();
    const int lane = works->RoadWorksLane();
    rules->clock = false;
    // The stretch would have ended soon after 100, so driving on to 400 passes both its end and
    // many object positions.
    driveTo(400);
    EXPECT_EQ(log->requests.size(), before);
    EXPECT_EQ(works->RoadWorksLane(), lane) << "no end while the clock stands";
}

TEST_F(RoadWorksTest, AMissingCarIsLookedUpAgainAndNothingIsSentMeanwhile) {
    carAt(0);
    works->RaceStarted();
    engine::GameObject* old = car;
    eng().destroy(old);
    // These frames run with no car in the scene, and the manager must get through them without
    // sending a request.
    frame(3);
    EXPECT_TRUE(log->requests.empty());
    addCar();
    carAt(10);
    // This one frame has to find the new car, open a stretch and send its first object.
    frame();
    EXPECT_EQ(log->requests.size(), 1u);
    EXPECT_EQ(log->avoided.size(), 1u);
}

TEST_F(RoadWorksTest, WritesNoLineOnFramesWithoutARequest) {
    fixedLength(100);
    carAt(0);
    works->RaceStarted();
    carAt(10);
    frame();
    // Capture begins after the frame that opened the stretch, because opening writes the lane to
    // the log.
    engine::LogCapture capture;
    for (int i = 0; i < 10; ++i) {
        // Covers z = 10 to 19, while the next object is not due until the car is past 24.
        carAt(10 + static_cast<float>(i));  // within one spacing: nothing is due
        frame();
    }
    EXPECT_EQ(capture.entries().size(), 0u);
}

}  // namespace
