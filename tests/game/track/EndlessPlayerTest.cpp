/*
 * Drives an EndlessPlayer along blocks that the fixture instantiates and links by hand, with no
 * chain object placing or releasing them. A test places its blocks first, passes the branch to
 * StartRunning, then moves the car with at() and reads the position, the mark index and the event
 * counts. RunnerEvents sits on the car's own object, so it counts the notifications the runner
 * sends there. The difficulty cases at the end need no road: they set the session distance
 * directly on a bare component.
 */
#include <gtest/gtest.h>

#include "game/base/GameEvents.h"
#include "game/support/TrackKit.h"
#include "game/track/BlocksBranch.h"
#include "game/track/TrackBranch.h"
#include "support/EngineFixture.h"

using game::BlockNode;
using game::BlocksBranch;
using game::EndlessBlock;
using game::EndlessPlayer;
using testing_support::EngineTest;

namespace {

// Counts the runner's notifications on the car.
class RunnerEvents : public engine::Component {
  public:
    int blockChanged = 0, branchChanged = 0, started = 0, ended = 0;
    static void registerEvents(engine::EventTable& t) {
        t.on(game::GameEvents::OnBlockChanged, &RunnerEvents::onBlock);
        t.on(game::GameEvents::OnBranchChanged, &RunnerEvents::onBranch);
        t.on(game::GameEvents::OnStartRunning, &RunnerEvents::onStart);
        t.on(game::GameEvents::OnEndRunning, &RunnerEvents::onEnd);
    }
    void onBlock() { ++blockChanged; }
    void onBranch() { ++branchChanged; }
    void onStart() { ++started; }
    void onEnd() { ++ended; }
};

// Blocks placed by hand one after the other on one branch.
class RunnerTest : public EngineTest {
  protected:
    RunnerTest() : runner(track_kit::standInRunner(eng())) {
        events = &runner.gameObject().addComponent<RunnerEvents>();
        branch.trackBranch = std::make_shared<game::TrackBranch>();
    }
    // The nodes go first to last while the branch still holds raw pointers to them, so nothing may
    // walk the branch from here on.
    ~RunnerTest() override {
        for (auto& n : nodes)
            n.reset();
    }
    // Appends a copy of the template to the road. The caller must choose z so that the blocks
    // touch: 60-unit blocks go at 0 and 60.
    EndlessBlock& place(EndlessBlock& tpl, float z) {
        engine::GameObject& g = eng().instantiate(tpl.gameObject());
        g.transform().setPosition({0, 0, z});
        auto& b = *g.getComponent<EndlessBlock>();
        // The position is set before this broadcast, and the block joins the track branch after
        // it, so handlers of OnMove see the final place.
        engine::broadcast(&g, game::GameEvents::OnMove, engine::Delivery::Silent);
        // Receives the track branches made for a fork's exits. It is dropped on return, so the
        // fork test has to call AddToBranch again to get hold of them.
        std::vector<std::shared_ptr<game::TrackBranch>> created;
        b.AddToBranch(branch.trackBranch, created);
        nodes.push_back(std::make_unique<BlockNode>());
        BlockNode* n = nodes.back().get();
        n->block = &g;
        n->component = &b;
        n->prev = branch.tail;
        if (branch.tail) branch.tail->next = n;
        if (!branch.head) branch.head = n;
        branch.tail = n;
        return b;
    }
    // One frame after the move is enough for the runner to take in the new position.
    void at(float z) {
        track_kit::moveTo(runner, z);
        frame();
    }

