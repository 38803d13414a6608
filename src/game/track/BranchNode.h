// A branch of a hand-built track: the marks from startToken to endToken, followed through
// each mark's first next link, and the nodes this branch leads from and to.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"

namespace game {

class BranchNode;
class Track;

// What a node builds and links when it is created. A copy gets a branch of its own, built
// when the copy is created.
struct BranchNodeLinks {
    engine::Ref<Track> track;
    std::shared_ptr<TrackBranch> branch = std::make_shared<TrackBranch>();
    bool noThrough = false;  // the road ends with this branch
    bool loop = false;       // the branch closes on itself
    std::vector<BranchNode*> prevLinks;
    std::vector<BranchNode*> nextLinks;
};

class BranchNode : public engine::Component, public engine::ResetOnCopyBase<BranchNodeLinks> {
  public:
    int mask = -1;
    engine::Ref<Mark> startToken;
    engine::Ref<Mark> endToken;

    void awake() override;
    // Links to the nodes of the branches before the first mark and after the last one; needs
    // the track's node map.
    void Initialize();

    const std::shared_ptr<TrackBranch>& Branch() const { return branch; }

  private:
    void BuildBranch();
};

}  // namespace game
