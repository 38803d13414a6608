/*
 * Builds the road ahead of the runner and takes it up behind. Each frame update pops the first
 * branch's head once it is passed, clears branches left behind at forks, and calls PushBlock for
 * open branches whose end is near; PushBlock picks a block id, takes an instance, links a node and
 * lets PlaceBlock position it. Instances and nodes are reused: the used flag marks an instance as
 * taken, and freeNodes lists the spare nodes. branches and nodeStore own what openBranches, the
 * runner and neighbouring branches point to, so those pointers must be cut before a branch or node
 * goes.
 */
#include "game/track/EndlessTrackInternal.h"

#include <algorithm>
#include <utility>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/TrackBranch.h"

namespace game {

using engine::Delivery;
using Tessel::Matrix4x4G;
using Tessel::Vector3G;

namespace {
// Marks a run's root branch holds before it has to grow: hours of road at race speeds.
constexpr size_t kReservedMarks = 16384;
}  // namespace

EndlessTrackInternal::~EndlessTrackInternal() = default;

void EndlessTrackInternal::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnStartGame, &EndlessTrackInternal::OnStartGame);
    t.on(GameEvents::OnGameover, &EndlessTrackInternal::OnGameover);
}

float EndlessTrackInternal::now() const {
    TimeManager* tm = TimeManager::Instance();
    // Relax times are compared against this clock, so setting and testing them must both go
    // through now(); the engine's time serves only when there is no TimeManager.
    return tm ? tm->MasterSource().TotalTime() : static_cast<float>(engine().time().time());
}

EndlessBlock* EndlessTrackInternal::blockType(int id) const {
    if (id < 0 || id >= static_cast<int>(blocks.size()) || !blocks[id]) return nullptr;
    return blocks[id]->getComponent<EndlessBlock>();
}

engine::GameObject* EndlessTrackInternal::poolParent() {
    return &gameObject();
}

// Counts the regular pool only; blocks a subclass keeps in caches of its own are not included.
size_t EndlessTrackInternal::instancesOnRoad() const {
    size_t n = 0;
    for (const auto& list : blocksCache) {
        for (const auto& ref : list) {
            const EndlessBlock* b = ref ? ref->getComponent<EndlessBlock>() : nullptr;
            n += b && b->used ? 1 : 0;
        }
    }
    return n;
}

// ---- pool -----------------------------------------------------------------------------------

engine::GameObject* EndlessTrackInternal::CreateInstanceForCache(engine::GameObject& blockTemplate,
                                                                 int id) {
    engine::GameObject& copy = engine().instantiate(blockTemplate, poolParent());
    if (EndlessBlock* b = copy.getComponent<EndlessBlock>()) {
        // The copy starts out free and hidden, and GetFreeBlock both marks and shows it. The flags
        // are written explicitly because a copy may carry over the template's values.
        b->used = false;
        b->toDelete = false;
        b->id = id;
    }
    copy.setActive(false);
    ++pool_->instancesCreated;
    return &copy;
}

void EndlessTrackInternal::buildRegularPool() {
    blocksCache.assign(blocks.size(), {});
    std::list<int> entries;
    for (size_t id = 0; id < blocks.size(); ++id) {
        EndlessBlock* type = blockType(static_cast<int>(id));
        if (!type) {
            engine::Log::error("Track block type #", id, " is missing; it is never placed");
            // The type gets no selection entries and no instances, but its slot in blocksCache
            // remains so that later ids still match their index.
            continue;
        }
        // The id is written to the template too, not just to its instances.
        type->id = static_cast<int>(id);
        // Frequency works through repetition: a type with three entries stands in the list three
        // times and so comes up more often than a type with one.
        for (int k = 0; k < EndlessBlock::selectionEntries(type->frequency); ++k) {
            entries.push_back(static_cast<int>(id));
        }
        for (int k = 0; k < EndlessBlock::instanceCount(type->cacheSize); ++k) {
            blocksCache[id].emplace_back(CreateInstanceForCache(*blocks[id], static_cast<int>(id)));
        }
    }
    blockIdsLRU = Shuffle(entries);
    run_->candidates.reserve(static_cast<size_t>(std::max(1, randomSetSize)));
    run_->newBranches.reserve(8);
    // Nodes for more blocks than the road holds at once, so that the road reaches its
    // length without allocating in the middle of a run.
    constexpr size_t kReservedNodes = 48;
    // Only the pointer lists get room for 96 entries; the loop below creates 48 nodes. nodeStore
    // owns them and freeNodes merely points at them, so a node's address stays valid even if
    // nodeStore grows.
    run_->nodeStore.reserve(kReservedNodes * 2);
    run_->freeNodes.reserve(kReservedNodes * 2);
    while (run_->nodeStore.size() < kReservedNodes) {
        run_->nodeStore.push_back(std::make_unique<BlockNode>());
        run_->freeNodes.push_back(run_->nodeStore.back().get());
    }
}

