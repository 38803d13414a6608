/*
 * Works out where the runner is on the road from its world position. StartRunning binds it to a
 * branch; from then on lateUpdate measures the position against the current mark, steps forward
 * over marks, blocks and forks, and stores the result in fields the track reads: trackPos drives
 * the placing and releasing of blocks, while activeBranch and activeBlock keep a branch from being
 * cleared. EndRunning and ForgetRoad drop the road pointers, after which lateUpdate returns at
 * once. The search steps forward only, so a runner that backs up stays on its last mark.
 */
#include "game/track/EndlessPlayer.h"

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/track/BlocksBranch.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"

namespace game {

using engine::Delivery;

void EndlessPlayer::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnTutorialEnd, &EndlessPlayer::OnTutorialEnd);
    t.on(GameEvents::OnDie, &EndlessPlayer::OnDie);
}

int EndlessPlayer::GetDifficultyValue() const {
    // Halves go to the even neighbour, so 10 units (0.5) are still difficulty 0.
    const double steps = std::nearbyint(static_cast<double>(sessionMeters) * 0.05);
    // With the default rounding mode 30 units (1.5) give 2, 50 units (2.5) also give 2, and
    // everything from 2000 units on gives 100.
    return static_cast<int>(std::min(100.0, steps));
}

// Accepts every exit, so lateUpdate takes the lowest-numbered one that has a branch. An override
// steers the runner by refusing exits.
bool EndlessPlayer::SelectBranch(EndlessBlock&, int) const {
    return true;
}

void EndlessPlayer::StartRunning(BlocksBranch* firstBranch) {
    if (!firstBranch) return;
    activeBranch = firstBranch;
    prevBlock = nullptr;
    activeBlock = firstBranch->head;
    // blockWorld is a copy of the matrix, so it keeps its value after the block moves or returns
    // to the pool.
    if (activeBlock && activeBlock->block) {
        blockWorld = activeBlock->block->transform().localToWorldMatrix();
    }
    gameObject().setActive(true);
    engine::send(&gameObject(), GameEvents::OnStartRunning, Delivery::Silent);
    engine::send(&gameObject(), GameEvents::OnBlockChanged, Delivery::Silent);
    if (firstBranch->trackBranch) {
        // Fills the token fields at once, so they describe the new road before the first
        // lateUpdate.
        if (Mark* first = firstBranch->trackBranch->Item(0)) {
            const TokenCoords c = first->WorldToToken(transform().position());
            tokenLongitudinal = c.longitudinal;
            tokenTrasversal = c.trasversal;
            const TokenPoint p = first->TokenToWorld(c.longitudinal, c.trasversal);
            tokenPos = p.position;
            tokenTan = p.tangent;
        }
    }
    engine::GameObject* camera = engine().findWithTag("MainCamera");
    engine::send(camera, GameEvents::OnStartRunning, Delivery::Silent);
    engine::send(camera, GameEvents::OnBlockChanged, Delivery::Silent);
    died = false;
    sessionMeters = 0;
}

void EndlessPlayer::EndRunning() {
    engine::send(&gameObject(), GameEvents::OnEndRunning, Delivery::Silent);
    engine::send(engine().findWithTag("MainCamera"), GameEvents::OnEndRunning, Delivery::Silent);
    // Zeroing both trackPos and startTrackPos makes Meters() answer 0 until the next run, and
    // clearing activeBranch makes IsRunning() false.
    startTrackPos = 0;
    sessionMeters = 0;
    tokenLongitudinal = 0;
    tokenTrasversal = 0;
    lastTokenIndex = 0;
    trackPos = 0;
    prevBlock = nullptr;
    activeBlock = nullptr;
    activeBranch = nullptr;
    gameObject().setActive(false);
}

// Sends no events and leaves the object active and its distances untouched; clearing activeBranch
// is enough to stop lateUpdate.
void EndlessPlayer::ForgetRoad() {
    activeBranch = nullptr;
    activeBlock = nullptr;
    prevBlock = nullptr;
}

void EndlessPlayer::lateUpdate() {
    if (!activeBranch || !activeBranch->trackBranch) return;
    const Tessel::Vector3G p = transform().position();
    TrackBranch* branch = activeBranch->trackBranch.get();
    if (lastTokenIndex >= branch->Count()) lastTokenIndex = branch->Count() - 1;
    if (lastTokenIndex < 0) return;
    Mark* token = branch->Item(lastTokenIndex);
    if (!token) return;
    TokenCoords c = token->WorldToToken(p);
    bool branchChanged = false;
    // A longitudinal value above 1 lies beyond the far end of the mark. Looping, rather than
    // stepping once, lets a fast runner cross several marks in one frame; exactly 1 still belongs
    // to the current mark.
    while (c.longitudinal > 1) {
        const int next = lastTokenIndex + 1;
        if (next < branch->Count()) {
            Mark* candidate = branch->Item(next);
            if (!candidate) break;
            lastTokenIndex = next;
            token = candidate;
            // After a fork the runner is before the first block of its new branch.
            BlockNode* following = activeBlock ? activeBlock->next : activeBranch->head;
            // The active block changes only when the mark just entered is the first one of the
            // following block; the other marks of a block leave activeBlock alone.
            if (following && following->component &&
                following->component->firstToken.get() == token) {
                activeBlock = following;
                if (following->block)
                    blockWorld = following->block->transform().localToWorldMatrix();
                engine::send(&gameObject(), GameEvents::OnBlockChanged, Delivery::Silent);
            }
        } else {
            // Past the end of the branch: take the first exit that has a branch of its own.
            BlocksBranch* chosen = nullptr;
            EndlessBlock* block = activeBlock ? activeBlock->component : nullptr;
            if (block) {
                for (int j = 0; j < block->ExitCount(); ++j) {
                    // links[0] is the entry of a block, so exit j is found at links[j + 1].
                    EndlessBlockLink* link = block->links[j + 1].get();
                    if (!link || !link->branch || !SelectBranch(*block, j)) continue;
                    chosen = link->branch;
                    Mark* first = chosen->trackBranch ? chosen->trackBranch->Item(0) : nullptr;
                    engine::Log::info("Choosed link #", j, ", Token ",
                                      first ? first->gameObject().name() : std::string("?"));
                    break;
                }
            }
            // With nowhere to go the runner stays on the last mark of its branch.
            if (!chosen || !chosen->trackBranch || chosen->trackBranch->Count() == 0) break;
            activeBranch = chosen;
            branch = chosen->trackBranch.get();
            lastTokenIndex = 0;
            // The fork block stays behind in the old branch, which will be released.
            activeBlock = nullptr;
            // Only remembered here, so that OnBranchChanged goes out once after the loop even if
            // several forks were crossed in the frame.
            branchChanged = true;
            token = branch->Item(0);
            if (!token) break;
        }
        // The same world position is measured again against the new mark, which is what moves the
        // loop towards its end.
        c = token->WorldToToken(p);
    }
    if (branchChanged) engine::send(&gameObject(), GameEvents::OnBranchChanged, Delivery::Silent);
    lastToken = token;
    tokenLongitudinal = c.longitudinal;
    tokenTrasversal = c.trasversal;
    const TokenPoint at = token->TokenToWorld(c.longitudinal, c.trasversal);
    tokenPos = at.position;
    tokenTan = at.tangent;
    trackPos = branch->GetTrackPosition(*token, c.longitudinal);
    // After death trackPos keeps following the car but the session distance stays frozen. With
    // startTrackPos 120 and trackPos 620 a living runner has 500.
    if (!died) sessionMeters = trackPos - startTrackPos;
}

}  // namespace game
