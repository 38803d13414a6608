// The police chase on a small road: a police car placed by the spawner from behind, the player
// car moved by the test, the police car held at a chosen distance ahead of it while the chase
// decides.
#include <gtest/gtest.h>

#include <vector>

#include "game/police/PoliceActivity.h"
#include "game/police/SeekPlayerActivity.h"
#include "game/support/TrafficKit.h"
#include "game/traffic/SpawnableObjectType.h"
#include "game/vehicles/EnemyData.h"
#include "math/GameUtils.h"

using game::EnemyState;
using game::EnterStyle;
using game::ObjectType;
using game::OpponentDynamics;
using game::PoliceActivity;
using game::SeekPlayerActivity;
using Tessel::Vector3G;
using traffic_kit::kDt;

namespace {

// Short, so that a test can run through the whole time of keeping distance in a few simulated
// seconds.
constexpr float kLifeTime = 2;
// The highest speed, in km/h, that the police car takes over from a faster player.
constexpr float kClamp = 200;
constexpr float kMs = Tessel::GameUtils::ToMetersPerSecs;

class PoliceTest : public traffic_kit::TrafficTest {
  protected:
    // Builds the template from which the pools hand out police cars. Its tuning of 5, 150 and 70
    // differs from most values the chase sets, so a test can tell whether the chase or the
    // template is in force.
    PoliceTest() {
        engine::GameObject& t = eng().createTemplate("PoliceCar");
        t.setTag("Police");
        t.setLayer(eng().physics().layers().NameToLayer("Traffic"));
        auto& body = t.addComponent<engine::Rigidbody>();
        body.setMass(1200);
        body.setUseGravity(false);
        t.addComponent<engine::BoxCollider>().setSize({2, 1.5f, 4.5f});
        auto& od = t.addComponent<OpponentDynamics>();
        od.vehicleId = game::OpponentId::TrafficPolice;
        od.forwardAcc = 5;
        od.maxSpeed = 150;
        auto& chase = t.addComponent<PoliceActivity>();
        chase.clampSpeedAt = kClamp;
        chase.lifeTime = kLifeTime;
        chase.keepDistance = 70;  // placed from behind, it keeps 50 whatever the template says
        auto& seek = t.addComponent<SeekPlayerActivity>();
        seek.minChangeLaneTimer = 0.5f;
        seek.maxChangeLaneTimer = 1;
        t.addComponent<game::SpawnableObjectType>();
        pools->add(ObjectType::Police, t);
        // Far up the road, so that a police car held 500 behind still has a positive z.
        movePlayer({0, 0, 1000});
    }

    // Asks the spawner for a group and points car, chase, body and seek at the newest car handed
    // out. A second call moves all four on, so a test that needs the earlier car must keep its own
    // pointer first.
    engine::GameObject& place(int quantity = 1, EnterStyle style = EnterStyle::FromBehind) {
        spawner->ActivatePolice({ObjectType::Police, style, quantity});
        EXPECT_FALSE(pools->handedOut.empty());
        car = pools->handedOut.back().second;
        chase = car->getComponent<PoliceActivity>();
        body = car->getComponent<OpponentDynamics>();
        seek = car->getComponent<SeekPlayerActivity>();
        return *car;
    }
    // Placed and stepped once, so that its body is in the physics world and holds still.
    engine::GameObject& placeAndStep(int quantity = 1) {
        place(quantity);
        frame();
        EXPECT_EQ(chase->State(), EnemyState::Approaching);
        return *car;
    }

    // Steps with the police car held `a` ahead of the player car, standing still.
    void holdAt(float a, int frames = 1) {
        auto* rb = car->getComponent<engine::Rigidbody>();
        for (int i = 0; i < frames; ++i) {
            const Vector3G p = rb->position();
            // Set again before each frame, so the decision in that frame sees exactly this
            // distance even if the player moves. The x is kept, so a lane change under way is not
            // undone.
            rb->setPosition({p.x, 0, playerZ() + a});
            rb->setVelocity(Vector3G::zero);
            frame();
        }
    }
    // Rounds to the nearest whole number of frames, so that a division falling just short does not
    // lose one.
    void holdFor(float a, float s) { holdAt(a, static_cast<int>(s / kDt + 0.5f)); }

