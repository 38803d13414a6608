/*
 * Checks how a world made of several ambients chooses its blocks, from the setup data to a running
 * race. The fixture registers block templates, describes the world in GameSetup, and lets GameCore
 * load it, after which startRun() takes the race controller through its states. A ChangeAmbient
 * event only prepares the transition; the following PushBlock calls place the old end block, the
 * new start block and then regular types. Transition blocks have one instance each, so several
 * tests depend on whether that instance is still on the road. Tests either push blocks by hand or
 * give the car a speed and run frames.
 */
#include <gtest/gtest.h>

#include "game/base/GameSetup.h"
#include "game/base/TimeManager.h"
#include "game/race/GameCore.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/support/RaceFakes.h"
#include "game/support/TrackKit.h"
#include "game/track/EndlessTrack.h"
#include "game/track/LevelRoot.h"
#include "game/track/TrackController.h"
#include "harness/StandInCar.h"
#include "support/EngineFixture.h"

using game::EndlessBlock;
using game::EndlessTrack;
using game::TrackID;
using State = game::GamePlay::GameplayStates;

namespace {

// A world of two ambients (A: blocks A1, A2 with start and end blocks; B: B1 with a start block
// only), raced by the stand-in car through the race controller's own flow.
class AmbientTest : public testing_support::EngineTest {
  protected:
    // The order matters: templates and setup data come first because the world is described by
    // block and car names, then the scene objects, and the core last because activating it starts
    // the loading.
    AmbientTest() {
        for (const char* name : {"A1", "A2", "AStart", "AEnd", "B1", "BStart"}) {
            EndlessBlock& b = track_kit::straightBlock(eng(), name, 50);
            b.frequency = EndlessBlock::Frequency::Lowest;
        }
        game::GameSetup setup;
        game::GameSetup::CarData car;
        car.car = "Car";
        car._name = "Car";
        setup.GameCars = {car};
        game::GameSetup::WorldInfo world;
        world.worldName = "W";
        world.laneCount = 5;
        world.trackInfo.trackDataList = {{TrackID::WORLD_CHUNK_1, "AStart", "AEnd", {"A1", "A2"}},
                                         {TrackID::WORLD_CHUNK_2, "BStart", "", {"B1"}}};
        // Each stage comes out exactly 400 long, which the stage test relies on for its 400 and
        // 800.
        world.trackInfo.stageConfiguration = {{{TrackID::WORLD_CHUNK_1}, 400, 400, -1, -1},
                                              {{TrackID::WORLD_CHUNK_2}, 400, 400, -1, -1}};
        setup.worldInfo = {world};
        // The setup and the player data are global, so both are put into a known state for each
        // test.
        game::GameSetup::SetInstance(setup);
        game::PlayerDataPersistant::ResetInstance();

        make("TimeManager").addComponent<game::TimeManager>();
        pages = &make("UI").addComponent<race_fakes::FakePages>(&j);
        engine::GameObject& root = make("LevelRoot");
        root.addComponent<game::LevelRoot>();
        gp = &make("GamePlay", &root).addComponent<game::GamePlay>();
        engine::GameObject& carTemplate = eng().createTemplate("Car");
        carTemplate.addComponent<game::EndlessPlayer>();
        // The car stands still until a test gives it a speed.
        carTemplate.addComponent<harness::StandInCar>().speed = 0;
        gp->car1 = &carTemplate;
        engine::GameObject& worldTemplate = eng().createTemplate("World");
        worldTemplate.addComponent<EndlessTrack>();
        engine::GameObject& core = make("GameCore");
        // Kept inactive until gameWorldPrefab is set, so that the component does not become active
        // without a world to load.
        core.setActive(false);
        core.addComponent<game::GameCore>().gameWorldPrefab = &worldTemplate;
        core.setActive(true);
        frame();  // the world is preloaded and the car made
        track = EndlessTrack::Instance();
    }

