// A run of marks driven one after the other, measured along the road. Its marks sit at
// track positions startLength .. startLength + length * lenScale; a scaled branch (one side of
// a fork) is stretched to span as much track as its longest sibling.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/track/Mark.h"
#include "math/Vector3G.h"

namespace game {

struct BranchToken {
    engine::Ref<Mark> token;
    float startLength = 0;  // the branch's length just before the mark was added
};

// Where an evaluation landed: null mark when the branch is empty or the mark is gone.
struct TrackSample {
    Tessel::Vector3G position;
    Tessel::Vector3G tangent;
    Mark* mark = nullptr;
};

// A mark found under a query point, with the point's token coordinates on it.
struct TokenHit {
    engine::Ref<Mark> token;
    Tessel::Vector3G position;
    Tessel::Vector3G tangent;
    float longitudinal = 0;
    float trasversal = 0;
};

// Held through std::shared_ptr; marks keep a weak reference to the branch they were added to.
class TrackBranch : public std::enable_shared_from_this<TrackBranch> {
  public:
    float startLength = 0;
    int mask = -1;
    float lenScale = 1;
    float invLenScale = 1;
    float length = 0;  // sum of the marks' lengths, unscaled
    std::vector<BranchToken> branchTokens;

    TrackBranch();

    float Length() const { return length; }
    float LengthScale() const { return lenScale; }
    void SetLengthScale(float value);
    int Count() const { return static_cast<int>(branchTokens.size()); }
    Mark* Item(int index) const;

    void AddToken(Mark& mark);
    // Forgets the marks; they keep their own link fields.
    void Clear();

    // offset is a track position; past either end it clamps to the first / last mark.
    TrackSample EvaluateAt(float offset, float trasversal) const;
    float GetTrackPosition(const Mark& mark, float longitudinal) const;

    int CompareTo(const TrackBranch& other) const;
    friend bool operator<(const TrackBranch& a, const TrackBranch& b) {
        return a.startLength < b.startLength;
    }
};

}  // namespace game