void EndlessTrackInternal::buildPool() {
    buildRegularPool();
}

void EndlessTrackInternal::start() {
    // A subclass may have built the pool earlier and set the flag, in which case nothing is left
    // to do.
    if (!pool_->poolBuilt) {
        buildPool();
        pool_->poolBuilt = true;
    }
}

std::list<int> EndlessTrackInternal::Shuffle(const std::list<int>& list) {
    std::vector<std::pair<int, int>> keyed;
    keyed.reserve(list.size());
    engine::Random& rng = engine().random();
    for (int v : list)
        keyed.emplace_back(rng.range(0, 256), v);
    // Sorting by a random key shuffles the list. Entries that drew the same key keep their
    // incoming order, so repeated entries of one type may still end up side by side.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::list<int> out;
    for (const auto& [key, v] : keyed)
        out.push_back(v);
    return out;
}

// ---- selection ------------------------------------------------------------------------------

bool EndlessTrackInternal::isCandidate(int id, const EndlessBlock* type,
                                       const EndlessBlockLink* exit, int difficulty,
                                       int relaxLevel) const {
    // Tested at every level, so even the loosest search cannot return an id that has no block.
    if (!type) return false;
    // Relax levels widen the search when nothing fits: first difficulty, then the ambient, then
    // the exit's lists.
    if (relaxLevel < 1) {
        // During a relax or void stretch difficulty is ignored and the type's excludeFromRelax
        // flag decides instead.
        if (stretchRunning() ? type->excludeFromRelax : !type->IsDifficultyInRange(difficulty)) {
            return false;
        }
    }
    if (relaxLevel < 2 && !inCurrentAmbient(id)) return false;
    if (relaxLevel < 3 && exit && !exit->Accepts(id)) return false;
    return true;
}

// Collects the first fitting entries from the least recently used end of the list, picks one at
// random and moves it to the back. Four passes apply ever looser rules, and -1 comes back only if
// no pass finds a type.
int EndlessTrackInternal::GetRandomBlockId(int openBranchIndex, int nextLinkIndex) {
    if (openBranchIndex < 0 || openBranchIndex >= static_cast<int>(openBranches.size())) return -1;
    EndlessPlayer* runner = controller.get();
    const int d = runner ? runner->GetDifficultyValue() : 0;
    const OpenBranch& ob = openBranches[openBranchIndex];
    const EndlessBlockLink* exit = nullptr;
    // Before the first block of a run there is no last block, so exit stays null and isCandidate
    // skips the exit's lists.
    if (ob.lastBlock && nextLinkIndex + 1 < static_cast<int>(ob.lastBlock->links.size())) {
        exit = ob.lastBlock->links[nextLinkIndex + 1].get();
    }
    const int setSize = std::max(1, randomSetSize);
    std::vector<std::list<int>::iterator>& candidates = run_->candidates;
    for (int relax = 0; relax < 4; ++relax) {
        candidates.clear();
        for (auto it = blockIdsLRU.begin(); it != blockIdsLRU.end(); ++it) {
            if (!isCandidate(*it, blockType(*it), exit, d, relax)) continue;
            candidates.push_back(it);
            // Stopping at setSize limits the draw to the entries unused for longest, which keeps
            // recently placed blocks from returning soon. A larger randomSetSize gives more
            // variety but weaker protection against repeats.
            if (static_cast<int>(candidates.size()) == setSize) break;
        }
        if (candidates.empty()) continue;
        if (relax > 0) {
            engine::Log::warning(
                "No track block fits difficulty ", d,
                relax >= 2 ? (relax >= 3 ? ", ambient and exit" : " and ambient") : "",
                "; a looser choice is made");
        }
        // The draw covers setSize slots even if fewer candidates were found, and empty slots are
        // stepped over. With setSize 4, two candidates and s = 3, slot 3 is empty and slot 0 is
        // taken, so the oldest candidate is favoured.
        const int s = engine().random().range(0, setSize);
        auto chosen = candidates.front();
        for (int i = 0; i < setSize; ++i) {
            const int slot = (s + i) % setSize;
            if (slot < static_cast<int>(candidates.size())) {
                chosen = candidates[slot];
                break;
            }
        }
        const int id = *chosen;
        // Splicing moves the list node itself, so nothing is copied and the other iterators stay
        // valid. Only the chosen entry moves; further entries of the same type keep their place.
        blockIdsLRU.splice(blockIdsLRU.end(), blockIdsLRU, chosen);
        return id;
    }
    engine::Log::error("The track has no block type to place");
    return -1;
}

