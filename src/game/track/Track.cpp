/*
 * Lays branch nodes out as one measured lap and finds the branch and mark for a position on it.
 * Build must run before positions are evaluated: it finds the start marks, initializes the nodes,
 * places the branches from the first start point and then derives the start offsets and the lap
 * length. EvaluateAt searches outward from a given branch over the node links until one covers the
 * position. Both walks go from branch to node through the branchNodes map.
 */
#include "game/track/Track.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/track/BranchNode.h"
#include "game/track/MarkManager.h"

namespace game {

namespace {
template <class T>
bool contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

void Track::awake() {
    // The nodes' branches exist from their construction, so the map can be made before the
    // nodes below have filled them.
    CollectNodes();
}

void Track::CollectNodes() {
    // The keys are plain pointers to branches the nodes hold, so the map has to be made again
    // whenever the set of nodes changes.
    branchNodes.clear();
    std::vector<BranchNode*> nodes;
    gameObject().getComponentsInChildren(nodes, false);
    for (BranchNode* n : nodes)
        branchNodes[n->branch.get()] = n;
}

// Null is logged and treated by both walks as a dead end: they go on with whatever else is on
// their stack.
BranchNode* Track::GetNodeFromBranch(const TrackBranch* branch) const {
    auto it = branchNodes.find(branch);
    if (it == branchNodes.end()) {
        engine::Log::error("[Track] '", gameObject().name(), "': no branch node for this branch");
        return nullptr;
    }
    return it->second;
}

void Track::Build() {
    CollectNodes();
    const size_t count = startTransforms.size();
    // Every start point gets a slot, even one that fails below, so an index here matches the one
    // in startTransforms. A failed slot keeps a null branch and offset 0.
    startTokens.assign(count, nullptr);
    startOffsets.assign(count, 0.0f);
    rootBranches.assign(count, nullptr);
    std::vector<float> startLongitudinal(count, 0.0f);

    MarkManager* marks = MarkManager::Instance();
    for (size_t i = 0; i < count; ++i) {
        engine::GameObject* start = startTransforms[i].get();
        if (!start || !marks) {
            engine::Log::error("[Track] '", gameObject().name(), "': start point ", i,
                               " is missing");
            continue;
        }
        const std::optional<TokenHit> hit = marks->GetToken(start->transform().position());
        if (!hit) {
            engine::Log::error("[Track] '", gameObject().name(), "': start point ", i,
                               " is on no mark");
            continue;
        }
        startTokens[i] = hit->token;
        rootBranches[i] = hit->token->TrackBranch();
        startLongitudinal[i] = hit->longitudinal;
    }

    // PlaceBranches reads the nodes' links and the offsets read the startLength it assigns, so the
    // steps from here on depend on their order.
    for (auto& [branch, node] : branchNodes)
        node->Initialize();

    // Only the first start point roots the layout; the others are just given an offset on it.
    if (count > 0 && rootBranches[0]) PlaceBranches(*rootBranches[0]);

    for (size_t i = 0; i < count; ++i) {
        const TrackBranch* b = rootBranches[i].get();
        const Mark* m = startTokens[i].get();
        if (b && m) {
            startOffsets[i] = (b->startLength + startLongitudinal[i] * m->Length()) * b->lenScale;
        }
        engine::Log::info("startOffsets[", i, "] = ", startOffsets[i]);
    }

    maxLength = 0;
    for (auto& [branch, node] : branchNodes) {
        // The furthest end counts, not the sum, so parallel branches add to the lap once. Two last
        // branches starting at 300 with lengths 80 and 100 end at 380 and 400, which gives a lap
        // of 400.
        maxLength = std::max(maxLength, branch->startLength + branch->length);
    }
    engine::Log::info("Track length: ", maxLength);
}

void Track::PlaceBranches(TrackBranch& root) {
    // Depth first along the next links. The branches leaving one node are stretched to the
    // longest of them, so that all of them end at the same track position.
    root.startLength = 0;
    std::vector<TrackBranch*> stack{&root};
    // The root counts as done from the outset, so the link that closes the lap cannot move it away
    // from 0.
    std::vector<TrackBranch*> done{&root};
    while (!stack.empty()) {
        TrackBranch* b = stack.back();
        stack.pop_back();
        const BranchNode* node = GetNodeFromBranch(b);
        if (!node) continue;
        float longest = 0;
        for (const BranchNode* next : node->nextLinks) {
            longest = std::max(longest, next->branch->length);
        }
        for (const BranchNode* next : node->nextLinks) {
            TrackBranch* c = next->branch.get();
            if (contains(stack, c) || contains(done, c)) continue;
            // Siblings of length 80 and 100 get scales 1.25 and 1, so both span 100. A branch
            // without length keeps scale 1 instead of dividing by zero.
            c->SetLengthScale(c->length > 0 ? longest / c->length : 1.0f);
            c->startLength = std::max(c->startLength, b->startLength + b->length);
            done.push_back(b);
            stack.push_back(c);
        }
    }
}

float Track::GetStartOffset(int index) const {
    // An index out of range gives 0, the same answer as a start point that was not found.
    if (index < 0 || static_cast<size_t>(index) >= startOffsets.size()) return 0;
    return startOffsets[static_cast<size_t>(index)];
}

std::shared_ptr<TrackBranch> Track::GetRootBranch(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= rootBranches.size()) return nullptr;
    return rootBranches[static_cast<size_t>(index)];
}

TrackSample Track::EvaluateAt(const TrackBranch* firstBranch, float trackPos, float trasversal,
                              int mask) {
    if (!firstBranch) return {};
    // One lap at most is added or taken off. With a lap of 1000 and a start offset of 200,
    // position 900 becomes 1100 and wraps to 100.
    float t = GetStartOffset(0) + trackPos;
    if (t < 0) {
        t += maxLength;
    } else if (t > maxLength) {
        t -= maxLength;
    }
    // The lists are members so that their memory is reused between calls; calls on the same track
    // must therefore not overlap.
    std::vector<const TrackBranch*>& stack = scratch_->stack;
    std::vector<const TrackBranch*>& visited = scratch_->visited;
    stack.clear();
    visited.clear();
    stack.push_back(firstBranch);
    while (!stack.empty()) {
        const TrackBranch* b = stack.back();
        stack.pop_back();
        visited.push_back(b);
        // Both ends are included, so at a joint the branch tried first answers. A first branch
        // close to the position keeps the search short.
        if (t >= b->startLength && t <= b->startLength + b->length * b->lenScale) {
            return b->EvaluateAt(t, trasversal);
        }
        const BranchNode* node = GetNodeFromBranch(b);
        if (!node) continue;
        for (const auto* links : {&node->prevLinks, &node->nextLinks}) {
            for (const BranchNode* n : *links) {
                const TrackBranch* c = n->branch.get();
                // The mask filters neighbours; firstBranch itself is tried whatever its mask. The
                // two list checks keep the search from circling the closed track for ever.
                if ((c->mask & mask) == 0 || contains(stack, c) || contains(visited, c)) {
                    continue;
                }
                stack.push_back(c);
            }
        }
    }
    return {};
}

}  // namespace game
