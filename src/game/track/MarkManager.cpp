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

MarkManager::MarkManager(const MarkManager& other)
    : Singleton<MarkManager>(other),
      longitudinalExt(other.longitudinalExt),
      trasversalExt(other.trasversalExt) {}

void MarkManager::awake() {
    std::vector<Mark*> all;
    engine().findObjectsOfType(all, true);
    tokens.assign(all.begin(), all.end());
}

Mark* MarkManager::FindStartMark(const Vector3G& worldPos, Mark* startToken,
                                 const TrackBranch* trackBranch) {
    if (startToken) return startToken;
    if (trackBranch) return trackBranch->Item(0);
    LevelRoot* root = LevelRoot::Existing();
    if (!root) return nullptr;
    found_.clear();
    root->Query(BoundsG(worldPos, Vector3G::zero), kTokensCategory, -1, found_);
    // Off every mark's box: any mark will do, the walk reaches the rest.
    if (found_.empty() && root->RootCell()) {
        root->Query(root->RootCell()->Bounds(), kTokensCategory, -1, found_);
    }
    for (LevelObject* o : found_) {
        if (Mark* m = o->gameObject().getComponent<Mark>()) return m;
    }
    return nullptr;
}

bool MarkManager::Visit(int uniqueId) {
    auto it = std::lower_bound(visited_.begin(), visited_.end(), uniqueId);
    if (it != visited_.end() && *it == uniqueId) return false;
    visited_.insert(it, uniqueId);
    return true;
}

void MarkManager::GetTokens(const Vector3G& worldPos, Mark* startToken,
                            const TrackBranch* trackBranch, bool exitAtFirstHit, int branchMask,
                            std::vector<TokenHit>& hits) {
    hits.clear();
    Mark* start = FindStartMark(worldPos, startToken, trackBranch);
    if (!start) return;
    queue_.clear();
    visited_.clear();
    queue_.push_back(start);
    visited_.push_back(start->UniqueId());
    for (size_t head = 0; head < queue_.size(); ++head) {
        Mark* m = queue_[head];
        const TokenCoords c = m->WorldToToken(worldPos);
        const bool inside = c.longitudinal >= -longitudinalExt &&
                            c.longitudinal <= 1 + longitudinalExt &&
                            c.trasversal >= -1 - trasversalExt && c.trasversal <= 1 + trasversalExt;
        if (inside) {
            const std::shared_ptr<TrackBranch> own = m->TrackBranch();
            const bool onBranch = !trackBranch || own.get() == trackBranch;
            const bool shown = !own || (own->mask & branchMask) != 0;
            if (onBranch && shown) {
                const TokenPoint p = m->TokenToWorld(c.longitudinal, c.trasversal);
                hits.push_back(TokenHit{m, p.position, p.tangent, c.longitudinal, c.trasversal});
                if (exitAtFirstHit) return;
            }
        }
        for (const auto* links : {&m->nextLinks, &m->prevLinks}) {
            for (const engine::Ref<Mark>& ref : *links) {
                Mark* n = ref.get();
                if (n && Visit(n->UniqueId())) queue_.push_back(n);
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
    GetTokens(worldPos, startToken, trackBranch, true, -1, hitScratch_);
    if (hitScratch_.empty()) return std::nullopt;
    return hitScratch_.front();
}

}  // namespace game