engine::GameObject* EndlessTrackInternal::GetFreeBlock(int id, bool) {
    if (id < 0 || id >= static_cast<int>(blocksCache.size()) || !blocks[id]) return nullptr;
    // Taking an instance means setting its used flag; it stays in the cache list the whole time,
    // so releaseInstance has nothing to put back.
    for (auto& ref : blocksCache[id]) {
        engine::GameObject* g = ref.get();
        EndlessBlock* b = g ? g->getComponent<EndlessBlock>() : nullptr;
        if (b && !b->used) {
            b->used = true;
            g->setActive(true);
            return g;
        }
    }
    engine::Log::info("New block #", id);
    engine::GameObject* g = CreateInstanceForCache(*blocks[id], id);
    g->getComponent<EndlessBlock>()->used = true;
    g->transform().setPosition(Vector3G::zero);
    // Shown at once: a block placed on the road must be visible.
    g->setActive(true);
    // The extra instance joins the pool for good, so a type's pool grows to the largest number
    // needed at once.
    blocksCache[id].emplace_back(g);
    return g;
}

// ---- placing and releasing ------------------------------------------------------------------

BlockNode* EndlessTrackInternal::newNode() {
    if (run_->freeNodes.empty()) {
        run_->nodeStore.push_back(std::make_unique<BlockNode>());
        return run_->nodeStore.back().get();
    }
    BlockNode* n = run_->freeNodes.back();
    run_->freeNodes.pop_back();
    return n;
}

// Wipes the node before it is listed as free, so newNode always returns one without old links.
// Callers must read next beforehand, as PopBlock and resetRoad do.
void EndlessTrackInternal::freeNode(BlockNode* node) {
    *node = BlockNode{};
    run_->freeNodes.push_back(node);
}

int EndlessTrackInternal::FindOpenBranchIndex(const BlocksBranch* branch) const {
    for (size_t i = 0; i < openBranches.size(); ++i) {
        if (openBranches[i].branch == branch) return static_cast<int>(i);
    }
    // A branch that ended in a fork is no longer open, so -1 is an ordinary answer here.
    return -1;
}