    // Runs no frame, so until a test runs one, the road grows only by the test's own PushBlock
    // calls. It can be called again after a game over.
    void startRun() {
        pages->hudActive = true;
        gp->ChangeState(State::Racing);
        gp->ChangeState(State::Start);
        gp->ChangeState(State::ReadyToRace);
        gp->ChangeState(State::Racing);
    }
    // Looking at the first branch is enough because this world has only straight blocks and the
    // road never splits.
    std::string lastPlaced() const { return track->FirstBranch()->tail->block->name(); }
    harness::StandInCar& car() { return *gp->PlayerObject()->getComponent<harness::StandInCar>(); }
    game::TrackController& stages() {
        return *track->gameObject().getComponent<game::TrackController>();
    }

    race_fakes::FakePages* pages = nullptr;
    game::GamePlay* gp = nullptr;
    EndlessTrack* track = nullptr;
};

TEST_F(AmbientTest, TheWorldsAmbientsBecomeIdRangesOfOneBlockList) {
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->randomSetSize, 2);
    EXPECT_EQ(track->minDistance, 250);
    EXPECT_EQ(track->noRelaxAfterMeters, 0);
    // Only the regular types are listed: A1 and A2 take ids 0 and 1, B1 takes id 2. Start and end
    // blocks are kept outside the list, and both ends of a range are inclusive.
    ASSERT_EQ(track->blocks.size(), 3u);
    ASSERT_EQ(track->ambientsBlockListIndexes.size(), 2u);
    EXPECT_EQ(track->ambientsBlockListIndexes[0].minIndex, 0);
    EXPECT_EQ(track->ambientsBlockListIndexes[0].maxIndex, 1);
    EXPECT_EQ(track->ambientsBlockListIndexes[1].minIndex, 2);
    EXPECT_EQ(track->ambientsBlockListIndexes[1].maxIndex, 2);
    // The world template carries only EndlessTrack, so the controller was added while the world
    // was being set up.
    EXPECT_NE(track->gameObject().getComponent<game::TrackController>(), nullptr);
}

TEST_F(AmbientTest, ARunStartsWithTheAmbientsStartBlockThenItsOwnTypes) {
    startRun();
    ASSERT_TRUE(track->gameStarted);
    game::BlockNode* first = track->FirstBranch()->head;
    EXPECT_EQ(first->block->name(), "AStart");
    // Two candidates are considered for each choice, so either A block may come.
    EXPECT_TRUE(first->next->block->name() == "A1" || first->next->block->name() == "A2");
}

TEST_F(AmbientTest, AnAmbientChangePlacesTheOldEndBlockThenTheNewStartBlock) {
    startRun();
    engine::send(&track->gameObject(), game::GameEvents::ChangeAmbient, TrackID::WORLD_CHUNK_2);
    // A chosen id moves to the back of the list. A different id there after the push shows that
    // the normal selection ran although AEnd was placed in its stead.
    const int before = track->blockIdsLRU.back();
    track->PushBlock(0, 0);
    EXPECT_EQ(lastPlaced(), "AEnd");
    EXPECT_NE(track->blockIdsLRU.back(), before);  // the chosen id still moved to the back
    track->PushBlock(0, 0);
    EXPECT_EQ(lastPlaced(), "BStart");
    track->PushBlock(0, 0);
    EXPECT_EQ(lastPlaced(), "B1");
    // B has no end block: back to A, the start block would come with the first push, but the
    // one instance is still at the head of the road, so a regular A block comes instead.
    engine::send(&track->gameObject(), game::GameEvents::ChangeAmbient, TrackID::WORLD_CHUNK_1);
    // The precondition of the next check: no frame has run since the start, so nothing has been
    // released.
    ASSERT_EQ(track->FirstBranch()->head->block->name(), "AStart");
    track->PushBlock(0, 0);
    EXPECT_TRUE(lastPlaced() == "A1" || lastPlaced() == "A2") << lastPlaced();
}

