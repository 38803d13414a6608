// Finds the marks under a world point: a breadth-first walk over the mark graph from a start
// mark (given, the first of a branch, or the one the level registry files at the point), so
// the marks nearest to the start in the graph are tried first.
#pragma once

#include <optional>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "game/base/Singleton.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"
#include "math/Vector3G.h"

namespace game {

class LevelObject;

class MarkManager : public Singleton<MarkManager> {
  public:
    static constexpr const char* kTokensCategory = "tokens";

    // How far past a mark's ends and edges a point still counts as on it.
    float longitudinalExt = Tessel::MathG::Epsilon;
    float trasversalExt = Tessel::MathG::Epsilon;

    void awake() override;

    // Every mark in the scene when the manager was made, inactive ones included.
    const std::vector<engine::Ref<Mark>>& Tokens() const { return run_->tokens; }

    // Fills hits (cleared first). A branch given keeps only its own marks; branchMask hides the
    // marks of branches sharing no bit with it (marks on no branch are never hidden).
    void GetTokens(const Tessel::Vector3G& worldPos, Mark* startToken,
                   const TrackBranch* trackBranch, bool exitAtFirstHit, int branchMask,
                   std::vector<TokenHit>& hits);
    std::vector<TokenHit> GetTokens(const Tessel::Vector3G& worldPos, Mark* startToken,
                                    const TrackBranch* trackBranch, bool exitAtFirstHit,
                                    int branchMask);
    std::vector<TokenHit> GetTokens(const Tessel::Vector3G& worldPos) {
        return GetTokens(worldPos, nullptr, nullptr, false, -1);
    }
    std::vector<TokenHit> GetTokens(const Tessel::Vector3G& worldPos, Mark* startToken) {
        return GetTokens(worldPos, startToken, nullptr, false, -1);
    }

    // The first hit, or nothing.
    std::optional<TokenHit> GetToken(const Tessel::Vector3G& worldPos, Mark* startToken,
                                     const TrackBranch* trackBranch);
    std::optional<TokenHit> GetToken(const Tessel::Vector3G& worldPos) {
        return GetToken(worldPos, nullptr, nullptr);
    }
    std::optional<TokenHit> GetToken(const Tessel::Vector3G& worldPos, Mark* startToken) {
        return GetToken(worldPos, startToken, nullptr);
    }

  private:
    Mark* FindStartMark(const Tessel::Vector3G& worldPos, Mark* startToken,
                        const TrackBranch* trackBranch);
    bool Visit(int uniqueId);

    // A copy lists the marks of its own scene when it is created.
    struct Runtime {
        std::vector<engine::Ref<Mark>> tokens;
        // Reused between queries so that looking a car up every frame does not allocate.
        std::vector<Mark*> queue;
        std::vector<int> visited;  // sorted
        std::vector<LevelObject*> found;
        std::vector<TokenHit> hitScratch;
    };
    engine::ResetOnCopy<Runtime> run_;
};

}  // namespace game