    void reachKeepDistance() {
        placeAndStep();
        // The approach ends at 30 ahead, so 31 is just past it.
        holdAt(31);
        ASSERT_EQ(chase->State(), EnemyState::KeepDistance);
    }

    engine::GameObject* car = nullptr;
    PoliceActivity* chase = nullptr;
    OpponentDynamics* body = nullptr;
    SeekPlayerActivity* seek = nullptr;
};

// Three cars are asked for, yet one is handed out, and its turn is 2. The acceleration of 15, the
// top speed of 380 and the distance of 50 all replace the template's values.
TEST_F(PoliceTest, PlacedFromBehindTenBackKeepingFiftyAtFullChaseSpeed) {
    place(3);
    // The reset moves it on by one step at its speed.
    EXPECT_NEAR(car->transform().position().z, playerZ() - 10, 2);
    EXPECT_EQ(chase->State(), EnemyState::Approaching);
    EXPECT_EQ(chase->enterStyle, EnterStyle::FromBehind);
    EXPECT_FLOAT_EQ(chase->keepDistance, 50);
    EXPECT_EQ(chase->MyTurn(), 2);
    EXPECT_FLOAT_EQ(body->forwardAcc, 15);
    EXPECT_FLOAT_EQ(body->maxSpeed, 380);
    EXPECT_EQ(spawner->PoliceSpawned(), 1);
    EXPECT_EQ(pools->handedOutOf(ObjectType::Police), 1);
}

// From the front the template's distance of 70 and acceleration of 5 stay in force, while its top
// speed drops from 150 to 140.
TEST_F(PoliceTest, FromFrontStartsAheadAndSlower) {
    place(1, EnterStyle::FromFront);
    EXPECT_NEAR(car->transform().position().z, playerZ() + 200, 2);
    EXPECT_FLOAT_EQ(chase->keepDistance, 70);
    EXPECT_FLOAT_EQ(body->forwardAcc, 5);
    EXPECT_FLOAT_EQ(body->maxSpeed, 140);
}

// Approaching until 30 ahead, keeping its distance for its life time, dropping back, passed,
// removed, and the next car asked for before this one went back to its pool.
TEST_F(PoliceTest, OneChaseFromApproachToTheNextRequest) {
    placeAndStep();
    // Several frames just short of the limit show that the distance, not the time spent near it,
    // ends the approach.
    holdAt(29, 5);
    EXPECT_EQ(chase->State(), EnemyState::Approaching);
    holdAt(31);
    EXPECT_EQ(chase->State(), EnemyState::KeepDistance);
    // Still full: the countdown begins with the frames after the change of state.
    EXPECT_FLOAT_EQ(chase->LifeTimer(), kLifeTime);
    // Brackets the end of the life time: still keeping distance after 1.8 s, gone away after 2.2
    // s.
    holdFor(31, kLifeTime - 0.2f);
    EXPECT_EQ(chase->State(), EnemyState::KeepDistance);
    holdFor(31, 0.4f);
    EXPECT_EQ(chase->State(), EnemyState::GoAway);
    EXPECT_FLOAT_EQ(body->forwardAcc, 70);
    // A top speed of 50 lets the player overtake, which is how this car comes to be behind.
    EXPECT_FLOAT_EQ(body->maxSpeed, 50);
    holdAt(-29, 3);
    EXPECT_EQ(chase->State(), EnemyState::GoAway);
    // Going away does not yet ask for a successor; the request is checked again after the removal.
    EXPECT_EQ(rules->policeRequests, 0);
    holdAt(-31);
    EXPECT_EQ(chase->State(), EnemyState::CanBeDestroyed);
    // The spawner's clean-up leaves the last entry of its list for later: a car behind it.
    spawner->SpawnTrafficRandomly(0, 1, 0);
    // The clean-up need not come in the very next frame, so the car is held behind for up to 30
    // frames, or until it has gone back.
    for (int i = 0; i < 30 && !pools->wasReturned(car); ++i)
        holdAt(-31);
    EXPECT_TRUE(pools->wasReturned(car));
    EXPECT_EQ(rules->policeRequests, 1);
    // The pool's reset gave the body back its own tuning.
    EXPECT_FLOAT_EQ(body->forwardAcc, 5);
    // The 70 and 50 of going away must not stay on a pooled car, or the next chase would start
    // with them.
    EXPECT_FLOAT_EQ(body->maxSpeed, 150);
    EXPECT_EQ(chase->State(), EnemyState::Approaching);
}

// A car that starts behind must be free to fall far back while it catches up. The distance limits
// apply once it has been ahead.
TEST_F(PoliceTest, ApproachingFromBehindIsNeverRemovedForDistance) {
    placeAndStep();
    holdAt(-500, 30);
    EXPECT_EQ(chase->State(), EnemyState::Approaching);
    EXPECT_FALSE(pools->wasReturned(car));
    EXPECT_FALSE(chase->IsNowSuperable());
}

struct RemovalCase {
    const char* name;
    EnemyState before;
    float a;
    bool removed;
};

class PoliceRemovalTest : public PoliceTest, public testing::WithParamInterface<RemovalCase> {};

// Behind the player the limit is 30 in both states. Ahead it is 250 while keeping distance and 200
// while going away, so a car at 201 is removed in one state and would be kept in the other.
TEST_P(PoliceRemovalTest, ByDistanceOnceItHasBeenAhead) {
    const RemovalCase& c = GetParam();
    placeAndStep();
    holdAt(31);  // ahead once: KeepDistance
    // Slightly more than the life time at the same distance, so the time alone brings on GoAway.
    if (c.before == EnemyState::GoAway) holdFor(31, kLifeTime + 0.1f);
    ASSERT_EQ(chase->State(), c.before);
    holdAt(c.a);
    EXPECT_EQ(chase->CanDestroy(), c.removed) << c.name;
}

// The tests are named by index, because the readable names hold spaces and commas, which
// GoogleTest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Distances, PoliceRemovalTest,
    testing::Values(RemovalCase{"keep, 29 behind", EnemyState::KeepDistance, -29, false},
                    RemovalCase{"keep, 31 behind", EnemyState::KeepDistance, -31, true},
                    RemovalCase{"keep, 249 ahead", EnemyState::KeepDistance, 249, false},
                    RemovalCase{"keep, 251 ahead", EnemyState::KeepDistance, 251, true},
                    RemovalCase{"away, 199 ahead", EnemyState::GoAway, 199, false},
                    RemovalCase{"away, 201 ahead", EnemyState::GoAway, 201, true},
                    RemovalCase{"away, 31 behind", EnemyState::GoAway, -31, true}),
    [](const testing::TestParamInfo<RemovalCase>& i) { return "Case" + std::to_string(i.index); });

