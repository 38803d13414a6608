#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/support/TrackKit.h"
#include "game/track/EndlessTrackInternal.h"
#include "game/track/TrackBranch.h"
#include "support/EngineFixture.h"

using game::EndlessBlock;
using game::EndlessTrackInternal;
using testing_support::EngineTest;

namespace {

// Counts the releases that reach a block instance.
class PopCounter : public engine::Component {
  public:
    int pops = 0;
    static void registerEvents(engine::EventTable& t) {
        t.on(game::GameEvents::OnPopFromTrack, &PopCounter::onPop);
    }
    void onPop() { ++pops; }
};

class ChainTest : public EngineTest {
  protected:
    ChainTest() : runner(track_kit::standInRunner(eng())) {
        make("TimeManager").addComponent<game::TimeManager>();
        trackObject = &make("Track");
        trackObject->setActive(false);
        chain = &trackObject->addComponent<EndlessTrackInternal>();
        chain->controller = &runner;
        chain->minDistance = 250;
        chain->randomSetSize = 1;
    }
    EndlessBlock& type(const std::string& name, float length,
                       EndlessBlock::Frequency f = EndlessBlock::Frequency::Lowest) {
        EndlessBlock& b = track_kit::straightBlock(eng(), name, length);
        b.frequency = f;
        b.gameObject().addComponent<PopCounter>();
        chain->blocks.emplace_back(&b.gameObject());
        return b;
    }
    void begin() {
        trackObject->setActive(true);
        frame();  // builds the pool before the first frame
        engine::send(trackObject, game::GameEvents::OnStartGame);
    }
    // Block types on the road, oldest first.
    std::vector<int> road() const {
        std::vector<int> ids;
        for (game::BlockNode* n = chain->FirstBranch()->head; n; n = n->next)
            ids.push_back(n->component->id);
        return ids;
    }
    size_t roadSize() const { return road().size(); }
    float roadEnd() const {
        return chain->FirstBranch()->tail->component->GetMaxEndTrackPosition();
    }
    void runTo(float z) {
        track_kit::moveTo(runner, z);
        frame();
    }

