/*
 * Keeps marks in driving order with the unscaled length before each, and converts between track
 * positions and points on a mark. Adding a mark extends the length; evaluation removes the
 * branch's start and scale, then searches the entries by their start.
 */
#include "game/track/TrackBranch.h"

#include <algorithm>

#include "math/MathG.h"

namespace game {

namespace {
// Endless runs keep appending marks; start with room for a good stretch of road.
constexpr size_t kInitialCapacity = 64;
}  // namespace

TrackBranch::TrackBranch() {
    branchTokens.reserve(kInitialCapacity);
}

void TrackBranch::SetLengthScale(float value) {
    // The two factors are stored as a pair and must change together; value must not be zero.
    lenScale = value;
    invLenScale = 1.0f / value;
}

Mark* TrackBranch::Item(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return branchTokens[static_cast<size_t>(index)].token.get();
}

void TrackBranch::AddToken(Mark& mark) {
    // Index and start are the count and length before this mark, so the length grows last. Marks
    // of 10 and 20 get starts 0 and 10, and the branch ends at 30.
    mark.LinkToTrack(weak_from_this(), Count());
    branchTokens.push_back(BranchToken{engine::Ref<Mark>(mark), length});
    length += mark.Length();
}

void TrackBranch::Clear() {
    length = 0;
    branchTokens.clear();
}

TrackSample TrackBranch::EvaluateAt(float offset, float trasversal) const {
    if (branchTokens.empty()) return {};
    const float local = (offset - startLength) * invLenScale;
    // The entry before the first one starting at or after local: a joint belongs to the end
    // of the earlier mark.
    auto it = std::lower_bound(branchTokens.begin(), branchTokens.end(), local,
                               [](const BranchToken& t, float v) { return t.startLength < v; });
    // With entries at 0, 10 and 30, local 10 finds index 1 and steps back to 0. Below the start
    // the result of -1 is clamped to 0.
    const int k = std::clamp(static_cast<int>(it - branchTokens.begin()) - 1, 0, Count() - 1);
    const BranchToken& entry = branchTokens[static_cast<size_t>(k)];
    Mark* m = entry.token.get();
    if (!m) return {};
    const float len = m->Length();
    const float l = len > 0 ? Tessel::MathG::clamp01((local - entry.startLength) / len) : 0.0f;
    const TokenPoint p = m->TokenToWorld(l, trasversal);
    return {p.position, p.tangent, m};
}

float TrackBranch::GetTrackPosition(const Mark& mark, float longitudinal) const {
    const int i = mark.trackBranchIndex;
    const float entryStart =
        i >= 0 && i < Count() ? branchTokens[static_cast<size_t>(i)].startLength : 0.0f;
    // The inverse of EvaluateAt: the scale is put back on before the branch start is added.
    return startLength + lenScale * (entryStart + mark.Length() * longitudinal);
}

int TrackBranch::CompareTo(const TrackBranch& other) const {
    if (startLength < other.startLength) return -1;
    if (other.startLength < startLength) return 1;
    return 0;
}

}  // namespace game
