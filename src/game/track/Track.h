// A hand-built closed track: branch nodes below the root, placed one after the other along
// the road from the first start point's branch, so that any track position maps to a branch.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"

namespace game {

class BranchNode;

// What a track builds from its nodes; a copy keeps its start points only and builds this again.
struct TrackLayout {
    std::vector<engine::Ref<Mark>> startTokens;
    std::vector<float> startOffsets;
    std::vector<std::shared_ptr<TrackBranch>> rootBranches;
    float maxLength = 0;
    std::map<const TrackBranch*, BranchNode*> branchNodes;
};

class Track : public engine::Component, public engine::ResetOnCopyBase<TrackLayout> {
  public:
    std::vector<engine::Ref<engine::GameObject>> startTransforms;

    void awake() override;
    // Finds the start marks, links the nodes and lays the branches out along the track.
    void Build();

    // trackPos is measured from the first start point and wraps once around the track.
    TrackSample EvaluateAt(const TrackBranch* firstBranch, float trackPos, float trasversal,
                           int mask);

    float GetStartOffset(int index) const;
    float GetStartOffset() const { return GetStartOffset(0); }
    std::shared_ptr<TrackBranch> GetRootBranch(int index) const;
    std::shared_ptr<TrackBranch> GetRootBranch() const { return GetRootBranch(0); }
    BranchNode* GetNodeFromBranch(const TrackBranch* branch) const;
    float Length() const { return maxLength; }

  private:
    void CollectNodes();
    void PlaceBranches(TrackBranch& root);

    // Reused by EvaluateAt.
    struct Scratch {
        std::vector<const TrackBranch*> stack;
        std::vector<const TrackBranch*> visited;
    };
    engine::ResetOnCopy<Scratch> scratch_;
};

}  // namespace game