void EndlessTrackInternal::PlaceBlock(OpenBranch&, const std::shared_ptr<TrackBranch>& activeBranch,
                                      engine::GameObject* prevBlock, engine::GameObject& newBlock,
                                      int nextLinkIndex,
                                      std::vector<std::shared_ptr<TrackBranch>>& newBranches) {
    newBranches.clear();
    EndlessBlock* n = newBlock.getComponent<EndlessBlock>();
    EndlessBlock* p = prevBlock ? prevBlock->getComponent<EndlessBlock>() : nullptr;
    if (!n) return;
    // The track position where the new block begins, used further down to measure how much road it
    // adds. The first block of a run begins at 0.
    const float e = p ? p->GetEndTrackPosition(nextLinkIndex) : 0.0f;

    Vector3G position = Vector3G::zero;
    if (p && nextLinkIndex + 1 < static_cast<int>(p->links.size()) && p->links[nextLinkIndex + 1] &&
        !n->links.empty() && n->links[0]) {
        const Matrix4x4G& exitWorld = p->links[nextLinkIndex + 1]->transform().localToWorldMatrix();
        const engine::Transform& entry = n->links[0]->transform();
        const Matrix4x4G entryLocal =
            Matrix4x4G::TRS(entry.localPosition(), entry.localRotation(), Vector3G::one);
        // Puts the entry of the new block exactly on the exit of the previous one. With an exit at
        // z = 200 and an entry at local z = -10, both unrotated, the block lands at z = 210. Only
        // the position of the product is used, since blocks are placed without rotation.
        position = (exitWorld * entryLocal.inverse()).getPosition();
    }
    newBlock.transform().setPositionAndRotation(position, Tessel::QuaternionG::identity);

    const int layerCount = static_cast<int>(n->layers.size());
    if (voidRailsLength > 0 || layerCount == 0) {
        // Layer -1 matches no mask, so every EndlessObject directly below the block hides. The
        // same happens in a relax stretch when the block has no relax layer.
        n->activeLayer = -1;
    } else if (relaxRailsLength > 0) {
        n->activeLayer = -1;
        for (int i = 0; i < layerCount; ++i) {
            if (n->layers[i].isRelax()) {
                n->activeLayer = i;
                break;
            }
        }
    } else {
        // Starts at a random layer and walks round once: with 4 layers and r = 2 it tries 2, 3, 0,
        // 1. If no layer fits the difficulty, the random one stays chosen, so a block with layers
        // is not left bare.
        const int r = engine().random().range(0, layerCount);
        EndlessPlayer* runner = controller.get();
        const int d = runner ? runner->GetDifficultyValue() : 0;
        n->activeLayer = r;
        for (int i = 0; i < layerCount; ++i) {
            const int k = (r + i) % layerCount;
            if (!n->layers[k].isRelax() && n->IsDifficultyInRange(k, d)) {
                n->activeLayer = k;
                break;
            }
        }
    }
    const bool stretch = stretchRunning();
    // Sent after activeLayer is set, because EndlessObject::OnMove reads it from the block to
    // decide what to show.
    engine::broadcast(&newBlock, GameEvents::OnMove, Delivery::Silent);
    n->AddToBranch(activeBranch, newBranches);
    if (stretch) {
        // A block that begins at 200 and ends at 260 adds 60, so a relax stretch of 100 drops to
        // 40 and a second such block takes it to -20, stored as -1 for no stretch. A void stretch
        // is used up before a relax stretch.
        const float added = std::max(0.0f, n->GetMaxEndTrackPosition()) - e;
        float& length = voidRailsLength > 0 ? voidRailsLength : relaxRailsLength;
        length -= added;
        if (length < 0) length = -1;
    }
}