TEST_F(PoliceTest, KeepsThePlayersSpeedUpToItsCapAndBrakesWhenTooFarAhead) {
    reachKeepDistance();
    // Faster than the cap, so the police car's top speed must come out as 200, not 240.
    carBody->setVelocity({0, 0, 240 * kMs});
    holdAt(40);
    EXPECT_FLOAT_EQ(body->forwardAcc, carDynamics->ForwardAcceleration());
    EXPECT_NEAR(body->maxSpeed, kClamp, 1e-3f);
    EXPECT_FLOAT_EQ(car->getComponent<engine::Rigidbody>()->drag(), 0.1f);
    carBody->setVelocity({0, 0, 120 * kMs});
    // Beyond the 50 it keeps, so the drag rises from 0.1 to 0.3 to let the player close up, while
    // the top speed follows the player's 120, which is under the cap.
    holdAt(60);
    EXPECT_NEAR(body->maxSpeed, 120, 0.5f);
    EXPECT_FLOAT_EQ(car->getComponent<engine::Rigidbody>()->drag(), 0.3f);
}

// At 10 ahead the approach is not finished, so nitro ends the chase without a time of keeping
// distance. The top speed of 50 shows that the car drops back.
TEST_F(PoliceTest, NitroWhileApproachingSendsItAway) {
    placeAndStep();
    carDynamics->nitroActive = true;
    holdAt(10);
    EXPECT_EQ(chase->State(), EnemyState::GoAway);
    EXPECT_FLOAT_EQ(body->maxSpeed, 50);
}