    game::EndlessPlayer& runner;
    engine::GameObject* trackObject = nullptr;
    EndlessTrackInternal* chain = nullptr;
};

TEST_F(ChainTest, EachTypeHasItsSelectionEntriesAndItsInstances) {
    type("A", 40, EndlessBlock::Frequency::Highest).cacheSize = EndlessBlock::CacheSize::Big;
    type("B", 60, EndlessBlock::Frequency::Lowest);
    begin();
    EXPECT_EQ(std::count(chain->blockIdsLRU.begin(), chain->blockIdsLRU.end(), 0), 9);
    EXPECT_EQ(std::count(chain->blockIdsLRU.begin(), chain->blockIdsLRU.end(), 1), 1);
    EXPECT_EQ(chain->blocksCache[0].size(), 3u);
    EXPECT_EQ(chain->blocksCache[1].size(), 1u);
}

TEST_F(ChainTest, TheStartPlacesTwoBlocksFromTheOriginEntryOnExit) {
    type("A", 40);
    type("B", 60);
    begin();
    ASSERT_EQ(roadSize(), 2u);
    game::BlockNode* first = chain->FirstBranch()->head;
    game::BlockNode* second = first->next;
    EXPECT_EQ(first->block->transform().position(), Tessel::Vector3G::zero);
    const Tessel::Vector3G exit = first->component->links[1]->transform().position();
    const Tessel::Vector3G entry = second->component->links[0]->transform().position();
    EXPECT_NEAR((exit - entry).magnitude(), 0, 1e-4);
    EXPECT_EQ(second->block->transform().rotation(), Tessel::QuaternionG::identity);
    EXPECT_TRUE(runner.IsRunning());
}

TEST_F(ChainTest, WithOneCandidateSlotTypesComeInTheOrderOfTheList) {
    type("A", 40);
    type("B", 40);
    type("C", 40);
    begin();
    // The list after the two starting pushes says what comes next: its front.
    std::vector<int> expected(chain->blockIdsLRU.begin(), chain->blockIdsLRU.end());
    std::vector<int> placed;
    for (int i = 0; i < 6; ++i) {
        const int next = chain->blockIdsLRU.front();
        chain->PushBlock(0, 0);
        placed.push_back(chain->FirstBranch()->tail->component->id);
        EXPECT_EQ(placed.back(), next);
        EXPECT_EQ(chain->blockIdsLRU.back(), next);  // moved to the back
    }
    EXPECT_EQ(std::vector<int>(placed.begin(), placed.begin() + 3), expected);
    EXPECT_EQ(std::vector<int>(placed.begin() + 3, placed.end()), expected);
}

TEST_F(ChainTest, AnExitsWhiteListAdmitsOnlyItsTypesEvenIfAlsoBlackListed) {
    EndlessBlock& a = type("A", 40);
    EndlessBlock& b = type("B", 40);
    type("C", 40);
    a.links[1]->whiteList = {&b};
    a.links[1]->blackList = {&b};
    b.links[1]->blackList = {&b};
    begin();
    for (int i = 0; i < 20; ++i) {
        const game::EndlessBlock* last = chain->FirstBranch()->tail->component;
        chain->PushBlock(0, 0);
        const int placed = chain->FirstBranch()->tail->component->id;
        if (last->id == 0) {
            EXPECT_EQ(placed, 1);
        } else if (last->id == 1) {
            EXPECT_NE(placed, 1);
        }
    }
}

TEST_F(ChainTest, TheRoadGrowsOneBlockAFrameUntilItIsFarEnoughAhead) {
    type("A", 40);
    begin();
    // Two blocks of 40: the end is 80 ahead of a runner at 0, far less than 250.
    const size_t before = roadSize();
    runTo(0);
    EXPECT_EQ(roadSize(), before + 1);
    for (int i = 0; i < 20; ++i)
        runTo(0);
    EXPECT_GE(roadEnd(), 250);
    EXPECT_LT(roadEnd() - 40, 250 + 0.001);  // the last push was needed
}

TEST_F(ChainTest, BlocksGoOneAFrameOnceTheRunnerIsTenUnitsPastThem) {
    type("A", 40);
    begin();
    for (int i = 0; i < 12; ++i)
        runTo(0);
    const size_t grown = roadSize();
    runTo(49);  // 9 past the first block's end: it stays
    EXPECT_EQ(road().size(), grown);
    // The track reads the runner's position of the frame before (the runner moves after the
    // frame), so a jump shows a frame later; then still only one block goes per frame.
    runTo(125);
    EXPECT_EQ(chain->FirstBranch()->head->block->transform().position().z, 0);
    runTo(125);
    EXPECT_EQ(chain->FirstBranch()->head->block->transform().position().z, 40);
    runTo(125);
    EXPECT_EQ(chain->FirstBranch()->head->block->transform().position().z, 80);
}

TEST_F(ChainTest, ThePoolGrowsWhenEveryInstanceIsOnTheRoadAndNeverShrinks) {
    type("A", 40);
    begin();
    for (int i = 0; i < 12; ++i) {
        runTo(0);
    }
    EXPECT_EQ(chain->instancesCreated(), 7u);  // 280 units of 40-unit blocks cover 250
    // Driving, the road spans from 10 behind the runner to 250 ahead: a couple more.
    for (float z = 0; z < 1000; z += 10) {
        runTo(z);
    }
    const size_t made = chain->instancesCreated();
    EXPECT_GT(made, 7u);
    EXPECT_EQ(chain->blocksCache[0].size(), made);
    // From then on the released instances come back.
    for (float z = 1000; z < 4000; z += 10) {
        runTo(z);
    }
    EXPECT_EQ(chain->instancesCreated(), made);
    EXPECT_EQ(chain->blocksCache[0].size(), made);
}

TEST_F(ChainTest, AfterGameOverEveryInstanceIsBackInThePoolAndWasReleased) {
    type("A", 40);
    type("B", 60);
    begin();
    for (float z = 0; z < 600; z += 10)
        runTo(z);
    engine::send(trackObject, game::GameEvents::OnGameover);
    EXPECT_FALSE(chain->gameStarted);
    EXPECT_FALSE(runner.IsRunning());
    for (const auto& list : chain->blocksCache) {
        for (const auto& ref : list) {
            ASSERT_TRUE(ref);
            EXPECT_FALSE(ref->activeSelf());
            EXPECT_FALSE(ref->getComponent<EndlessBlock>()->used);
            EXPECT_GE(ref->getComponent<PopCounter>()->pops, 1);
        }
    }
    EXPECT_EQ(chain->instancesOnRoad(), 0u);
    // The next run starts afresh at the origin.
    runner.gameObject().setActive(true);
    track_kit::moveTo(runner, 0);
    engine::send(trackObject, game::GameEvents::OnStartGame);
    EXPECT_EQ(roadSize(), 2u);
    EXPECT_EQ(chain->FirstBranch()->head->block->transform().position(), Tessel::Vector3G::zero);
}

TEST_F(ChainTest, WhenNoTypeFitsTheDifficultyALooserChoiceIsMadeAndLogged) {
    EndlessBlock& hard = type("Hard", 40);
    hard.layers = {{"Hard", 0, 60, 100}};
    engine::LogCapture log;
    begin();
    EXPECT_EQ(roadSize(), 2u);
    EXPECT_GE(log.count(engine::LogLevel::Warning, "No track block fits difficulty 0"), 1u);
}

TEST_F(ChainTest, TheLayerIsOneThatAcceptsTheDifficulty) {
    EndlessBlock& a = type("A", 40);
    a.layers = {{"Relax", 0, 0, 100}, {"Low", 0, 0, 10}, {"High", 0, 50, 100}};
    begin();
    for (game::BlockNode* n = chain->FirstBranch()->head; n; n = n->next) {
        EXPECT_EQ(n->component->activeLayer, 1);  // difficulty 0 at the start
    }
}

TEST_F(ChainTest, AForkSplitsTheRoadAndTheUntakenSideIsClearedBehindTheRunner) {
    type("A", 40);
    EndlessBlock& fork = track_kit::forkBlock(eng(), "F", 20, 40);
    fork.frequency = EndlessBlock::Frequency::Lowest;
    chain->blocks.emplace_back(&fork.gameObject());
    // Only straight blocks after a fork's exits, and the fork only after a straight block.
    EndlessBlock& a = *chain->blocks[0]->getComponent<EndlessBlock>();
    fork.links[1]->blackList = {&fork};
    fork.links[2]->blackList = {&fork};
    begin();
    // Make the fork come next.
    while (chain->blockIdsLRU.front() != 1) {
        chain->blockIdsLRU.push_back(chain->blockIdsLRU.front());
        chain->blockIdsLRU.pop_front();
    }
    (void)a;
    chain->PushBlock(0, 0);
    // One fork is enough: from now on only straight blocks.
    chain->blockIdsLRU.remove(1);
    ASSERT_EQ(chain->branches.size(), 3u);
    EXPECT_EQ(chain->openBranches.size(), 2u);
    game::BlocksBranch* root = chain->FirstBranch();
    ASSERT_EQ(root->links.size(), 2u);
    EXPECT_EQ(root->links[0]->prev, root);
    // Both sides grow; the runner takes the first one and the rest is cleared once passed.
    for (float z = 0; z < 800; z += 10)
        runTo(z);
    EXPECT_EQ(chain->branches.size(), 1u);
    EXPECT_EQ(runner.ActiveBranch(), chain->FirstBranch());
    EXPECT_GT(runner.TrackPos(), 700);
}

}  // namespace
