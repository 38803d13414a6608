// One piece of road surface with its own frame (x right, y up, z forward): a straight or a
// circular arc. Cars find where they are on the road through marks: a token coordinate is
// (longitudinal 0 at the start .. 1 at the end, trasversal -1 left edge .. +1 right edge).
#pragma once

#include <memory>
#include <vector>

#include "engine/events/EventTable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "math/BoundsG.h"
#include "math/Matrix4x4G.h"
#include "math/Vector3G.h"

namespace engine {
class Mesh;
}

namespace game {

class TrackBranch;

enum class MarkType : int { Rect = 0, Curve = 1 };

// A point on a mark and the road direction there.
struct TokenPoint {
    Tessel::Vector3G position;
    Tessel::Vector3G tangent;
};

struct TokenCoords {
    float longitudinal = 0;
    float trasversal = 0;
};

// Who a mark is and where it sits on a branch. A copy is a new mark: new id, and on no branch
// until it is added to one.
struct MarkIdentity {
    // Every mark made in the process, copies included, draws its id from here.
    static inline int uniqueIdCounter = 0;

    int uniqueId = uniqueIdCounter++;
    std::weak_ptr<game::TrackBranch> trackBranch;
    int trackBranchIndex = -1;
};

class Mark : public engine::Component, public engine::ResetOnCopyBase<MarkIdentity> {
  public:
    Tessel::Matrix4x4G matWorld;
    Tessel::Matrix4x4G matInvWorld;
    MarkType type = MarkType::Rect;
    float lengthOrRadius = 10;  // Rect: length along z; Curve: radius of the centre line
    float width = 10;           // full road width
    float arcAngle = 90;        // Curve only, degrees
    float curveDir = 1;         // +1 turns towards -x, -1 towards +x
    std::vector<engine::Ref<Mark>> prevLinks;
    std::vector<engine::Ref<Mark>> nextLinks;  // more than one: a fork

    static void registerEvents(engine::EventTable& t);

    void awake() override;
    void OnInit();
    void OnMove();

    int UniqueId() const { return uniqueId; }
    float Length() const;
    // Curves keep their radius and change their arc.
    void SetLength(float value);
    // World centre of the arc (for a Rect, the point the same construction gives).
    Tessel::Vector3G Center() const;
    bool IsTrackToken() const { return trackBranchIndex != -1; }
    // Null when the mark is on no branch or its branch is gone.
    std::shared_ptr<game::TrackBranch> TrackBranch() const { return trackBranch.lock(); }
    int TrackBranchIndex() const { return trackBranchIndex; }

    TokenPoint TokenToWorld(float longitudinal, float trasversal) const;
    // In the mark's own frame, without its placement.
    TokenPoint TokenToLocal(float longitudinal, float trasversal) const;
    TokenCoords WorldToToken(const Tessel::Vector3G& worldPos) const;

    void LinkToTrack(std::weak_ptr<game::TrackBranch> branch, int index);
    // Re-reads the placement into matWorld / matInvWorld.
    void UpdateMatrices();
    // Ground-plane box of the road band (y is 0), from the current placement.
    Tessel::BoundsG ComputeBounds();

    // World-space road strip; fills a new mesh when none is given, else appends to or replaces
    // the given one.
    std::shared_ptr<engine::Mesh> CreateMesh(int numSegments, std::shared_ptr<engine::Mesh> mesh,
                                             bool append);
    // Strip between two trasversal values in the mark's frame, for meshes that move with it.
    std::shared_ptr<engine::Mesh> CreateLocalMesh(int numSegments, float trasversalFrom = -1,
                                                  float trasversalTo = 1) const;
};

}  // namespace game