TEST_F(AmbientTest, WithoutAnEndBlockTheNewStartBlockComesWithTheFirstPush) {
    startRun();
    // A frame lasts 1/60 s, so 120 frames at speed 100 make 200 units. AStart ends at 50, far
    // enough behind for its only instance to be free again.
    car().speed = 100;
    frame(120);  // 200 units: the starting block is released behind the car
    engine::send(&track->gameObject(), game::GameEvents::ChangeAmbient, TrackID::WORLD_CHUNK_2);
    track->PushBlock(0, 0);  // AEnd
    track->PushBlock(0, 0);  // BStart
    // B has no end block to wait for, so a single push reaches the start block, where leaving A
    // took two.
    engine::send(&track->gameObject(), game::GameEvents::ChangeAmbient, TrackID::WORLD_CHUNK_1);
    track->PushBlock(0, 0);
    EXPECT_EQ(lastPlaced(), "AStart");
}

TEST_F(AmbientTest, AnEndBlockStillOnTheRoadIsNotPlacedTwice) {
    startRun();
    engine::send(&track->gameObject(), game::GameEvents::ChangeAmbient, TrackID::WORLD_CHUNK_2);
    track->PushBlock(0, 0);  // AEnd
    track->PushBlock(0, 0);  // BStart
    engine::send(&track->gameObject(), game::GameEvents::ChangeAmbient, TrackID::WORLD_CHUNK_1);
    track->PushBlock(0, 0);  // an A block
    // Capturing starts here so that the message of the first change is not counted.
    engine::LogCapture log;
    engine::send(&track->gameObject(), game::GameEvents::ChangeAmbient, TrackID::WORLD_CHUNK_2);
    // The message is logged for the change even though AEnd is on the road and cannot be placed.
    EXPECT_EQ(log.count(engine::LogLevel::Info, "Loaded Last Block "), 1u);
    track->PushBlock(0, 0);
    // Neither transition block is free (both are on the road): a regular B block.
    EXPECT_EQ(lastPlaced(), "B1");
}

// With no push in between, the AEnd reserved by the first change is never placed. It has to be
// given back when the second change replaces it, or the third could not reserve it again.
TEST_F(AmbientTest, BackToBackChangesReturnTheSkippedTransitionBlockToItsPool) {
    startRun();
    engine::send(&track->gameObject(), game::GameEvents::ChangeAmbient, TrackID::WORLD_CHUNK_2);
    engine::send(&track->gameObject(), game::GameEvents::ChangeAmbient, TrackID::WORLD_CHUNK_1);
    engine::send(&track->gameObject(), game::GameEvents::ChangeAmbient, TrackID::WORLD_CHUNK_2);
    // Only one end block is waiting; none is lost as "used" off the road.
    int endsInUseOffRoad = 0;
    for (auto& ref : track->lastAmbientBlocksCache) {
        // The slot of an ambient without an end block is empty, as for B.
        if (!ref) continue;
        bool onRoad = false;
        for (game::BlockNode* n = track->FirstBranch()->head; n; n = n->next)
            onRoad |= n->block.get() == ref.get();
        // An end block may be marked used for two reasons only: it is on the road, or it is the
        // one waiting in lastblock.
        if (ref->getComponent<EndlessBlock>()->used && !onRoad &&
            ref.get() != track->lastblock.get()) {
            ++endsInUseOffRoad;
        }
    }
    EXPECT_EQ(endsInUseOffRoad, 0);
    track->PushBlock(0, 0);
    EXPECT_EQ(lastPlaced(), "AEnd");
}

// The ambient is compared only when the value is accepted.
struct FoldCase {
    int value;
    bool accepted;
    int ambient;
};

class Folding : public AmbientTest, public ::testing::WithParamInterface<FoldCase> {};

TEST_P(Folding, AmbientValuesFoldOntoTheWorldsAmbientsAndOthersAreRefused) {
    startRun();
    engine::LogCapture log;
    engine::send(&track->gameObject(), game::GameEvents::ChangeAmbient,
                 static_cast<TrackID>(GetParam().value));
    // The flag is set even for 4, which folds onto the ambient the run is already in.
    EXPECT_EQ(track->ambientJustChanged, GetParam().accepted);
    EXPECT_EQ(log.count(engine::LogLevel::Error) > 0, !GetParam().accepted);
    if (GetParam().accepted) {
        EXPECT_EQ(track->AmbientIndex(), GetParam().ambient);
    }
}

