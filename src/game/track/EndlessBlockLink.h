// An entry or exit of a track block: its placement is the attachment point; an exit says which
// block types may follow it and, at a fork, which branch of the road starts there.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

struct BlocksBranch;
class EndlessBlock;
class Mark;

class EndlessBlockLink : public engine::Component {
  public:
    // Block types (templates, compared by id) that may not follow, or the only ones that may.
    std::vector<engine::Ref<EndlessBlock>> blackList;
    std::vector<engine::Ref<EndlessBlock>> whiteList;
    // The first mark after this exit inside the block; tells which new branch is this exit's.
    engine::Ref<Mark> firstBranchToken;
    BlocksBranch* branch = nullptr;

    // Whether a block type with this id may follow the exit.
    bool Accepts(int blockId) const;

    static void registerEvents(engine::EventTable& t);
    void OnPopFromTrack() { branch = nullptr; }
};

}  // namespace game