void EndlessTrackInternal::PushBlock(int openBranchIndex, int nextLinkIndex) {
    const int id = GetRandomBlockId(openBranchIndex, nextLinkIndex);
    if (id < 0) return;
    OpenBranch* ob = &openBranches[openBranchIndex];
    BlocksBranch* br = ob->branch;
    if (!br) return;
    // A branch with a tail gets another block behind it; an empty one gets its first block, which
    // hangs on the fork of the parent branch.
    if (br->tail) {
        engine::GameObject* g = GetFreeBlock(id, true);
        if (!g) return;
        BlockNode* node = newNode();
        node->block = g;
        node->component = g->getComponent<EndlessBlock>();
        node->prev = br->tail;
        br->tail->next = node;
        // Read before tail moves to the new node, since PlaceBlock needs the block that was last
        // until now.
        engine::GameObject* previous = br->tail->block.get();
        br->tail = node;
        PlaceBlock(*ob, br->trackBranch, previous, *g, 0, run_->newBranches);
        ob->lastBlock = node->component;
        ob->lastBlockLinkIndex = 0;
        EndlessBlock* placed = node->component;
        // Link 0 is the entry, so three links mean at least two exits.
        if (placed && placed->links.size() >= 3) {
            // A fork: this branch ends here and one new branch starts at each exit.
            EndlessBlock* fork = placed;
            // Erasing invalidates ob, which pointed at this entry, so the code below works with br
            // and fork only.
            openBranches.erase(openBranches.begin() + openBranchIndex);
            br->links.assign(static_cast<size_t>(fork->ExitCount()), nullptr);
            for (size_t i = 0; i < run_->newBranches.size(); ++i) {
                Mark* first = run_->newBranches[i]->Item(0);
                int exitIndex = -1;
                for (int j = 0; j < fork->ExitCount(); ++j) {
                    EndlessBlockLink* link = fork->links[j + 1].get();
                    // The new branches arrive without exit numbers. The exit whose
                    // firstBranchToken is the branch's first mark is the one it leaves from.
                    if (link && link->firstBranchToken.get() == first) {
                        exitIndex = j;
                        break;
                    }
                }
                if (exitIndex < 0) {
                    engine::Log::error("A fork branch matches no exit of its block");
                    continue;
                }
                auto child = std::make_unique<BlocksBranch>();
                child->prev = br;
                child->trackBranch = run_->newBranches[i];
                child->trackBranch->branchTokens.reserve(kReservedMarks / 4);
                // A child is reachable in two ways: br->links tells PushBlock which exit its first
                // block attaches to, and the link's branch lets the runner find it in lateUpdate.
                // The branches list takes ownership.
                br->links[exitIndex] = child.get();
                fork->links[exitIndex + 1]->branch = child.get();
                engine::Log::info("Link #", exitIndex, " got branch #", i);
                openBranches.push_back(OpenBranch{child.get(), fork, exitIndex});
                branches.push_back(std::move(child));
            }
        }
    } else {
        engine::GameObject* g = takeFirstBlock(id);
        if (!g) return;
        BlockNode* node = newNode();
        node->block = g;
        node->component = g->getComponent<EndlessBlock>();
        br->head = node;
        br->tail = node;
        engine::GameObject* previous = nullptr;
        int exitIndex = 0;
        if (br->prev) {
            auto& siblings = br->prev->links;
            // The position of this branch in its parent's links is the exit number: if it stands
            // second, its first block attaches to exit 1, which is links[2] of the fork block.
            auto it = std::find(siblings.begin(), siblings.end(), br);
            exitIndex = siblings.empty() || it == siblings.end()
                            ? 0
                            : static_cast<int>(it - siblings.begin());
            previous = br->prev->tail ? br->prev->tail->block.get() : nullptr;
        }
        // A fork block placed first in a branch acts as a single-exit block.
        PlaceBlock(*ob, br->trackBranch, previous, *g, exitIndex, run_->newBranches);
        ob = &openBranches[openBranchIndex];
        ob->lastBlock = node->component;
        ob->lastBlockLinkIndex = 0;
    }
}

void EndlessTrackInternal::releaseInstance(engine::GameObject& block) {
    // Clearing the flag is what returns the block to its pool. The object is not destroyed, and
    // its nodes must be freed separately.
    if (EndlessBlock* b = block.getComponent<EndlessBlock>()) b->used = false;
    engine::broadcast(&block, GameEvents::OnPopFromTrack, Delivery::Silent);
    block.setActive(false);
}

// Removes the oldest block of a branch. True means that was the last block and the branch itself
// has been erased, so the caller's pointer is dead; false means blocks remain, or there was
// nothing to pop.
bool EndlessTrackInternal::PopBlock(BlocksBranch* branch) {
    if (!branch || !branch->head) return false;
    BlockNode* head = branch->head;
    if (engine::GameObject* g = head->block.get()) releaseInstance(*g);
    if (head->next) {
        branch->head = head->next;
        branch->head->prev = nullptr;
        freeNode(head);
        return false;
    }
    freeNode(head);
    branch->head = nullptr;
    branch->tail = nullptr;
    for (BlocksBranch* child : branch->links) {
        // Children outlive their parent and must not keep a pointer to it. A null prev is also how
        // ClearUnlinkedBranches recognises a branch that nothing leads to any more.
        if (child) child->prev = nullptr;
    }
    const int open = FindOpenBranchIndex(branch);
    // The open entry holds a raw pointer to the branch, so it has to go before the branch is
    // erased.
    if (open >= 0) openBranches.erase(openBranches.begin() + open);
    auto it = std::find_if(branches.begin(), branches.end(),
                           [branch](const auto& b) { return b.get() == branch; });
    if (it != branches.end()) branches.erase(it);
    return true;
}