TEST_F(PoliceTest, PlayerStoppingSendsItAheadAndAFreedCarStaysFree) {
    reachKeepDistance();
    carDynamics->SetPlayerIsStopping(true);
    holdAt(40);
    EXPECT_EQ(chase->State(), EnemyState::GoAway);
    // Unlike the usual way out, which drops back at 50, this one drives off ahead at up to 280,
    // since a stopping player would not overtake.
    EXPECT_FLOAT_EQ(body->forwardAcc, 90);
    EXPECT_FLOAT_EQ(body->maxSpeed, 280);
    holdAt(-31);
    EXPECT_EQ(chase->State(), EnemyState::CanBeDestroyed);
    // The player is still stopping, the condition that led to GoAway above. A car already released
    // must not be drawn back into the chase by it.
    holdAt(-31);
    EXPECT_EQ(chase->State(), EnemyState::CanBeDestroyed);
}

// With two asked for, this car's turn has not come, so passing 30 ahead leads to WaitingMyTurn
// instead of KeepDistance.
TEST_F(PoliceTest, OneOfAGroupWaitsItsTurn) {
    placeAndStep(2);
    holdAt(31);
    EXPECT_EQ(chase->State(), EnemyState::WaitingMyTurn);
    holdAt(40);  // less than 50 ahead: catches up
    EXPECT_FLOAT_EQ(body->forwardAcc, 20);
    EXPECT_FLOAT_EQ(body->maxSpeed, 380);
    // Eighty per cent of 300 is 240, which the cap brings down to 200.
    carDynamics->maxSpeed = 300;
    holdAt(60);  // far enough: keeps to 80 % of the player's top speed, capped
    EXPECT_NEAR(body->maxSpeed, kClamp, 1e-3f);
    EXPECT_FLOAT_EQ(car->getComponent<engine::Rigidbody>()->drag(), 0.1f);
    holdAt(80);
    EXPECT_FLOAT_EQ(car->getComponent<engine::Rigidbody>()->drag(), 0.3f);
    // Longer than the life time, which therefore does not run out while the car waits.
    holdFor(60, kLifeTime + 1);
    EXPECT_EQ(chase->State(), EnemyState::WaitingMyTurn);
}

// With the player's car inactive the chase stands still: state, timer and lane keep their values
// for ten frames, and the countdown goes on once the car is back.
TEST_F(PoliceTest, MissingPlayerCarIsSkipped) {
    reachKeepDistance();
    const float timer = chase->LifeTimer();
    const int lane = body->CurrentLane();
    player->setActive(false);
    holdAt(31, 10);
    EXPECT_EQ(chase->State(), EnemyState::KeepDistance);
    EXPECT_FLOAT_EQ(chase->LifeTimer(), timer);
    EXPECT_EQ(body->CurrentLane(), lane);
    player->setActive(true);
    holdAt(31);
    EXPECT_LT(chase->LifeTimer(), timer);
}

// ---- seeking the player's lane ----------------------------------------------------------------

TEST_F(PoliceTest, MovesIntoThePlayersLaneAtOnceThenWaitsWhileInIt) {
    placeAndStep();
    // Puts the police car at the opposite edge, so the move has to cross the whole road. It goes
    // from 0 to 4 in one change, as the previous lane of 0 confirms.
    body->SetCurrentLane(0);
    carDynamics->SetCurrentLane(10);  // the right-hand edge: traffic lane 4 of 5
    holdAt(31);
    ASSERT_EQ(chase->State(), EnemyState::KeepDistance);
    holdAt(31);
    EXPECT_EQ(body->CurrentLane(), 4);
    EXPECT_EQ(body->PreviousLane(), 0);
    // Once the lanes match, a new wait is drawn between the 0.5 and 1 set on the template.
    holdAt(31);
    EXPECT_GE(seek->ChangeLaneTimer(), 0.5f);
    EXPECT_LE(seek->ChangeLaneTimer(), 1.0f);
}

