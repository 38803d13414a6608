// A branch of a hand-built track: the marks from startToken to endToken, followed through
// each mark's first next link, and the nodes this branch leads from and to.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"

namespace game {

class Track;

class BranchNode : public engine::Component {
  public:
    int mask = -1;
    engine::Ref<Mark> startToken;
    engine::Ref<Mark> endToken;
    engine::Ref<Track> track;
    std::shared_ptr<TrackBranch> branch;
    bool noThrough = false;  // the road ends with this branch
    bool loop = false;       // the branch closes on itself
    std::vector<BranchNode*> prevLinks;
    std::vector<BranchNode*> nextLinks;

    BranchNode();
    // A copy gets a branch of its own, built when the copy is created.
    BranchNode(const BranchNode& other);

    void awake() override;
    // Links to the nodes of the branches before the first mark and after the last one; needs
    // the track's node map.
    void Initialize();

    const std::shared_ptr<TrackBranch>& Branch() const { return branch; }

  private:
    void BuildBranch();
};

}  // namespace game
