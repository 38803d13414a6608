/*
 * Exercises the spawner that puts traffic, pickups, checkpoints and obstacles ahead of the car and
 * clears them away again. A test hands it a list of entries through useList, then moves the car in
 * steps; when an entry comes due, the spawner picks by priority, checks the room ahead, draws a
 * lane and takes an object from the pool. One frame has to run after useList before anything can
 * come due, because the first pass just sets the due marks. Results are read from the pools'
 * records of what went out and came back, and from the spawner's own state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/base/Random.h"
#include "game/base/SpawnObstacleData.h"
#include "game/support/TrafficKit.h"
#include "game/traffic/SpawnableObjectType.h"
#include "game/vehicles/EnemyData.h"

using game::ObjectType;
using game::OpponentDynamics;
using game::SpawnableObjectClass;
using game::TrafficDirection;
using Tessel::Vector3G;
using traffic_kit::kDt;

namespace {

// Writes down "OnOpponentDestroyed" as a vehicle hears it.
class ShotLog : public engine::Component {
  public:
    int shots = 0;
    // Registering the handler here is what lets the event reach shot() when it is sent to the
    // vehicle's game object.
    static void registerEvents(engine::EventTable& t) {
        t.on(game::GameEvents::OnOpponentDestroyed, &ShotLog::shot);
    }
    void shot() { ++shots; }
};

// All four distances get the same value, so the spacing is the same at the start and the end of
// the pacing and leaves nothing to chance. Entries left at 0 still end up with a spacing of their
// own in these tests, for example 180 for coins and 1900 for the magnet.
SpawnableObjectClass entry(ObjectType type, int priority, float spacing = 0) {
    return SpawnableObjectClass(type, priority, spacing, spacing, spacing, spacing);
}

class SpawnerTest : public traffic_kit::TrafficTest {
  protected:
    // Registers a template for each type the tests ask the pools for. This has to happen before
    // any placement, since objects are requested by type.
    SpawnerTest() {
        for (ObjectType t :
             {ObjectType::BonusCoin, ObjectType::BonusCoinSpecial, ObjectType::BonusMagnet,
              ObjectType::BonusShield, ObjectType::BonusNitro}) {
            engine::GameObject& tpl = eng().createTemplate(std::string(game::toString(t)));
            tpl.setTag("Bonus");
            tpl.addComponent<engine::Rigidbody>().setUseGravity(false);
            tpl.addComponent<engine::SphereCollider>().setIsTrigger(true);
            tpl.addComponent<game::BonusActivity>().bonusSpeed = 0;  // stays where it is put
            pools->add(t, tpl);
        }
        // The gate gets a collider but no Rigidbody. The clean-up case for a checkpoint without a
        // body depends on that.
        engine::GameObject& gate = eng().createTemplate("Checkpoint");
        gate.addComponent<engine::BoxCollider>().setIsTrigger(true);
        pools->add(ObjectType::Checkpoint, gate);
        engine::GameObject& blocker = eng().createTemplate("RoadBlocker");
        blocker.addComponent<engine::Rigidbody>().setUseGravity(false);
        blocker.addComponent<engine::BoxCollider>();
        pools->add(ObjectType::RoadBlocker, blocker);
        // Starting at z 0 makes the car's z equal to the distance driven, so due marks can be
        // compared with positions directly.
        movePlayer({40, 0, 0});
    }

    // The list must be in place before the level data is applied to it, and OnStartGame comes last
    // so that the run starts from the adjusted entries. Replacing the list invalidates references
    // obtained earlier from listed().
    void useList(std::vector<SpawnableObjectClass> list) {
        spawner->objectsToSpawn = std::move(list);
        spawner->UpdateTrafficDataByPlayerLevel();
        spawner->OnStartGame();
    }
    // Returns a reference into the spawner's own list, so tests can read live due marks and also
    // change them. ADD_FAILURE does not stop the test, so the fallback to front() needs a list
    // that is not empty.
    SpawnableObjectClass& listed(ObjectType t) {
        for (SpawnableObjectClass& e : spawner->objectsToSpawn) {
            if (e.type == t) return e;
        }
        ADD_FAILURE() << "no entry of type " << game::toString(t);
        return spawner->objectsToSpawn.front();
    }
    // The traffic stands still: placements do not drift before a check.
    void parkTraffic() {
        // This edits the template, so the tests call it before they place any vehicle.
        auto* v = trafficTemplate->getComponent<OpponentDynamics>();
        v->maxSpeed = v->maxSpeedBackwards = 0;
        v->forwardAcc = 0;
    }
    // One physics step at each z, from the car's z to `to` in steps of `by`.
    void driveTo(float to, float by = 1) {
        // The small slack keeps rounding from dropping the last step. With `to` set to playerZ() +
        // by, exactly one step runs; with a target behind the car none does.
        for (float z = playerZ() + by; z <= to + 1e-3f; z += by) {
            movePlayer({40, 0, z});
            frame();
        }
    }
    // Both coin types count, since the last coin of a row may be a special one.
    int coinsPlaced() const {
        return pools->handedOutOf(ObjectType::BonusCoin) +
               pools->handedOutOf(ObjectType::BonusCoinSpecial);
    }
    engine::GameObject* lastHandedOut() const {
        return pools->handedOut.empty() ? nullptr : pools->handedOut.back().second;
    }
};

// ---- scheduling -----------------------------------------------------------------------------

TEST_F(SpawnerTest, TheFirstPassOnlySchedulesAndACoinRowComesDueAt179) {
    useList({entry(ObjectType::BonusCoin, 1)});
    frame();
    // An entry starts with a due mark of -1, and the first pass adds the spacing of 180: -1 + 180
    // = 179. Nothing is placed on that pass.
    EXPECT_FLOAT_EQ(listed(ObjectType::BonusCoin).NextSpawnObjectDistance(), 179);
    driveTo(178);
    EXPECT_EQ(coinsPlaced(), 0);
    driveTo(179);
    ASSERT_EQ(coinsPlaced(), 5);
    // The next mark is counted from the previous mark: 179 + 180 = 359.
    EXPECT_FLOAT_EQ(listed(ObjectType::BonusCoin).NextSpawnObjectDistance(), 359);
    // A row of five, 5 apart, 205 ahead, in one lane that is now closed for 2 s.
    for (int k = 0; k < 5; ++k) {
        const engine::GameObject* coin = pools->handedOut[static_cast<size_t>(k)].second;
        // Pickups go 205 ahead of the car, so the row runs from 384 for the first coin to 404 for
        // the fifth.
        EXPECT_FLOAT_EQ(coin->transform().position().z, 179 + 205 + 5.0f * k);
        EXPECT_FLOAT_EQ(coin->transform().position().x,
                        pools->handedOut[0].second->transform().position().x);
        // The fifth coin is left out because a random draw decides whether it is an ordinary or a
        // special one.
        if (k < 4) {
            EXPECT_EQ(pools->handedOut[static_cast<size_t>(k)].first, ObjectType::BonusCoin);
        }
    }
    int closed = 0;
    for (float f : spawner->freeLanes)
        closed += f > 1.9f ? 1 : 0;
    EXPECT_EQ(closed, 1);
    // A row is tracked coin by coin, so five coins make five entries in the list of active
    // objects.
    EXPECT_EQ(spawner->ActiveOpponents().size(), 5u);
}

TEST_F(SpawnerTest, TheFirstCheckpointIsDueAtStartPlusSpacingLess200AndIsPlacedRegardless) {
    movePlayer({40, 0, 500});
    useList({entry(ObjectType::Checkpoint, 0), entry(ObjectType::BonusMagnet, 1)});
    frame();
    // The first mark counts from where the car starts: 500 + 10000 - 200 = 10300. As a gate goes
    // 200 ahead, it then stands at 10500, a full spacing from the start.
    EXPECT_FLOAT_EQ(spawner->NextCheckpointPosition(), 10300);
    // Nothing else may be placed now: the car has just had a placement.
    movePlayer({40, 0, 10299});
    spawner->ForceSpawn();
    frame();
    EXPECT_EQ(pools->handedOutOf(ObjectType::Checkpoint), 0);
    movePlayer({40, 0, 10300});
    spawner->ForceSpawn();
    frame();
    ASSERT_EQ(pools->handedOutOf(ObjectType::Checkpoint), 1);
    EXPECT_FLOAT_EQ(lastHandedOut()->transform().position().z, 10500);
    EXPECT_EQ(lastHandedOut()->getComponent<game::SpawnableObjectType>()->type,
              ObjectType::Checkpoint);
    // Later marks add the full 10000 to the last one. The 200 is taken off just once, at the
    // start.
    EXPECT_FLOAT_EQ(spawner->NextCheckpointPosition(), 20300);
    EXPECT_EQ(pools->handedOutOf(ObjectType::BonusMagnet), 0);
}

TEST_F(SpawnerTest, WithoutItsOwnCheckpointsTheCheckpointEntryIsLeftAlone) {
    // With this switched off neither the spawner's checkpoint position nor the entry's own mark
    // leaves its starting value of -1, even after the car has gone far beyond a full spacing.
    spawner->placeCheckpoints = false;
    useList({entry(ObjectType::Checkpoint, 0)});
    frame();
    movePlayer({40, 0, 20000});
    frame(3);
    EXPECT_FLOAT_EQ(spawner->NextCheckpointPosition(), -1);
    EXPECT_FLOAT_EQ(listed(ObjectType::Checkpoint).NextSpawnObjectDistance(), -1);
    EXPECT_EQ(pools->handedOutOf(ObjectType::Checkpoint), 0);
}

struct ChoiceCase {
    const char* name;
    int coinPriority, specialPriority;
    ObjectType placed;
};

class ChoiceTest : public SpawnerTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, TheLowerPriorityNumberWinsAndTheOtherWaitsAFullSpacing) {
    const ChoiceCase& c = GetParam();
    // Both entries have a spacing of 180 and so come due together at 179, which forces a choice.
    // In one case the winner is second in the list and in the other it is first, so list order
    // cannot explain the result.
    useList({entry(ObjectType::BonusCoin, c.coinPriority),
             entry(ObjectType::BonusCoinSpecial, c.specialPriority)});
    frame();
    driveTo(179);
    const ObjectType other =
        c.placed == ObjectType::BonusCoin ? ObjectType::BonusCoinSpecial : ObjectType::BonusCoin;
    // A coin entry places a row of five, a special coin entry one coin.
    EXPECT_EQ(pools->handedOut.size(), c.placed == ObjectType::BonusCoin ? 5u : 1u);
    EXPECT_EQ(pools->handedOut[0].first, c.placed);
    // The loser's mark moves on just like the winner's: 179 + 180 = 359. Driving to 358 stops one
    // step short of that, so any further placement would have to be a retry.
    EXPECT_FLOAT_EQ(listed(other).NextSpawnObjectDistance(), 359);
    driveTo(358);
    EXPECT_EQ(pools->handedOut.size(), c.placed == ObjectType::BonusCoin ? 5u : 1u)
        << "a dropped entry is not tried again";
}

INSTANTIATE_TEST_SUITE_P(Priorities, ChoiceTest,
                         ::testing::Values(ChoiceCase{"SpecialFirst", 5, 3,
                                                      ObjectType::BonusCoinSpecial},
                                           ChoiceCase{"CoinsFirst", 2, 7, ObjectType::BonusCoin}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BlockedCase {
    const char* name;
    bool alwaysSpawn;
    int placedOnceFree;  // vehicles placed on the step after the last one came within 195
};

class BlockedTest : public SpawnerTest, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(BlockedTest, AnAlwaysSpawnEntryWaitsWhileTheLastVehicleIsStill195Ahead) {
    const BlockedCase& c = GetParam();
    auto* tuning = trafficTemplate->getComponent<OpponentDynamics>();
    tuning->forwardAcc = 0;  // the traffic keeps exactly the car's speed
    SpawnableObjectClass traffic = entry(ObjectType::TrafficVehicle, 0, 100);
    traffic.alwaysSpawn = c.alwaysSpawn;
    useList({traffic});
    // maxSpeed is in km/h, so dividing by 3.6 gives metres per second. Multiplied by kDt it is the
    // distance the car must move per step to match the traffic.
    const float speed = tuning->maxSpeed / 3.6f;
    frame();
    // Each driveTo here runs a single step. The cap of 300 keeps the test from looping forever if
    // no vehicle is ever placed; the assertion below then reports it.
    for (int i = 0; i < 300 && spawner->TrafficSpawned() == 0; ++i)
        driveTo(playerZ() + speed * kDt, speed * kDt);
    ASSERT_EQ(spawner->TrafficSpawned(), 1);
    OpponentDynamics* last = spawner->lastOpponentSpawn.get();
    ASSERT_NE(last, nullptr);
    // 200 ahead and driving away as fast as the car comes: nothing more may come.
    for (int i = 0; i < 60 * 5; ++i)
        driveTo(playerZ() + speed * kDt, speed * kDt);
    EXPECT_EQ(spawner->TrafficSpawned(), 1);
    // The gap must really have stayed at 195 or more, or the single placement would prove nothing
    // about waiting.
    EXPECT_GE(last->transform().position().z - playerZ(), 195);

    const float z = playerZ();
    // Moving the vehicle to 190 ahead frees the road for the next step. The entry with alwaysSpawn
    // has kept its turn and places at once. The ordinary one lost its turns while blocked and has
    // to wait for its next mark.
    last->OpponentRigidbody()->setPosition({last->transform().position().x, 0, z + 190});
    driveTo(z + speed * kDt, speed * kDt);
    EXPECT_EQ(spawner->TrafficSpawned(), 1 + c.placedOnceFree);
}

INSTANTIATE_TEST_SUITE_P(Entries, BlockedTest,
                         ::testing::Values(BlockedCase{"AlwaysSpawn", true, 1},
                                           BlockedCase{"Ordinary", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpacingCase {
    const char* name;
    float sinceLast;  // player travel since the last placement
    bool hasLast;     // the last placement was a vehicle
    float lastAhead;  // where it is now
    bool placed;
};

class SpacingTest : public SpawnerTest, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(SpacingTest, MoreThan15SinceTheLastAndItsVehicleWithin195) {
    const SpacingCase& c = GetParam();
    parkTraffic();
    useList({entry(ObjectType::BonusMagnet, 1)});
    movePlayer({40, 0, 1000});
    if (c.hasLast) spawner->lastOpponentSpawn = &placeVehicle(1, 1000 + c.lastAhead);
    // The spawner's state is set by hand so that each case starts right at the limit under test,
    // without having to drive there.
    spawner->lastPositionSpawn = 1000 - c.sinceLast;
    // A mark of 999 with the car at 1000 makes the magnet due on the very next frame.
    listed(ObjectType::BonusMagnet).newObjectDistance = 999;
    frame();
    EXPECT_EQ(pools->handedOutOf(ObjectType::BonusMagnet), c.placed ? 1 : 0);
    // The mark moves on from 999 whether or not the magnet was placed, so a blocked turn is lost
    // and not postponed.
    EXPECT_FLOAT_EQ(listed(ObjectType::BonusMagnet).NextSpawnObjectDistance(), 999 + 1900);
}

// Both limits are strict. Exactly 15 travelled is too little, and a last vehicle at exactly 195
// still blocks. A vehicle that has fallen behind the car counts as near enough and does not hold
// anything up.
INSTANTIATE_TEST_SUITE_P(Limits, SpacingTest,
                         ::testing::Values(SpacingCase{"Exactly15", 15, false, 0, false},
                                           SpacingCase{"JustOver15", 15.5f, false, 0, true},
                                           SpacingCase{"LastAt195", 50, true, 195, false},
                                           SpacingCase{"LastJustInside", 50, true, 194.5f, true},
                                           SpacingCase{"LastBehind", 50, true, -20, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpawnerTest, UnderNitroTrafficComesDueAlmostEveryStep) {
    useList({entry(ObjectType::TrafficVehicle, 0, 100)});
    frame();
    ASSERT_FLOAT_EQ(listed(ObjectType::TrafficVehicle).NextSpawnObjectDistance(), 99);
    spawner->SetNitroTrafficMultiplier(0.002f);
    driveTo(99);
    // The multiplier shrinks the spacing that is added to the mark: 99 + 100 * 0.002 = 99.2, so
    // the next step of 1 is already past it.
    EXPECT_NEAR(listed(ObjectType::TrafficVehicle).NextSpawnObjectDistance(), 99.2f, 1e-4);
}

TEST_F(SpawnerTest, UnderNitroSpecialEventsAndNitroPickupsWait) {
    // The two entries wait in different ways. avoidSpecialEvents freezes the magnet's mark while
    // nitro lasts, whereas the nitro pickup keeps being scheduled but is not placed.
    SpawnableObjectClass magnet = entry(ObjectType::BonusMagnet, 1);
    magnet.avoidSpecialEvents = true;
    useList({magnet, entry(ObjectType::BonusNitro, 2)});
    frame();
    carDynamics->nitroActive = true;
    driveTo(1900, 2);
    EXPECT_FLOAT_EQ(listed(ObjectType::BonusMagnet).NextSpawnObjectDistance(), 1899)
        << "not scheduled while nitro lasts";
    EXPECT_EQ(pools->handedOutOf(ObjectType::BonusNitro), 0);
    EXPECT_GT(listed(ObjectType::BonusNitro).NextSpawnObjectDistance(), 1900)
        << "its turns went by";
    carDynamics->nitroActive = false;
    // The frozen mark has fallen behind the car, which would make the magnet due at once.
    // Restoring moves it on by one spacing, from 1899 to 3799.
    spawner->RestoreDistancesForSpecialCar(playerZ());
    EXPECT_FLOAT_EQ(listed(ObjectType::BonusMagnet).NextSpawnObjectDistance(), 1899 + 1900);
}

// ---- lanes ----------------------------------------------------------------------------------

struct TopLaneCase {
    int laneCount;
    std::set<int> drawn;
};

class TopLaneTest : public SpawnerTest, public ::testing::WithParamInterface<TopLaneCase> {};

TEST_P(TopLaneTest, TheTopLaneIsNeverDrawn) {
    const TopLaneCase& c = GetParam();
    world->setLanes(c.laneCount, TrafficDirection::OneWay);
    // The empty list keeps the scheduler from placing anything, so handedOut holds just the
    // requested traffic.
    useList({});
    // Forty vehicles, 10 apart, are plenty to make each allowed lane turn up: with five lanes the
    // draws must cover 0 to 3 and leave out 4.
    spawner->SpawnTrafficRandomly(0, 40, 10);
    std::set<int> lanes;
    for (const auto& placed : pools->handedOut)
        lanes.insert(placed.second->getComponent<OpponentDynamics>()->CurrentLane());
    EXPECT_EQ(lanes, c.drawn);
    EXPECT_EQ(spawner->TrafficSpawned(), 40);
    EXPECT_FLOAT_EQ(pools->handedOut[1].second->transform().position().z -
                        pools->handedOut[0].second->transform().position().z,
                    10);
}

INSTANTIATE_TEST_SUITE_P(Worlds, TopLaneTest,
                         ::testing::Values(TopLaneCase{3, {0, 1}}, TopLaneCase{5, {0, 1, 2, 3}}));

TEST_F(SpawnerTest, TheCountdownTrafficStands72Apart) {
    parkTraffic();
    useList({});
    spawner->SpawnTrafficRandomly(0, 4, 72);
    ASSERT_EQ(pools->handedOut.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // The first vehicle stands 200 ahead of the car at z 0, giving 200, 272, 344 and 416.
        EXPECT_FLOAT_EQ(pools->handedOut[i].second->transform().position().z, 200 + 72.0f * i);
    }
}

TEST_F(SpawnerTest, ACoinRowClosesItsLaneFor2SecondsOfGameTime) {
    world->setLanes(3, TrafficDirection::OneWay);
    useList({});
    // The arguments after the entry are the count, the gap between objects, the lane and an extra
    // offset: five coins, 5 apart, in lane 1.
    spawner->SpawnObject(entry(ObjectType::BonusCoin, 0), 5, 5, 1, Vector3G::zero);
    EXPECT_FLOAT_EQ(spawner->freeLanes[1], 2);
    // In a world of three lanes the draw can give 0 or 1, since the top lane is left out. With
    // lane 1 closed each draw must give 0. If it were open, fifty zeros in a row would be
    // practically impossible.
    auto drawsOnlyLaneZero = [&] {
        for (int i = 0; i < 50; ++i) {
            if (spawner->ChooseFreeLane(false) != 0) return false;
        }
        return true;
    };
    seconds(1.9f);
    EXPECT_TRUE(drawsOnlyLaneZero());
    // About 0.1 s of the closure is left here. Three seconds of pause must not use it up, and the
    // 0.2 s after resuming must.
    master().Pause();
    seconds(3);
    EXPECT_GT(spawner->freeLanes[1], 0) << "the countdown stops while paused";
    EXPECT_TRUE(drawsOnlyLaneZero());
    master().Resume();
    seconds(0.2f);
    EXPECT_LT(spawner->freeLanes[1], 0);
    EXPECT_FALSE(drawsOnlyLaneZero());
}

TEST_F(SpawnerTest, ACoinRowInAnOncomingLaneIsAllSpecial) {
    // Marking lane 3 as a wrong-way lane turns the whole row into special coins, where otherwise
    // just the last coin could be one.
    rules->wrongLanes[3] = true;
    useList({});
    spawner->SpawnObject(entry(ObjectType::BonusCoin, 0), 5, 5, 3, Vector3G::zero);
    EXPECT_EQ(pools->handedOutOf(ObjectType::BonusCoinSpecial), 5);
    for (const auto& placed : pools->handedOut) {
        EXPECT_FLOAT_EQ(placed.second->transform().position().x, world->laneX(3));
    }
}

TEST_F(SpawnerTest, AboutHalfOfTheRowsEndInASpecialCoin) {
    useList({});
    int specialEnds = 0;
    for (int row = 0; row < 100; ++row) {
        const size_t first = pools->handedOut.size();
        spawner->SpawnObject(entry(ObjectType::BonusCoin, 0), 5, 5, 0, Vector3G::zero);
        // The first four coins are fixed, so the fifth is the only one that can vary. ASSERT also
        // stops the test before a bad row distorts the count.
        for (size_t k = first; k < first + 4; ++k)
            ASSERT_EQ(pools->handedOut[k].first, ObjectType::BonusCoin);
        specialEnds += pools->handedOut[first + 4].first == ObjectType::BonusCoinSpecial ? 1 : 0;
    }
    // With even odds, 100 rows give about 50 with a standard deviation of 5. Limits of 30 and 70
    // are four deviations away, so chance alone hardly ever fails the test.
    EXPECT_GT(specialEnds, 30);
    EXPECT_LT(specialEnds, 70);
}

TEST_F(SpawnerTest, WhenNoLaneQualifiesTheDrawStopsAfter32AndKeepsTheLast) {
    useList({});
    // Closing all lanes makes each draw fail, so the search has to run into its limit instead of
    // going on forever.
    spawner->freeLanes.fill(2);
    // The copy must be taken before ChooseFreeLane runs, so that it replays the same numbers. If
    // both generators then give the same next value, they have used up the same number of draws.
    engine::Random copy = eng().random();
    int last = -1;
    for (int i = 0; i < game::SpawnManager::kMaxLaneDraws; ++i)
        last = copy.range(0, 4);
    EXPECT_EQ(spawner->ChooseFreeLane(false), last);
    EXPECT_EQ(eng().random().nextUInt(), copy.nextUInt()) << "exactly 32 draws";
}

TEST_F(SpawnerTest, APoliceCarAvoidsThePlayersLaneIndexNotItsTrafficLane) {
    useList({});
    std::set<int> lanes;
    // The value is compared with the drawn lane as it stands: 2 rules out lane 2, although the car
    // is in traffic lane 1. Likewise 6 matches no drawable lane, so all four stay possible.
    carDynamics->currentLane = 2;  // traffic lane 1
    for (int i = 0; i < 200; ++i)
        lanes.insert(spawner->ChooseFreeLane(true));
    EXPECT_EQ(lanes, (std::set<int>{0, 1, 3}));
    carDynamics->currentLane = 6;  // traffic lane 3
    lanes.clear();
    for (int i = 0; i < 200; ++i)
        lanes.insert(spawner->ChooseFreeLane(true));
    EXPECT_EQ(lanes, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(SpawnerTest, LaneIndicesOutsideTheWorldsTablesReadAsNotBlocked) {
    world->info.trafficDirection = TrafficDirection::AvoidLaneCustom;
    // With the whole table set, lane 2 reads as blocked. The free result for -1 or 100 therefore
    // shows that indices outside it are not looked up.
    world->info.lanesToBlock.fill(true);
    for (int lane : {-1, 5, 6, 100})
        EXPECT_TRUE(spawner->LaneIsFree(lane)) << lane;
    EXPECT_FALSE(spawner->LaneIsFree(2));

    world->setLanes(3, TrafficDirection::OneWay);
    spawner->roadWorksLane = 1;
    EXPECT_FALSE(spawner->LaneIsFree(1));
    // Three lanes have the indices 0 to 2, so a road works lane of 3 must not block anything.
    spawner->roadWorksLane = 3;  // no such lane in this world
    EXPECT_TRUE(spawner->LaneIsFree(3));

    world->setLanes(6, TrafficDirection::OneWay);
    useList({});
    spawner->SpawnObject(entry(ObjectType::BonusCoin, 0), 5, 5, 5, Vector3G::zero);
    EXPECT_EQ(coinsPlaced(), 5);
    // Lane 5 exists in this world but has no slot in freeLanes. The row is still placed in full,
    // and no other lane is closed in its stead. Values below zero mean open.
    for (float f : spawner->freeLanes)
        EXPECT_LT(f, 0);
    // Lane 7 is beyond even six lanes, and the obstacle falls back to x 0.
    spawner->SpawnSingleObstacle({ObjectType::RoadBlocker, 7, 0});
    EXPECT_FLOAT_EQ(lastHandedOut()->transform().position().x, 0);
}

// ---- densification --------------------------------------------------------------------------

struct DenserCase {
    float endMin;  // the pacing value
    float expected;
};

class DenserTest : public SpawnerTest, public ::testing::WithParamInterface<DenserCase> {};

TEST_P(DenserTest, TenCheckpointsTake40OffThePacingDownTo75) {
    const DenserCase& c = GetParam();
    // The four distances are the start minimum, start maximum, end minimum and end maximum. Just
    // the end minimum varies between the cases, because it is the one expected to stop at 75.
    useList({SpawnableObjectClass(ObjectType::TrafficVehicle, 0, 200, 300, c.endMin, 300)});
    for (int i = 0; i < 10; ++i)
        engine::send(&spawner->gameObject(), game::GameEvents::OnChangeVehicleSpawnData);
    const SpawnableObjectClass& e = listed(ObjectType::TrafficVehicle);
    // Ten events take 40 off the minimums and 70 off the maximums, so 200 becomes 160 and 300
    // becomes 230. An end minimum of 120 reaches 80, while 90 stops at 75 and does not go down to
    // 50.
    EXPECT_FLOAT_EQ(e.endMinSpawnDistance, c.expected);
    EXPECT_FLOAT_EQ(e.startMinSpawnDistance, 160);
    EXPECT_FLOAT_EQ(e.startMaxSpawnDistance, 230);
    EXPECT_FLOAT_EQ(e.endMaxSpawnDistance, 230);

    // Starting a game brings back the original distances. RaceStarted, sent next, must leave them
    // as they are.
    engine::send(&spawner->gameObject(), game::GameEvents::OnStartGame);
    EXPECT_FLOAT_EQ(e.endMinSpawnDistance, c.endMin);
    EXPECT_FLOAT_EQ(e.startMaxSpawnDistance, 300);
    engine::send(&spawner->gameObject(), game::GameEvents::RaceStarted);
    EXPECT_FLOAT_EQ(e.endMinSpawnDistance, c.endMin);
    // The same ten events must give the same result as before. Without the reset a second run
    // would take its cuts from values already lowered.
    for (int i = 0; i < 10; ++i)
        engine::send(&spawner->gameObject(), game::GameEvents::OnChangeVehicleSpawnData);
    EXPECT_FLOAT_EQ(e.endMinSpawnDistance, c.expected) << "the next run starts from the top";
}

INSTANTIATE_TEST_SUITE_P(Pacing, DenserTest,
                         ::testing::Values(DenserCase{120, 80}, DenserCase{90, 75},
                                           DenserCase{75, 75}));

// ---- end of the run -------------------------------------------------------------------------

TEST_F(SpawnerTest, AfterTheGameIsOverNothingIsScheduledButTrafficDrivesAndIsCleared) {
    useList({entry(ObjectType::BonusCoin, 1)});
    frame();
    const SpawnableObjectClass traffic = entry(ObjectType::TrafficVehicle, 0);
    // The offset of 200 adds to the usual 200 ahead, so both cars start at 400 and are still in
    // front when the player reaches 300.
    OpponentDynamics* first = spawner->SpawnObject(traffic, 1, 0, 1, {0, 0, 200});
    // The second vehicle is needed to keep the first from being last in the list, since the
    // clean-up does not examine the last entry.
    OpponentDynamics* second = spawner->SpawnObject(traffic, 1, 0, 2, {0, 0, 200});
    ASSERT_TRUE(first && second);
    frame();
    engine::broadcast(root, game::GameEvents::OnGameover);
    const float z = first->transform().position().z;
    driveTo(300, 5);
    EXPECT_EQ(coinsPlaced(), 0);
    // The mark is still 179 although the car has passed it, which shows that scheduling has
    // stopped altogether and not just the placing.
    EXPECT_FLOAT_EQ(listed(ObjectType::BonusCoin).NextSpawnObjectDistance(), 179);
    EXPECT_GT(first->transform().position().z, z + 20) << "still stepped";

    movePlayer({40, 0, 5000});
    seconds(0.5f);
    EXPECT_TRUE(pools->wasReturned(&first->gameObject()));
    EXPECT_FALSE(spawner->opponentsList.Contains(first));
}

// ---- clean-up -------------------------------------------------------------------------------

TEST_F(SpawnerTest, TheCleanUpSkipsTheEntryAfterARemovalAndNeverTheLastOne) {
    parkTraffic();
    useList({});
    const SpawnableObjectClass traffic = entry(ObjectType::TrafficVehicle, 0);
    seconds(0.5f);  // passes over an empty list examine nothing
    std::vector<engine::GameObject*> cars;
    for (int lane = 0; lane < 3; ++lane)
        cars.push_back(&spawner->SpawnObject(traffic, 1, 0, lane, Vector3G::zero)->gameObject());
    // The cars stand at 200, so all three are now 800 behind and qualify for removal.
    movePlayer({40, 0, 1000});
    seconds(1);
    // Removing entry 0 shifts the rest down by one. cars[1] slides into the index just handled and
    // is passed over, while the next index now holds cars[2], which goes.
    EXPECT_TRUE(pools->wasReturned(cars[0]));
    EXPECT_FALSE(pools->wasReturned(cars[1])) << "slipped by when the first went";
    EXPECT_TRUE(pools->wasReturned(cars[2]));
    ASSERT_EQ(spawner->ActiveOpponents().size(), 1u);
    EXPECT_EQ(spawner->ActiveOpponents()[0].get(), cars[1]);

    seconds(1);
    EXPECT_FALSE(pools->wasReturned(cars[1])) << "the last entry waits";
    // A new entry behind it means cars[1] is no longer last, so the next pass examines and removes
    // it.
    spawner->SpawnObject(traffic, 1, 0, 0, Vector3G::zero);
    seconds(0.1f);
    EXPECT_TRUE(pools->wasReturned(cars[1]));
    EXPECT_EQ(spawner->ActiveOpponents().size(), 1u);
}

struct RemovalCase {
    const char* name;
    ObjectType type;
    Vector3G offset;  // from the car
    float distance;   // driven this run
    bool nitro;
    bool removed;
};

class RemovalTest : public SpawnerTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalTest, WhatTheCarHasLeftBehindGoesBackToItsPool) {
    const RemovalCase& c = GetParam();
    parkTraffic();
    useList({});
    movePlayer({40, 0, 1000});
    carDynamics->distance = c.distance;
    carDynamics->nitroActive = c.nitro;
    // Placed 200 (pickups 205) ahead of the car: the offset takes that back.
    const float ahead = game::SpawnManager::IsABonus(c.type) ? 205 : 200;
    // An offset of 100 for a nitro pickup becomes 100 - 205 = -105 here, and the spawner adds its
    // 205 back, which puts the pickup at 1100. The check below confirms this before the clean-up
    // runs.
    spawner->SpawnObject(entry(c.type, 0), 1, 0, 1, {0, c.offset.y, c.offset.z - ahead});
    engine::GameObject* o = lastHandedOut();
    ASSERT_NE(o, nullptr);
    ASSERT_NEAR(o->transform().position().z, 1000 + c.offset.z, 1e-3);
    // Something ahead stays last in the list, so the entry under test is examined.
    spawner->SpawnObject(entry(ObjectType::TrafficVehicle, 0), 1, 0, 2, {0, 0, -100});
    seconds(0.3f);
    EXPECT_EQ(pools->wasReturned(o), c.removed);
}

// The cases lie close to either side of the limits: 8 behind for traffic, 30 behind for coins, and
// above 10 in height for both. Traffic 250 ahead goes back late in the run but not early. A nitro
// pickup goes while nitro is active, even in front of the car. The checkpoint has no Rigidbody and
// stays even 500 behind.
INSTANTIATE_TEST_SUITE_P(
    Rules, RemovalTest,
    ::testing::Values(
        RemovalCase{
            "TrafficOver8Behind", ObjectType::TrafficVehicle, {0, 0, -8.5f}, 0, false, true},
        RemovalCase{
            "TrafficJustBehind", ObjectType::TrafficVehicle, {0, 0, -7.5f}, 0, false, false},
        RemovalCase{"TrafficThrownUp", ObjectType::TrafficVehicle, {0, 10.5f, 50}, 0, false, true},
        RemovalCase{"TrafficFarAheadLateInTheRun",
                    ObjectType::TrafficVehicle,
                    {0, 0, 250},
                    250,
                    false,
                    true},
        RemovalCase{"TrafficFarAheadEarlyInTheRun",
                    ObjectType::TrafficVehicle,
                    {0, 0, 250},
                    150,
                    false,
                    false},
        RemovalCase{
            "CoinOver30Behind", ObjectType::BonusCoinSpecial, {0, 0, -30.5f}, 0, false, true},
        RemovalCase{"CoinThrownUp", ObjectType::BonusCoinSpecial, {0, 10.5f, 50}, 0, false, true},
        RemovalCase{
            "CoinJustBehind", ObjectType::BonusCoinSpecial, {0, 0, -29.5f}, 0, false, false},
        RemovalCase{"NitroPickupUnderNitro", ObjectType::BonusNitro, {0, 0, 100}, 0, true, true},
        RemovalCase{
            "NitroPickupWithoutNitro", ObjectType::BonusNitro, {0, 0, 100}, 0, false, false},
        RemovalCase{
            "CheckpointWithoutABody", ObjectType::Checkpoint, {0, 0, -500}, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- requests from the race -----------------------------------------------------------------

TEST_F(SpawnerTest, APoliceCarComesFromTheFrontOrFromBehind) {
    engine::GameObject& police = makeVehicleTemplate("PoliceCar");
    police.setTag("Police");
    police.getComponent<OpponentDynamics>()->vehicleId = game::OpponentId::TrafficPolice;
    pools->add(ObjectType::Police, police);
    useList({});
    movePlayer({40, 0, 100});
    // No drawable lane has the index 9, so the player's lane rules out nothing for the police car.
    carDynamics->currentLane = 9;
    engine::broadcast(root, game::GameEvents::ActivatePolice,
                      game::EnemyData{ObjectType::Police, game::EnterStyle::FromFront, 1});
    ASSERT_EQ(pools->handedOutOf(ObjectType::Police), 1);
    engine::GameObject* front = lastHandedOut();
    const auto* car = front->getComponent<OpponentDynamics>();
    // From the front a car comes 200 ahead, at 100 + 200 = 300. From behind, further down, it
    // comes 10 back, at 90.
    EXPECT_NEAR(front->transform().position().z, 300, 1);
    EXPECT_FLOAT_EQ(front->transform().position().x, world->laneX(car->CurrentLane()));
    EXPECT_EQ(front->getComponent<game::SpawnableObjectType>()->type, ObjectType::Police);

    engine::broadcast(root, game::GameEvents::ActivatePolice,
                      game::EnemyData{ObjectType::Police, game::EnterStyle::FromBehind, 1});
    EXPECT_NEAR(lastHandedOut()->transform().position().z, 90, 1);
    EXPECT_EQ(spawner->ActiveOpponents().size(), 2u);
}

TEST_F(SpawnerTest, AContinueClearsTheTrafficButLeavesPickupsAndGates) {
    useList({});
    const float before = spawner->lastPositionSpawn;
    spawner->SpawnObject(entry(ObjectType::TrafficVehicle, 0), 1, 0, 1, Vector3G::zero);
    spawner->SpawnObject(entry(ObjectType::BonusCoinSpecial, 0), 1, 0, 2, Vector3G::zero);
    spawner->SpawnObject(entry(ObjectType::TrafficVehicle, 0), 1, 0, 3, Vector3G::zero);
    spawner->SpawnObject(entry(ObjectType::Checkpoint, 0), 1, 0, 0, Vector3G::zero);
    engine::broadcast(root, game::GameEvents::PlayerIsResurrected);
    // Direct SpawnObject calls leave lastPositionSpawn alone, so the change of 80 comes from the
    // continue. As the distance since the last placement is measured from it, the road stays empty
    // for longer.
    EXPECT_FLOAT_EQ(spawner->lastPositionSpawn, before + 80);
    EXPECT_EQ(pools->explosionReleases, 1);
    ASSERT_EQ(pools->returned.size(), 2u);
    EXPECT_EQ(pools->returned[0].first, ObjectType::TrafficVehicle);
    EXPECT_EQ(pools->returned[1].first, ObjectType::TrafficVehicle);
    // The two entries left are the special coin and the checkpoint.
    EXPECT_EQ(spawner->ActiveOpponents().size(), 2u);
}

TEST_F(SpawnerTest, RoadWorksSendTheTrafficOfTheirLaneAway) {
    world->info.trafficDirection = TrafficDirection::TwoWay;  // no lane changes of their own
    useList({});
    const SpawnableObjectClass traffic = entry(ObjectType::TrafficVehicle, 0);
    OpponentDynamics* inLane = spawner->SpawnObject(traffic, 1, 0, 2, Vector3G::zero);
    OpponentDynamics* beside = spawner->SpawnObject(traffic, 1, 0, 3, Vector3G::zero);
    frame();
    // Both vehicles get the opposite of what the event should set, so a change in lane 2 is
    // visible, and so is any unwanted change in lane 3.
    inLane->laneAlreadyChanged = beside->laneAlreadyChanged = true;
    inLane->forceChangeLane = beside->forceChangeLane = false;
    engine::broadcast(root, game::GameEvents::AvoidLaneForRoadWork, 2);
    EXPECT_TRUE(inLane->forceChangeLane);
    EXPECT_FALSE(inLane->laneAlreadyChanged);
    EXPECT_FALSE(beside->forceChangeLane);
    EXPECT_TRUE(beside->laneAlreadyChanged);
}

TEST_F(SpawnerTest, ARoadWorksObstacleStandsInItsLaneAndClosesIt) {
    useList({});
    movePlayer({40, 0, 100});
    engine::broadcast(root, game::GameEvents::SpawnSingleObstacle,
                      game::SpawnObstacleData{ObjectType::RoadBlocker, 1, 15});
    engine::GameObject* o = lastHandedOut();
    ASSERT_NE(o, nullptr);
    // The obstacle's own distance adds to the usual 200 ahead: 100 + 200 + 15 = 315.
    EXPECT_EQ(o->transform().position(), (Vector3G{world->laneX(1), 0, 315}));
    const float yaw = o->transform().eulerAngles().y;
    // The obstacle is turned at random by up to 30 degrees either way from 180, so the test checks
    // a range. The slack allows for rounding when the rotation is converted back to angles.
    EXPECT_GE(yaw, 150 - 1e-3f);
    EXPECT_LE(yaw, 210 + 1e-3f);
    EXPECT_FLOAT_EQ(spawner->freeLanes[1], 2);
    EXPECT_EQ(o->getComponent<game::SpawnableObjectType>()->type, ObjectType::RoadBlocker);

    engine::broadcast(root, game::GameEvents::SpawnSingleObstacle,
                      game::SpawnObstacleData{ObjectType::BonusCoinSpecial, 3, 0});
    auto* coin = lastHandedOut()->getComponent<game::BonusActivity>();
    // A pickup placed by this request is told that it stands in road works, unlike the obstacle,
    // which has no BonusActivity.
    EXPECT_TRUE(coin->IsInRoadWorks());
    EXPECT_FLOAT_EQ(coin->transform().position().x, world->laneX(3));
    EXPECT_EQ(spawner->ActiveOpponents().size(), 2u);
}

TEST_F(SpawnerTest, TheTankShotReportsAHitOnTrafficButNotWhereItHit) {
    useList({});
    OpponentDynamics& v = placeVehicle(2, 60);
    ShotLog& log = v.gameObject().addComponent<ShotLog>();
    engine::GameObject& gun = make("Gun");
    gun.transform().setPosition({0, 0, 20});
    // The position starts with values other than zero, so that the reset to zero is visible. It is
    // cleared on a hit as well as on a miss.
    Vector3G pos{9, 9, 9};
    EXPECT_TRUE(spawner->ShotNearestTrafficVehicle(gun.transform(), pos, 100));
    EXPECT_EQ(pos, Vector3G::zero);
    EXPECT_EQ(log.shots, 1);

    pos = {9, 9, 9};
    // The vehicle at z 60 is at least 40 from the gun at z 20, within a reach of 100 but not of
    // 30.
    EXPECT_FALSE(spawner->ShotNearestTrafficVehicle(gun.transform(), pos, 30)) << "out of reach";
    EXPECT_EQ(pos, Vector3G::zero);
    // Turned half round, the gun faces away from the vehicle. Reach alone would allow the shot, so
    // it is the direction that rules it out.
    gun.transform().setRotation(Tessel::QuaternionG::euler(0, 180, 0));
    EXPECT_FALSE(spawner->ShotNearestTrafficVehicle(gun.transform(), pos, 100));
    EXPECT_EQ(log.shots, 1);
}

TEST_F(SpawnerTest, AnotherCarTakesOverAsThePlayer) {
    useList({entry(ObjectType::BonusMagnet, 1)});
    // Taking the tag off the old car leaves the new one as the only car tagged Player when the
    // event arrives.
    player->setTag("Untagged");
    engine::GameObject& other = make("OtherCar", root);
    other.setTag("Player");
    auto& pd = other.addComponent<game::PlayerDynamics>();
    // The new car's component is switched off and must still be accepted as the player.
    pd.setEnabled(false);
    engine::broadcast(root, game::GameEvents::OnChangePlayerCar);
    EXPECT_EQ(spawner->player.get(), &pd);
}

}  // namespace