TEST_F(PoliceTest, LaneTargetStaysOnAThreeLaneRoad) {
    world->setLanes(3, game::TrafficDirection::OneWay);
    world->lanes.clear();  // no lane table: the player's lane is halved, 10 / 2 = 5
    placeAndStep();
    body->SetCurrentLane(0);
    carDynamics->SetCurrentLane(10);
    holdAt(31, 2);
    // The halved lane of 5 is beyond a road with lanes 0 to 2, so the target is held to the last
    // one.
    ASSERT_EQ(body->CurrentLane(), 2);
    // If the target stayed at 5, the car would not count as arrived and would move again, turning
    // the previous lane from 0 into 2.
    holdAt(31, 5);
    // Reached: the wait is drawn again rather than the move repeated every step.
    EXPECT_EQ(body->PreviousLane(), 0);
    EXPECT_GE(seek->ChangeLaneTimer(), 0.5f);
}

// The player's lane calls for a change to 4 from the start, so the contact alone holds the car in
// its lane. It is still there after 0.9 s and has moved by 1.1 s.
TEST_F(PoliceTest, SideContactSuspendsSeekingForASecond) {
    reachKeepDistance();
    body->SetCurrentLane(1);
    carDynamics->SetCurrentLane(10);
    engine::send(car, game::GameEvents::OnLateralcollision);
    EXPECT_FLOAT_EQ(seek->DeactivateTime(), 1);
    const int lane = body->CurrentLane();
    holdFor(31, 0.9f);
    EXPECT_EQ(body->CurrentLane(), lane);
    holdFor(31, 0.2f);
    EXPECT_EQ(body->CurrentLane(), 4);
}

// ---- obstacles ---------------------------------------------------------------------------------

struct ObstacleCase {
    const char* name;
    bool police;  // another police car rather than a traffic car
    bool avoided;
};

class PoliceObstacleTest : public PoliceTest, public testing::WithParamInterface<ObstacleCase> {};

// The obstacle stands 6 ahead in the police car's lane, put back there every step.
TEST_P(PoliceObstacleTest, SteersRoundWhatIsAheadExceptAnotherPoliceCar) {
    const ObstacleCase& c = GetParam();
    engine::GameObject* obstacle = nullptr;
    if (c.police) {
        placeAndStep();
        // Kept before the next placement, which points car at the second police car, the one that
        // has to decide.
        obstacle = car;
    } else {
        obstacle = &placeVehicle(2, playerZ()).gameObject();
    }
    placeAndStep();
    body->SetCurrentLane(2);
    auto* rb = car->getComponent<engine::Rigidbody>();
    // Sets x by hand, so that the car is in the middle of its lane and the obstacle put at the
    // same x is straight ahead.
    rb->setPosition({world->laneX(2), 0, playerZ() - 5});
    auto* obstacleBody = obstacle->getComponent<engine::Rigidbody>();
    // Three frames give the car time to notice the obstacle. Both bodies are put back with no
    // speed, so the gap of 6 does not change between them.
    for (int i = 0; i < 3; ++i) {
        const Vector3G at = rb->position();
        // The test boxes are centred on the body, the ray runs 1 above the road.
        obstacleBody->setPosition({at.x, 0.5f, playerZ() - 5 + 6});
        obstacleBody->setVelocity(Vector3G::zero);
        holdAt(-5);
    }
    EXPECT_EQ(chase->IsChangingLane(), c.avoided) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Obstacles, PoliceObstacleTest,
                         testing::Values(ObstacleCase{"traffic car", false, true},
                                         ObstacleCase{"police car", true, false}),
                         [](const testing::TestParamInfo<ObstacleCase>& i) {
                             return i.param.police ? "PoliceCar" : "TrafficCar";
                         });

TEST_F(PoliceTest, ContactsWithThePlayerAreCounted) {
    reachKeepDistance();
    const Vector3G at = car->getComponent<engine::Rigidbody>()->position();
    // Directly behind the police car in the same line, which was left standing by holdAt, so the
    // player's 20 m/s closes the gap.
    movePlayer({at.x, 0, at.z - 4.4f});
    carBody->setVelocity({0, 0, 20});
    // Stops at the first counted contact. The check accepts more than one, since a single
    // collision can be reported again.
    for (int i = 0; i < 20 && spawner->PoliceRams() == 0; ++i)
        frame();
    EXPECT_GE(spawner->PoliceRams(), 1);
}

}  // namespace
