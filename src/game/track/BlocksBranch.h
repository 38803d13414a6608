// The placed blocks of the endless road: a node per placed block, runs of blocks without forks
// (branches), and the branch ends where the road grows.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class EndlessBlock;
class TrackBranch;

struct BlockNode {
    engine::Ref<engine::GameObject> block;
    BlockNode* prev = nullptr;
    BlockNode* next = nullptr;
    EndlessBlock* component = nullptr;
};

struct BlocksBranch {
    BlockNode* head = nullptr;         // oldest block
    BlockNode* tail = nullptr;         // newest block
    BlocksBranch* prev = nullptr;      // the branch whose fork block leads into this one
    std::vector<BlocksBranch*> links;  // one per exit of the fork block ending this branch
    std::shared_ptr<TrackBranch> trackBranch;
};

struct OpenBranch {
    BlocksBranch* branch = nullptr;
    EndlessBlock* lastBlock = nullptr;  // the block whose exit the next one attaches to
    int lastBlockLinkIndex = 0;
};

}  // namespace game