// The cases agree with a remainder by four: 5 gives 1 and 4 gives 0, while 6 and 2 both give 2,
// and this world has only ambients 0 and 1.
INSTANTIATE_TEST_SUITE_P(Values, Folding,
                         ::testing::Values(FoldCase{1, true, 1}, FoldCase{4, true, 0},
                                           FoldCase{5, true, 1}, FoldCase{6, false, 0},
                                           FoldCase{2, false, 0}));

TEST_F(AmbientTest, GameOverPutsEveryInstanceBackIncludingPendingTransitions) {
    startRun();
    engine::send(&track->gameObject(), game::GameEvents::ChangeAmbient, TrackID::WORLD_CHUNK_2);
    track->PushBlock(0, 0);  // AEnd placed, BStart waiting
    gp->ChangeState(State::Offgame);
    EXPECT_FALSE(track->gameStarted);
    EXPECT_FALSE(track->firstblock);
    EXPECT_FALSE(track->lastblock);
    EXPECT_FALSE(track->spawnFirstAmbientBlock);
    // Holds for each pooled instance after the run: hidden and free to be used. Empty slots are
    // skipped.
    auto check = [](const engine::Ref<engine::GameObject>& ref) {
        if (!ref) return;
        EXPECT_FALSE(ref->activeSelf()) << ref->name();
        EXPECT_FALSE(ref->getComponent<EndlessBlock>()->used) << ref->name();
    };
    for (auto& list : track->blocksCache)
        for (auto& r : list)
            check(r);
    for (auto& r : track->firstAmbientBlocksCache)
        check(r);
    for (auto& r : track->lastAmbientBlocksCache)
        check(r);
    // A new run does not meet the stale start block again.
    startRun();
    // The run ended in B, so starting with AStart also shows that the ambient went back to the
    // first one.
    EXPECT_EQ(track->FirstBranch()->head->block->name(), "AStart");
    EXPECT_NE(track->FirstBranch()->head->next->block->name(), "BStart");
}

TEST_F(AmbientTest, StagesChangeTheAmbientByDistanceWhileTheRaceIsOnScreen) {
    startRun();
    car().speed = 100;
    game::TrackController& s = stages();
    EXPECT_FLOAT_EQ(s.currentAmbientLength, 400);
    // Distance still adds up while the race is hidden; only the change is held back, and it comes
    // with the first frame on screen.
    pages->hudActive = false;
    frame(300);  // 500 units, but the race is not on screen
    EXPECT_EQ(s.ambientChangesSent(), 0);
    pages->hudActive = true;
    frame();
    EXPECT_EQ(s.ambientChangesSent(), 1);
    EXPECT_EQ(s.currentConfigurationIndex, 1);
    EXPECT_EQ(s.CurrentAmbient(), TrackID::WORLD_CHUNK_2);
    // The limit is a running total from the start of the run, 400 + 400, not the length of the
    // second stage alone.
    EXPECT_FLOAT_EQ(s.currentAmbientLength, 800);
    EXPECT_EQ(track->AmbientIndex(), 1);
    // About 333 more units on top of roughly 502 make 835, past the limit of 800.
    frame(200);  // past 800: the stages cycle back to the first
    EXPECT_EQ(s.ambientChangesSent(), 2);
    EXPECT_EQ(s.currentConfigurationIndex, 0);
}

// The road reaches well ahead of the car, beyond the 400 mark, yet those blocks are still of A:
// the car's own distance decides the change, not the end of the road.
TEST_F(AmbientTest, DrivingOnPlacesBlocksOfTheCurrentAmbientOnly) {
    startRun();
    car().speed = 100;
    frame(180);  // 300 units, still stage 1
    for (game::BlockNode* n = track->FirstBranch()->head; n; n = n->next) {
        const std::string name = n->block->name();
        EXPECT_TRUE(name == "AStart" || name == "A1" || name == "A2") << name;
    }
}

}  // namespace