void EndlessTrackInternal::ClearUnlinkedBranches() {
    EndlessPlayer* runner = controller.get();
    BlocksBranch* active = runner ? runner->activeBranch : nullptr;
    BlockNode* activeBlock = runner ? runner->activeBlock : nullptr;
    // Goes from the last branch to the first because PopBlock erases from the list. With root 0,
    // forks 1 and 2 and the runner on 1, the first call keeps 2, since its prev is still set, and
    // clears 0; the next call clears 2.
    for (int i = static_cast<int>(branches.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(branches.size())) continue;
        BlocksBranch* b = branches[i].get();
        // The test for an empty branch is needed for the loop below: PopBlock answers false when
        // there is no head, so the loop would never end.
        if (!b->head || b == active || b->tail == activeBlock || b->prev) continue;
        engine::Log::info("Clearing branch #", i);
        while (!PopBlock(b)) {
        }
    }
}

// ---- run ------------------------------------------------------------------------------------

void EndlessTrackInternal::resetRoad() {
    // Returns the nodes to the free list and drops the branches. Block instances keep their used
    // flag, which releaseRegularPool and releaseInstance clear.
    for (auto& b : branches) {
        for (BlockNode* n = b->head; n;) {
            BlockNode* next = n->next;
            freeNode(n);
            n = next;
        }
    }
    branches.clear();
    openBranches.clear();
}

void EndlessTrackInternal::OnStartGame() {
    resetRoad();
    gameStarted = true;
    auto root = std::make_unique<BlocksBranch>();
    root->trackBranch = std::make_shared<TrackBranch>();
    root->trackBranch->branchTokens.reserve(kReservedMarks);
    // The root has no last block yet, so update would skip it; the first block must be pushed by
    // hand below.
    openBranches.push_back(OpenBranch{root.get(), nullptr, 0});
    branches.push_back(std::move(root));
    // The first call finds an empty branch and uses takeFirstBlock, the second appends a regular
    // block behind it. The runner starts last because StartRunning reads the head block and the
    // first mark.
    PushBlock(0, 0);
    if (!openBranches.empty()) PushBlock(0, 0);
    if (EndlessPlayer* runner = controller.get()) runner->StartRunning(FirstBranch());
}

void EndlessTrackInternal::releaseRegularPool() {
    for (int id = static_cast<int>(blocksCache.size()) - 1; id >= 0; --id) {
        // Goes through all instances, idle ones included, so each of them receives OnPopFromTrack.
        for (auto& ref : blocksCache[id]) {
            if (engine::GameObject* g = ref.get()) releaseInstance(*g);
        }
    }
}

void EndlessTrackInternal::OnGameover() {
    // The runner lets go of its branch and nodes first, since resetRoad wipes the nodes and
    // destroys the branches.
    if (EndlessPlayer* runner = controller.get()) runner->EndRunning();
    releaseRegularPool();
    resetRoad();
    nextRelaxTime = -1;
    relaxRailsLength = -1;
    voidRailsLength = -1;
    gameStarted = false;
}

void EndlessTrackInternal::update() {
    if (!gameStarted) return;
    EndlessPlayer* runner = controller.get();
    BlocksBranch* first = FirstBranch();
    if (!runner || !first) return;
    const float trackPos = runner->trackPos;
    if (first->head && first->head->component) {
        EndlessBlock* h = first->head->component;
        // With distForDeletion 10, a block ending at 300 is released once the runner is past 310.
        // At most one block is popped here per frame.
        if (!h->toDelete && trackPos > h->GetMaxEndTrackPosition() + distForDeletion)
            h->toDelete = true;
        if (h->toDelete) PopBlock(first);
    }
    // Runs before new blocks are pushed, so instances released here can be placed again in the
    // same frame.
    ClearUnlinkedBranches();
    // Counts down because PushBlock at a fork erases entry i and appends the new branches at the
    // end; going down, the entries still to visit keep their index, and the new ones wait for the
    // next frame.
    for (int i = static_cast<int>(openBranches.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(openBranches.size())) continue;
        const OpenBranch& ob = openBranches[i];
        // With minDistance 250, an open end at 600 is extended once the runner is past 350, by one
        // block per open branch and frame.
        if (ob.lastBlock && trackPos > ob.lastBlock->GetMaxEndTrackPosition() - minDistance) {
            PushBlock(i, ob.lastBlockLinkIndex);
        }
    }
    afterFrame();
}

void EndlessTrackInternal::onDestroy() {
    // The runner must not keep pointers into a road that is going away.
    if (EndlessPlayer* runner = controller.get()) runner->ForgetRoad();
    resetRoad();
}

}  // namespace game