    EndlessPlayer& runner;
    RunnerEvents* events;
    BlocksBranch branch;
    std::vector<std::unique_ptr<BlockNode>> nodes;
};

TEST_F(RunnerTest, TrackPositionAndSessionDistanceFollowTheCar) {
    place(track_kit::straightBlock(eng(), "A", 40), 0);
    runner.StartRunning(&branch);
    at(20);
    EXPECT_FLOAT_EQ(runner.TrackPos(), 20);
    EXPECT_FLOAT_EQ(runner.SessionMeters(), 20);
    // 20 units into a 40-unit block with a single mark: 20 / 40 = 0.5.
    EXPECT_FLOAT_EQ(runner.TokenLongitudinal(), 0.5f);
    EXPECT_NEAR(runner.TokenTangent().z, 1, 1e-6);
    EXPECT_EQ(events->started, 1);
}

TEST_F(RunnerTest, CrossingIntoTheNextBlockIsAnnouncedOnceAndMarksWithinABlockAreNot) {
    // Three marks over 60 units are 20 apart, so z = 25 lies in the second mark (index 1) and z =
    // 65 is 5 units into the second block.
    EndlessBlock& tpl = track_kit::straightBlock(eng(), "A", 60, {{"Any", 0, 0, 100}}, 3);
    place(tpl, 0);
    EndlessBlock& second = place(tpl, 60);
    runner.StartRunning(&branch);
    // Later counts are relative to this one, so a notification sent by the start itself does not
    // matter.
    const int atStart = events->blockChanged;
    at(25);  // second mark of the first block
    EXPECT_EQ(runner.LastTokenIndex(), 1);
    EXPECT_EQ(events->blockChanged, atStart);
    at(65);
    EXPECT_EQ(events->blockChanged, atStart + 1);
    EXPECT_EQ(runner.ActiveBlock()->component, &second);
    // This is where the block stands, not the car, which is at 65.
    EXPECT_FLOAT_EQ(runner.BlockWorld().getPosition().z, 60);
}

// The marks are 10 units long. Going from 5 to 25 takes the index from 0 to 2 in a single frame,
// so advancing one mark per frame would fail here.
TEST_F(RunnerTest, SeveralShortMarksCanBePassedInOneFrame) {
    place(track_kit::straightBlock(eng(), "A", 30, {{"Any", 0, 0, 100}}, 3), 0);
    runner.StartRunning(&branch);
    at(5);
    EXPECT_EQ(runner.LastTokenIndex(), 0);
    at(25);
    EXPECT_EQ(runner.LastTokenIndex(), 2);
}

TEST_F(RunnerTest, AtTheEndOfTheRoadTheRunnerStaysOnTheLastMark) {
    place(track_kit::straightBlock(eng(), "A", 40), 0);
    runner.StartRunning(&branch);
    at(55);
    EXPECT_EQ(runner.LastTokenIndex(), 0);
    // The value is not clamped: with no next block, 55 units on a 40-unit mark give more than 1.
    EXPECT_GT(runner.TokenLongitudinal(), 1);
    EXPECT_FLOAT_EQ(runner.TrackPos(), 55);
}

TEST_F(RunnerTest, TheRunnerOnlyMovesForward) {
    place(track_kit::straightBlock(eng(), "A", 40), 0);
    // Must be set before StartRunning. The session distance counts from it: -5 - 10 = -15, while
    // Meters() stays at 0.
    runner.startTrackPos = 10;
    runner.StartRunning(&branch);
    at(-5);
    EXPECT_EQ(runner.LastTokenIndex(), 0);
    EXPECT_FLOAT_EQ(runner.TrackPos(), -5);
    EXPECT_FLOAT_EQ(runner.SessionMeters(), -15);
    EXPECT_FLOAT_EQ(runner.Meters(), 0);
}

TEST_F(RunnerTest, AtAForkTheFirstExitsBranchIsTaken) {
    EndlessBlock& fork = place(track_kit::forkBlock(eng(), "F", 40, 60), 0);
    // Hand the exits branches of their own, as the chain does at a fork.
    BlocksBranch left, right;
    std::vector<std::shared_ptr<game::TrackBranch>> created;
    auto fresh = std::make_shared<game::TrackBranch>();
    // Link 0 is the entry, so the first created branch belongs to link 1 and the second to link 2.
    fork.AddToBranch(fresh, created);
    ASSERT_EQ(created.size(), 2u);
    branch.trackBranch = fresh;
    left.trackBranch = created[0];
    right.trackBranch = created[1];
    fork.links[1]->branch = &left;
    fork.links[2]->branch = &right;
    runner.StartRunning(&branch);
    at(50);
    EXPECT_EQ(runner.ActiveBranch(), &left);
    // The mark index starts again at 0 on the new branch, while the track position goes on
    // counting from the start of the road.
    EXPECT_EQ(runner.LastTokenIndex(), 0);
    EXPECT_EQ(events->branchChanged, 1);
    EXPECT_FLOAT_EQ(runner.TrackPos(), 50);
}

TEST_F(RunnerTest, EndingTheRunResetsEverythingAndHidesTheCar) {
    place(track_kit::straightBlock(eng(), "A", 40), 0);
    runner.StartRunning(&branch);
    at(20);
    runner.EndRunning();
    EXPECT_EQ(events->ended, 1);
    EXPECT_EQ(runner.ActiveBranch(), nullptr);
    EXPECT_EQ(runner.TrackPos(), 0);
    EXPECT_EQ(runner.SessionMeters(), 0);
    EXPECT_FALSE(runner.gameObject().activeSelf());
}

// Death freezes the session distance at the last value counted, 10, but the track position still
// follows the car to 30.
TEST_F(RunnerTest, ADeadCarStopsCountingTheRun) {
    place(track_kit::straightBlock(eng(), "A", 40), 0);
    runner.StartRunning(&branch);
    at(10);
    engine::send(&runner.gameObject(), game::GameEvents::OnDie);
    at(30);
    EXPECT_FLOAT_EQ(runner.SessionMeters(), 10);
    EXPECT_FLOAT_EQ(runner.TrackPos(), 30);
}

struct RunDifficultyCase {
    float meters;
    int difficulty;
};

class DifficultyFromDistance : public ::testing::TestWithParam<RunDifficultyCase> {};

TEST_P(DifficultyFromDistance, OneStepPerTwentyUnitsUpToAHundred) {
    testing_support::quietLog();
    engine::Engine e;
    engine::GameObject& car = e.createObject("car");
    auto& runner = car.addComponent<EndlessPlayer>();
    runner.sessionMeters = GetParam().meters;
    EXPECT_EQ(runner.GetDifficultyValue(), GetParam().difficulty);
}

INSTANTIATE_TEST_SUITE_P(Meters, DifficultyFromDistance,
                         ::testing::Values(RunDifficultyCase{0, 0}, RunDifficultyCase{10, 0},
                                           RunDifficultyCase{10.5f, 1}, RunDifficultyCase{30, 2},
                                           RunDifficultyCase{1000, 50},
                                           RunDifficultyCase{2000, 100},
                                           RunDifficultyCase{9000, 100}));

}  // namespace
