// A hand-built closed track: branch nodes below the root, placed one after the other along
// the road from the first start point's branch, so that any track position maps to a branch.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"

namespace game {

class BranchNode;

class Track : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> startTransforms;

    // Built.
    std::vector<engine::Ref<Mark>> startTokens;
    std::vector<float> startOffsets;
    std::vector<std::shared_ptr<TrackBranch>> rootBranches;
    float maxLength = 0;
    std::map<const TrackBranch*, BranchNode*> branchNodes;

    Track() = default;
    // A copy keeps its start points only; everything else is built again for it.
    Track(const Track& other);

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
    std::vector<const TrackBranch*> stack_;
    std::vector<const TrackBranch*> visited_;
};

}  // namespace game
