// The endless road's chain of blocks: pools of block instances, the least-recently-used
// selection list, placing each new block on the previous exit, following forks, and releasing
// blocks behind the runner. This is the single-ambient chain; EndlessTrack adds ambients.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "game/track/BlocksBranch.h"

namespace game {

class EndlessBlock;
class EndlessBlockLink;
class EndlessPlayer;
class TrackBranch;

// The pools, the road laid so far and its timing. A copy of a track starts with no pool and
// no road.
struct EndlessTrackRoad {
    bool gameStarted = false;
    std::vector<std::vector<engine::Ref<engine::GameObject>>> blocksCache;
    std::vector<std::unique_ptr<BlocksBranch>> branches;
    std::vector<OpenBranch> openBranches;
    std::list<int> blockIdsLRU;
    float nextEnvChange = 0;
    float nextRelaxTime = -1;
    float relaxRailsLength = -1;
    float startRunningTime = -1;
    float voidRailsLength = -1;
};

class EndlessTrackInternal : public engine::Component,
                             public engine::ResetOnCopyBase<EndlessTrackRoad> {
  public:
    std::vector<engine::Ref<engine::GameObject>> blocks;  // block type templates; id = index
    int randomSetSize = 5;
    engine::Ref<EndlessPlayer> controller;
    float minDistance = 25;
    float distForDeletion = 10;
    float relaxDeltaTimeMin = 35;
    float relaxDeltaTimeMax = 45;
    float relaxLengthRatio = 3;
    float noRelaxAfterMeters = 2000;

    EndlessTrackInternal() = default;
    ~EndlessTrackInternal() override;

    BlocksBranch* FirstBranch() const { return branches.empty() ? nullptr : branches[0].get(); }
    void PushBlock(int openBranchIndex, int nextLinkIndex);
    // Places newBlock after prevBlock's exit (or at the origin); the branches a fork block
    // creates go to newBranches.
    virtual void PlaceBlock(OpenBranch& openBranch,
                            const std::shared_ptr<TrackBranch>& activeBranch,
                            engine::GameObject* prevBlock, engine::GameObject& newBlock,
                            int nextLinkIndex,
                            std::vector<std::shared_ptr<TrackBranch>>& newBranches);
    bool PopBlock(BlocksBranch* branch);
    void ClearUnlinkedBranches();
    virtual int GetRandomBlockId(int openBranchIndex, int nextLinkIndex);
    virtual engine::GameObject* GetFreeBlock(int id, bool updateFirstAmbientBlock);
    engine::GameObject* CreateInstanceForCache(engine::GameObject& blockTemplate, int id);
    int FindOpenBranchIndex(const BlocksBranch* branch) const;
    // The same entries in random order (a random byte per entry, sorted by it).
    std::list<int> Shuffle(const std::list<int>& list);

    // Counters for reports and tests.
    size_t instancesCreated() const { return pool_->instancesCreated; }
    size_t instancesOnRoad() const;

    static void registerEvents(engine::EventTable& t);
    virtual void OnStartGame();
    virtual void OnGameover();

    void start() override;
    void update() override;
    void onDestroy() override;

  protected:
    EndlessBlock* blockType(int id) const;
    // Hooks the ambient variant overrides.
    virtual bool inCurrentAmbient(int) const { return true; }
    virtual engine::GameObject* takeFirstBlock(int id) { return GetFreeBlock(id, false); }
    virtual void afterFrame() {}
    virtual void buildPool();
    // Builds the instances of every block type and the shuffled selection list.
    void buildRegularPool();
    bool stretchRunning() const { return relaxRailsLength > 0 || voidRailsLength > 0; }
    float now() const;
    // Back to the pool: not used, told it left the road, hidden.
    void releaseInstance(engine::GameObject& block);
    void releaseRegularPool();
    void resetRoad();
    engine::GameObject* poolParent();

    BlockNode* newNode();
    void freeNode(BlockNode* node);

    struct PoolState {
        size_t instancesCreated = 0;
        bool poolBuilt = false;
    };
    engine::ResetOnCopy<PoolState> pool_;

  private:
    bool isCandidate(int id, const EndlessBlock* type, const EndlessBlockLink* exit, int difficulty,
                     int relaxLevel) const;

    // The block nodes of this track's road, and what each step reuses.
    struct Runtime {
        std::vector<std::shared_ptr<TrackBranch>> newBranches;
        std::vector<std::list<int>::iterator> candidates;
        std::vector<std::unique_ptr<BlockNode>> nodeStore;
        std::vector<BlockNode*> freeNodes;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
