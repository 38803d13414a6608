/*
 * Checks when the track controller announces a change of ambient as the car's distance grows. A
 * test hands its stages to controllerWith(), which activates the track object, then moves the car
 * with driveTo() and counts the changes sent. Two limits are followed: currentAmbientLength, where
 * the stage ends, and nextSingleAmbientLength, where a change inside the stage is due. A value of
 * -1 in either means that no such change is pending.
 */
#include <gtest/gtest.h>

#include "engine/events/Events.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/support/RaceFakes.h"
#include "game/track/EndlessTrack.h"
#include "game/track/TrackController.h"
#include "harness/StandInCar.h"
#include "support/EngineFixture.h"

using game::StageConfiguration;
using game::TrackController;
using game::TrackID;

namespace {

// The stage controller on a track object whose stage list the test sets, with a car whose
// distance the test sets.
class StageTest : public testing_support::EngineTest {
  protected:
    StageTest() {
        make("TimeManager").addComponent<game::TimeManager>();
        pages = &make("UI").addComponent<race_fakes::FakePages>(&j);
        pages->hudActive = true;
        engine::GameObject& carObject = make("Player");
        carObject.setTag("Player");
        car = &carObject.addComponent<harness::StandInCar>();
        car->speed = 0;
        trackObject = &make("Track");
        // Inactive until the test has set the stages: creation reads them.
        trackObject->setActive(false);
    }
    // Call once per test. Both components are added while the object is inactive, and activation
    // comes last, so the returned controller has already drawn its first stage length.
    TrackController& controllerWith(std::vector<StageConfiguration> stages) {
        // The stages are read from the EndlessTrack on the same object.
        auto& t = trackObject->addComponent<StagesOnly>();
        t.stageConfiguration = std::move(stages);
        auto& c = trackObject->addComponent<TrackController>();
        trackObject->setActive(true);
        return c;
    }
    // An endless track without a world: only its stage list matters here.
    class StagesOnly : public game::EndlessTrack {
      public:
        void awake() override {}
        void start() override {}
        void update() override {}
    };
    // The distance may jump by any amount, but the controller gets just one frame to react to it.
    void driveTo(float distance) {
        car->distance = distance;
        frame();
    }
    int changes(TrackController& c) const { return c.ambientChangesSent(); }

    race_fakes::FakePages* pages = nullptr;
    harness::StandInCar* car = nullptr;
    engine::GameObject* trackObject = nullptr;
};

TEST_F(StageTest, OneChangePerStageWhenTheDistancePassesTheRunningSum) {
    // The numbers after the track list are the shortest and longest stage length, then the same
    // pair for changes inside the stage, where -1 turns them off.
    TrackController& c = controllerWith({{{TrackID::WORLD_CHUNK_1}, 700, 750, -1, -1}});
    const float first = c.currentAmbientLength;
    EXPECT_GE(first, 700);
    EXPECT_LE(first, 750);
    driveTo(first - 1);
    EXPECT_EQ(changes(c), 0);
    driveTo(first + 1);
    EXPECT_EQ(changes(c), 1);
    // The new length is added to the old limit, not to the car's distance. With a first limit of
    // 720, the next lies between 1420 and 1470 even though the car is at 721.
    EXPECT_GE(c.currentAmbientLength, first + 700);
    EXPECT_LE(c.currentAmbientLength, first + 750);
    driveTo(first + 2);
    EXPECT_EQ(changes(c), 1);
}

TEST_F(StageTest, NothingHappensWhileTheRaceIsNotOnScreen) {
    TrackController& c = controllerWith({{{TrackID::WORLD_CHUNK_1}, 100, 100, -1, -1}});
    // Distance 5000 is far past the stage end at 100, so the hidden HUD alone holds the change
    // back.
    pages->hudActive = false;
    driveTo(5000);
    EXPECT_EQ(changes(c), 0);
}

TEST_F(StageTest, AStageLengthOfZeroOrLessEndsStageChangesForTheRun) {
    TrackController& c = controllerWith(
        {{{TrackID::WORLD_CHUNK_1}, 100, 100, -1, -1}, {{TrackID::WORLD_CHUNK_2}, -5, 0, -1, -1}});
    driveTo(150);
    EXPECT_EQ(changes(c), 1);
    // Passing 100 enters the second stage, whose drawn length is between -5 and 0. The limit then
    // becomes -1 instead of 100 plus that draw, and no later distance counts as passing it.
    EXPECT_EQ(c.currentAmbientLength, -1);
    driveTo(100000);
    EXPECT_EQ(changes(c), 1);
}

TEST_F(StageTest, InStageDrawsStartFromMinusOnePlusADrawAfterTheAdvance) {
    TrackController& c = controllerWith(
        {{{TrackID::WORLD_CHUNK_1}, 700, 700, -1, -1},
         {{TrackID::WORLD_CHUNK_1, TrackID::WORLD_CHUNK_2}, 5000, 5000, 2000, 3000}});
    driveTo(701);
    EXPECT_EQ(changes(c), 1);
    // The first stage left the value at -1 and the draw of 2000 to 3000 is added to that, giving
    // 1999 to 2999. The 701 units already driven play no part.
    EXPECT_GE(c.nextSingleAmbientLength, 1999);
    EXPECT_LE(c.nextSingleAmbientLength, 2999);
    const float draw = c.nextSingleAmbientLength;
    // At most 3000, well short of the second stage's end at 700 + 5000 = 5700, so this change can
    // only come from the draw inside the stage.
    driveTo(draw + 1);
    EXPECT_EQ(changes(c), 2);
    EXPECT_GE(c.nextSingleAmbientLength, draw + 2000);
}

TEST_F(StageTest, AStageEndWinsOverAnInStageDrawInTheSameFrame) {
    TrackController& c = controllerWith({{{TrackID::WORLD_CHUNK_1}, 100, 100, -1, -1}});
    // Set by hand, because this stage draws no inner changes itself. At 150 both limits, 50 and
    // 100, have been passed, yet one change is sent.
    c.nextSingleAmbientLength = 50;
    driveTo(150);
    EXPECT_EQ(changes(c), 1);
    EXPECT_EQ(c.currentConfigurationIndex, 0);  // one stage: the list starts again
    EXPECT_EQ(c.nextSingleAmbientLength, -1);
}

TEST_F(StageTest, AResetReturnsToTheFirstStageAndWrapsAnIndexItDoesNotHave) {
    TrackController& c =
        controllerWith({{{TrackID::WORLD_CHUNK_1}, 100, 100, -1, -1},
                        {{TrackID::WORLD_CHUNK_2, TrackID::WORLD_CHUNK_3, TrackID::WORLD_CHUNK_4},
                         100,
                         100,
                         -1,
                         -1}});
    c.currentConfigurationIndex = 1;
    // Index 2 is valid in the second stage, which has three tracks, but not in the first, which
    // has one. After the reset it has to come back to 0.
    c.currentAmbientIndex = 2;
    engine::send(trackObject, game::GameEvents::OnStartGame);
    EXPECT_EQ(c.currentConfigurationIndex, 0);
    EXPECT_EQ(c.nextSingleAmbientLength, -1);
    EXPECT_EQ(c.CurrentAmbient(), TrackID::WORLD_CHUNK_1);
    EXPECT_EQ(c.currentAmbientIndex, 0);
}

}  // namespace
