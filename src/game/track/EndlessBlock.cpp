/*
 * Lengthens the road's branches by a block's marks, keeps the track position of each exit, and
 * answers difficulty questions from the layers. AddToBranch is the entry: FillBranch walks the
 * marks, opening a branch per link at a fork, and the lengths it leaves behind give the end
 * positions. Those positions describe the latest AddToBranch call, so read them after it.
 */
#include "game/track/EndlessBlock.h"

#include <algorithm>

#include "game/base/GameEvents.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"

namespace game {

bool EndlessBlock::Layer::isRelax() const {
    return name.find("Relax") != std::string::npos;
}

void EndlessBlock::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnMove, &EndlessBlock::OnMove);
}

void EndlessBlock::awake() {
    sizeEndPositions();
}

void EndlessBlock::OnMove() {
    toDelete = false;
}

void EndlessBlock::sizeEndPositions() {
    const size_t exits = static_cast<size_t>(std::max(0, ExitCount()));
    // Resized just when the exit count differs, so positions already computed survive a call that
    // changes nothing.
    if (endTrackPositions.size() != exits) endTrackPositions.assign(exits, 0.0f);
}

void EndlessBlock::FillBranch(Mark* startToken, const std::shared_ptr<TrackBranch>& branch,
                              std::vector<std::shared_ptr<TrackBranch>>& newBranches) {
    // A block's marks form a chain (or a tree at a fork); the step cap keeps a badly authored
    // loop from hanging the game.
    constexpr int kMaxMarks = 4096;
    Mark* t = startToken;
    for (int steps = 0; t && steps < kMaxMarks; ++steps) {
        branch->AddToken(*t);
        if (t->nextLinks.empty()) return;  // the road ends inside this block
        if (t->nextLinks.size() == 1) {
            t = t->nextLinks[0].get();
            continue;
        }
        for (const engine::Ref<Mark>& next : t->nextLinks) {
            auto created = std::make_shared<TrackBranch>();
            // A new branch starts where this one ends: start 100 and length 40 put it at 140. It
            // is listed before its own marks are walked, so a further fork adds its branches after
            // it.
            created->startLength = branch->startLength + branch->length;
            newBranches.push_back(created);
            FillBranch(next.get(), created, newBranches);
        }
        return;
    }
}

void EndlessBlock::AddToBranch(const std::shared_ptr<TrackBranch>& startBranch,
                               std::vector<std::shared_ptr<TrackBranch>>& newBranches) {
    newBranches.clear();
    sizeEndPositions();
    FillBranch(firstToken.get(), startBranch, newBranches);
    const float end = startBranch->startLength + startBranch->length;
    if (!newBranches.empty()) {
        for (size_t j = 0; j < endTrackPositions.size(); ++j) {
            // With the fork at 140, new branches 30 and 50 long end at 170 and 190; an exit
            // without a branch gets the fork's position.
            endTrackPositions[j] = j < newBranches.size() ? end + newBranches[j]->length : end;
        }
    } else if (!endTrackPositions.empty()) {
        endTrackPositions[0] = end;
    }
}

float EndlessBlock::GetEndTrackPosition(int nextLinkIndex) const {
    // An unknown exit answers 0, the same as an exit not yet measured.
    if (nextLinkIndex < 0 || nextLinkIndex >= static_cast<int>(endTrackPositions.size())) return 0;
    return endTrackPositions[nextLinkIndex];
}

float EndlessBlock::GetMaxEndTrackPosition() const {
    float m = 0;
    for (float p : endTrackPositions)
        m = std::max(m, p);
    return m;
}

bool EndlessBlock::IsDifficultyInRange(int index, int difficulty) const {
    if (index < 0 || index >= static_cast<int>(layers.size())) return false;
    return layers[index].diffMin <= difficulty && difficulty <= layers[index].diffMax;
}

// Relax layers don't count, so a block that has nothing else is out of range at any difficulty.
bool EndlessBlock::IsDifficultyInRange(int difficulty) const {
    for (size_t i = 0; i < layers.size(); ++i) {
        if (!layers[i].isRelax() && IsDifficultyInRange(static_cast<int>(i), difficulty))
            return true;
    }
    return false;
}

// Relax layers count here. Minimums of 20 and 5 give 5; starting at 100 caps the answer there.
int EndlessBlock::GetDifficultyMin() const {
    if (layers.empty()) return 0;
    int m = 100;
    for (const Layer& l : layers)
        m = std::min(m, l.diffMin);
    return std::min(m, 100);
}

int EndlessBlock::GetDifficultyMax() const {
    if (layers.empty()) return 100;
    int m = 0;
    for (const Layer& l : layers)
        m = std::max(m, l.diffMax);
    return std::max(m, 0);
}

}  // namespace game
