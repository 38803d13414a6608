/*
 * Looks up the marks under a world point by walking their links breadth first from a start mark.
 * FindStartMark picks the start, Visit lets each mark into the queue once, and GetTokens tests
 * each queued mark and collects the hits. The queries share the scratch vectors in run_, so one
 * must finish before the next begins.
 */
#include "game/track/MarkManager.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "game/track/LevelCell.h"
#include "game/track/LevelObject.h"
#include "game/track/LevelRoot.h"
#include "math/BoundsG.h"

namespace game {

using Tessel::BoundsG;
using Tessel::Vector3G;

void MarkManager::awake() {
    std::vector<Mark*> all;
    engine().findObjectsOfType(all, true);
    run_->tokens.assign(all.begin(), all.end());
}

Mark* MarkManager::FindStartMark(const Vector3G& worldPos, Mark* startToken,
                                 const TrackBranch* trackBranch) {
    if (startToken) return startToken;
    // A given branch decides the start by itself; the registry is asked only when there is neither
    // a start mark nor a branch.
    if (trackBranch) return trackBranch->Item(0);
    LevelRoot* root = LevelRoot::Existing();
    if (!root) return nullptr;
    run_->found.clear();
    root->Query(BoundsG(worldPos, Vector3G::zero), kTokensCategory, -1, run_->found);
    // Off every mark's box: any mark will do, the walk reaches the rest.
    if (run_->found.empty() && root->RootCell()) {
        root->Query(root->RootCell()->Bounds(), kTokensCategory, -1, run_->found);
    }
    for (LevelObject* o : run_->found) {
        if (Mark* m = o->gameObject().getComponent<Mark>()) return m;
    }
    return nullptr;
}

bool MarkManager::Visit(int uniqueId) {
    // The ids stay sorted for the binary search: adding 5 to {3, 7} gives {3, 5, 7}.
    auto it = std::lower_bound(run_->visited.begin(), run_->visited.end(), uniqueId);
    if (it != run_->visited.end() && *it == uniqueId) return false;
    run_->visited.insert(it, uniqueId);
    return true;
}

void MarkManager::GetTokens(const Vector3G& worldPos, Mark* startToken,
                            const TrackBranch* trackBranch, bool exitAtFirstHit, int branchMask,
                            std::vector<TokenHit>& hits) {
    hits.clear();
    Mark* start = FindStartMark(worldPos, startToken, trackBranch);
    if (!start) return;
    run_->queue.clear();
    run_->visited.clear();
    run_->queue.push_back(start);
    run_->visited.push_back(start->UniqueId());
    // An index rather than an iterator, because the push_back below may reallocate the queue.
    for (size_t head = 0; head < run_->queue.size(); ++head) {
        Mark* m = run_->queue[head];
        const TokenCoords c = m->WorldToToken(worldPos);
        const bool inside = c.longitudinal >= -longitudinalExt &&
                            c.longitudinal <= 1 + longitudinalExt &&
                            c.trasversal >= -1 - trasversalExt && c.trasversal <= 1 + trasversalExt;
        if (inside) {
            const std::shared_ptr<TrackBranch> own = m->TrackBranch();
            const bool onBranch = !trackBranch || own.get() == trackBranch;
            // A mark whose branch is gone counts as being on none, so the mask does not hide it. A
            // branch with mask 4 is hidden by branchMask 3, as 4 & 3 is 0.
            const bool shown = !own || (own->mask & branchMask) != 0;
            if (onBranch && shown) {
                // The coordinates carry no height, so the hit lies on the mark's surface, not at
                // worldPos.
                const TokenPoint p = m->TokenToWorld(c.longitudinal, c.trasversal);
                hits.push_back(TokenHit{m, p.position, p.tangent, c.longitudinal, c.trasversal});
                if (exitAtFirstHit) return;
            }
        }
        // Links are followed from marks that missed or were filtered out as well, or the walk
        // would stop short of hits behind them.
        for (const auto* links : {&m->nextLinks, &m->prevLinks}) {
            for (const engine::Ref<Mark>& ref : *links) {
                Mark* n = ref.get();
                if (n && Visit(n->UniqueId())) run_->queue.push_back(n);
            }
        }
    }
}

std::vector<TokenHit> MarkManager::GetTokens(const Vector3G& worldPos, Mark* startToken,
                                             const TrackBranch* trackBranch, bool exitAtFirstHit,
                                             int branchMask) {
    std::vector<TokenHit> hits;
    GetTokens(worldPos, startToken, trackBranch, exitAtFirstHit, branchMask, hits);
    return hits;
}

std::optional<TokenHit> MarkManager::GetToken(const Vector3G& worldPos, Mark* startToken,
                                              const TrackBranch* trackBranch) {
    // The hit is returned by value, so the next query may overwrite the scratch.
    GetTokens(worldPos, startToken, trackBranch, true, -1, run_->hitScratch);
    if (run_->hitScratch.empty()) return std::nullopt;
    return run_->hitScratch.front();
}

}  // namespace game
