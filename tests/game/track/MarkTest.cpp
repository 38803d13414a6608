/*
 * Tests marks, straight or curved pieces of a track, with the branches that chain them and the
 * manager that finds the mark under a point. A mark maps world points to a longitudinal value, 0
 * at its start and 1 at its end, and a trasversal one, -1 at the left edge and 1 at the right. A
 * branch turns a track offset into a mark and a point, while the manager walks the links from a
 * starting mark. By default a mark starts at the origin heading +z, with +x to its right.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/events/Events.h"
#include "engine/render/Mesh.h"
#include "game/base/GameEvents.h"
#include "game/track/LevelObject.h"
#include "game/track/LevelRoot.h"
#include "game/track/Mark.h"
#include "game/track/MarkManager.h"
#include "game/track/TrackBranch.h"
#include "math/MathTestUtils.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using game::Mark;
using game::MarkManager;
using game::MarkType;
using game::TokenHit;
using game::TrackBranch;
using mathtest::Near;
using Tessel::BoundsG;
using Tessel::QuaternionG;
using Tessel::Vector3G;
using testing_support::EngineTest;

namespace {

// lengthOrRadius is the length of a Rect but the radius of the centre line of a Curve. width is
// the full width, so an edge lies at half of it. arcAngle is in degrees, and curveDir is 1 for a
// left turn and -1 for a right one.
struct MarkShape {
    MarkType type;
    float lengthOrRadius;
    float width;
    float arcAngle = 0;
    float curveDir = 1;
};

const MarkShape kRect{MarkType::Rect, 10, 8};
// A quarter circle to the left: its centre is (-50, 0, 0), and the road band covers radii 46 to
// 54.
const MarkShape kLeftCurve{MarkType::Curve, 50, 8, 90, 1};
const MarkShape kRightCurve{MarkType::Curve, 50, 8, 90, -1};

std::string describe(const MarkShape& s) {
    if (s.type == MarkType::Rect)
        return "Rect" + std::to_string(static_cast<int>(s.lengthOrRadius));
    return "Curve" + std::to_string(static_cast<int>(s.arcAngle)) +
           (s.curveDir > 0 ? "Left" : "Right");
}

// Writes straight to the public fields after the mark was created, with no call to tell it, so the
// queries must read the shape when they run.
void shape(Mark& m, const MarkShape& s) {
    m.type = s.type;
    m.lengthOrRadius = s.lengthOrRadius;
    m.width = s.width;
    m.arcAngle = s.arcAngle;
    m.curveDir = s.curveDir;
}

class MarkTest : public EngineTest {
  protected:
    // The placement is set before the mark is added, so the mark's creation reads it.
    Mark& makeMark(const std::string& name, const MarkShape& s, Vector3G pos = {}, float yaw = 0,
                   GameObject* parent = nullptr) {
        GameObject& o = make(name, parent);
        o.transform().setPositionAndRotation(pos, QuaternionG::angleAxis(yaw, Vector3G::up));
        Mark& m = o.addComponent<Mark>();
        shape(m, s);
        return m;
    }

    // Sets both ends of the link, because the manager's walk follows nextLinks and prevLinks
    // alike; with one end missing, the pair could be crossed in one direction only.
    static void link(Mark& from, Mark& to) {
        from.nextLinks.push_back(&to);
        to.prevLinks.push_back(&from);
    }
};

// ---------------------------------------------------------------------------------------------
// Token to world and back

struct TokenCase {
    std::string name;
    MarkShape shape;
    float longitudinal;
    float trasversal;
    Vector3G position;
    Vector3G tangent;
};

class MarkTokenToWorld : public MarkTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(MarkTokenToWorld, GivesThePointAndRoadDirection) {
    const TokenCase& c = GetParam();
    Mark& m = makeMark("m", c.shape);
    const game::TokenPoint p = m.TokenToWorld(c.longitudinal, c.trasversal);
    EXPECT_TRUE(Near(p.position, c.position, 1e-3f));
    EXPECT_TRUE(Near(p.tangent, c.tangent, 1e-5f));
}

const float kHalf = std::sqrt(0.5f);
// Trasversal 1 is the right edge, so it is the outer edge of a left curve and the inner one of a
// right curve. At the end of the left curve it lies at radius 54, giving z 54; at the end of the
// right one at radius 46, giving z 46. Halfway round the left curve the centre line is at x = -50
// + 50 * 0.7071, about -14.64, and z about 35.36.
INSTANTIATE_TEST_SUITE_P(
    Marks, MarkTokenToWorld,
    ::testing::Values(
        TokenCase{"RectRightEdgeHalfway", kRect, 0.5f, 1, {4, 0, 5}, {0, 0, 1}},
        TokenCase{"RectLeftEdgeStart", kRect, 0, -1, {-4, 0, 0}, {0, 0, 1}},
        TokenCase{"RectCentreEnd", kRect, 1, 0, {0, 0, 10}, {0, 0, 1}},
        TokenCase{"LeftCurveStartIsTheOrigin", kLeftCurve, 0, 0, {0, 0, 0}, {0, 0, 1}},
        TokenCase{"LeftCurveEnd", kLeftCurve, 1, 0, {-50, 0, 50}, {-1, 0, 0}},
        TokenCase{"LeftCurveHalfway",
                  kLeftCurve,
                  0.5f,
                  0,
                  {-50 + 50 * kHalf, 0, 50 * kHalf},
                  {-kHalf, 0, kHalf}},
        TokenCase{"LeftCurveOuterEdgeAtTheEnd", kLeftCurve, 1, 1, {-50, 0, 54}, {-1, 0, 0}},
        TokenCase{"LeftCurveInnerEdgeAtTheStart", kLeftCurve, 0, -1, {-4, 0, 0}, {0, 0, 1}},
        TokenCase{"RightCurveEndMirrors", kRightCurve, 1, 0, {50, 0, 50}, {1, 0, 0}},
        TokenCase{"RightCurveInnerEdgeAtTheEnd", kRightCurve, 1, 1, {50, 0, 46}, {1, 0, 0}}),
    [](const auto& info) { return info.param.name; });

struct CoordsCase {
    std::string name;
    MarkShape shape;
    Vector3G point;
    float longitudinal;
    float trasversal;
};

class MarkWorldToToken : public MarkTest, public ::testing::WithParamInterface<CoordsCase> {};

TEST_P(MarkWorldToToken, GivesTheTokenCoordinates) {
    const CoordsCase& c = GetParam();
    Mark& m = makeMark("m", c.shape);
    const game::TokenCoords t = m.WorldToToken(c.point);
    EXPECT_NEAR(t.longitudinal, c.longitudinal, 1e-4f);
    EXPECT_NEAR(t.trasversal, c.trasversal, 1e-4f);
}

// The results are not clamped to the mark: z 15 on a road of length 10 gives 1.5, and x 2 over a
// half width of 4 gives 0.5. The right curve's left edge is the outer one, so halfway round it
// lies at radius 54 from the centre (50, 0, 0), near (11.8, 0, 38.2).
INSTANTIATE_TEST_SUITE_P(
    Marks, MarkWorldToToken,
    ::testing::Values(
        CoordsCase{"RectFarLeftCorner", kRect, {-4, 0, 10}, 1, -1},
        CoordsCase{"RectBeyondTheEnd", kRect, {2, 0, 15}, 1.5f, 0.5f},
        CoordsCase{"LeftCurveEnd", kLeftCurve, {-50, 0, 50}, 1, 0},
        CoordsCase{
            "LeftCurveOuterEdgeHalfway", kLeftCurve, {-50 + 54 * kHalf, 0, 54 * kHalf}, 0.5f, 1},
        CoordsCase{"RightCurveEnd", kRightCurve, {50, 0, 50}, 1, 0},
        CoordsCase{
            "RightCurveLeftEdgeHalfway", kRightCurve, {50 - 54 * kHalf, 0, 54 * kHalf}, 0.5f, -1},
        // Height does not matter on a curve.
        CoordsCase{"LeftCurveAboveTheRoad", kLeftCurve, {-50, 7, 50}, 1, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(MarkTest, APointJustBehindACurveStartHasASmallNegativeLongitudinal) {
    for (const MarkShape& s : {kLeftCurve, kRightCurve}) {
        SCOPED_TRACE(describe(s));
        Mark& m = makeMark("m", s);
        // One degree back along the centre circle.
        const float a = 1 * Tessel::MathG::ToRadians;
        // The curve's centre is 50 to the side, so stepping back by angle a moves the point 50 *
        // (1 - cos a) towards the centre and 50 * sin a behind the start.
        const Vector3G behind{-s.curveDir * 50 * (1 - std::cos(a)), 0, -50 * std::sin(a)};
        const game::TokenCoords t = m.WorldToToken(behind);
        // The angle has to come out as -1 degree and not 359: -1 / 90 is about -0.011, whereas a
        // wrapped angle would give almost 4 and put the point far past the end.
        EXPECT_NEAR(t.longitudinal, -1.0f / 90.0f, 1e-4f);
        EXPECT_NEAR(t.trasversal, 0, 1e-4f);
    }
}

TEST_F(MarkTest, TokenAndWorldRoundTripOnAMovedAndTurnedMark) {
    const Vector3G pos{100, 0, -20};
    for (const MarkShape& s : {kRect, kLeftCurve, kRightCurve}) {
        SCOPED_TRACE(describe(s));
        Mark& m = makeMark("m", s, pos, 90);
        for (float l : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
            for (float t : {-1.0f, -0.3f, 0.0f, 0.6f, 1.0f}) {
                // Going there and back must give the same pair, edges included; the turn of 90
                // degrees catches a conversion that mixes up local and world axes.
                const game::TokenCoords back = m.WorldToToken(m.TokenToWorld(l, t).position);
                EXPECT_NEAR(back.longitudinal, l, 1e-4f) << "at " << l << ", " << t;
                EXPECT_NEAR(back.trasversal, t, 1e-4f) << "at " << l << ", " << t;
            }
        }
        // Turned 90 degrees, the mark starts heading along +x.
        EXPECT_TRUE(Near(m.TokenToWorld(0, 0).position, pos, 1e-4f));
        EXPECT_TRUE(Near(m.TokenToWorld(0, 0).tangent, {1, 0, 0}, 1e-5f));
    }
    Mark& rect = makeMark("rect", kRect, pos, 90);
    EXPECT_TRUE(Near(rect.TokenToWorld(1, 1).position, {110, 0, -24}, 1e-4f));
    Mark& left = makeMark("left", kLeftCurve, pos, 90);
    // Heading +x the road's left is +z, where a left turn's centre lies.
    EXPECT_TRUE(Near(left.Center(), {100, 0, 30}, 1e-4f));
    // From a start at (100, 0, -20), a quarter turn ends 50 further along x and 50 further along
    // z, now heading +z.
    EXPECT_TRUE(Near(left.TokenToWorld(1, 0).position, {150, 0, 30}, 1e-3f));
    EXPECT_TRUE(Near(left.TokenToWorld(1, 0).tangent, {0, 0, 1}, 1e-5f));
}

// ---------------------------------------------------------------------------------------------
// Length, bounds, placement

TEST_F(MarkTest, LengthAndSetLength) {
    Mark& rect = makeMark("rect", kRect);
    EXPECT_FLOAT_EQ(rect.Length(), 10);
    rect.SetLength(25);
    EXPECT_FLOAT_EQ(rect.lengthOrRadius, 25);
    EXPECT_FLOAT_EQ(rect.Length(), 25);

    Mark& curve = makeMark("curve", kLeftCurve);
    EXPECT_NEAR(curve.Length(), 78.5398f, 1e-3f);
    // A curve keeps its radius and changes its angle instead: 100 / 50 is 2 radians, about 114.59
    // degrees.
    curve.SetLength(100);
    EXPECT_NEAR(curve.arcAngle, 114.5916f, 1e-3f);
    EXPECT_FLOAT_EQ(curve.lengthOrRadius, 50);
    EXPECT_NEAR(curve.Length(), 100, 1e-3f);
}

struct BoundsCase {
    std::string name;
    MarkShape shape;
    Vector3G pos;
    float yaw;
    Vector3G min;
    Vector3G max;
};

class MarkBounds : public MarkTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(MarkBounds, HoldTheWholeRoadBandOnTheGround) {
    const BoundsCase& c = GetParam();
    Mark& m = makeMark("m", c.shape, c.pos, c.yaw);
    const BoundsG b = m.ComputeBounds();
    EXPECT_TRUE(Near(b.min(), c.min, 1e-3f));
    EXPECT_TRUE(Near(b.max(), c.max, 1e-3f));
    // Every point of the band lies inside (up to rounding), with its height dropped.
    BoundsG grown = b;
    grown.expand(1e-3f);
    for (int i = 0; i <= 64; ++i) {
        for (float t : {-1.0f, 0.0f, 1.0f}) {
            Vector3G p = m.TokenToWorld(i / 64.0f, t).position;
            p.y = 0;
            EXPECT_TRUE(grown.contains(p)) << "longitudinal " << i / 64.0f << ", trasversal " << t;
        }
    }
}

// A half circle from (0, 0, 0) to (-100, 0, 0). Its ends reach x 4 and -104 at the outer edge, yet
// the greatest z, 54, comes at the middle of the arc.
const MarkShape kHalfTurn{MarkType::Curve, 50, 8, 180, 1};
// For the diagonal start, the centre lies at about (-35.36, 0, 35.36). Halfway round, the arc is
// straight along +x from there, so the greatest x is -35.36 + 54, about 18.64, which neither end
// reaches. The greatest z belongs to the outer corner at the end: 35.36 + 54 * 0.7071, about
// 73.54.
INSTANTIATE_TEST_SUITE_P(
    Marks, MarkBounds,
    ::testing::Values(
        BoundsCase{"RectAtTheOrigin", kRect, {0, 0, 0}, 0, {-4, 0, 0}, {4, 0, 10}},
        BoundsCase{"RectMovedAndTurned", kRect, {100, 0, -20}, 90, {100, 0, -24}, {110, 0, -16}},
        BoundsCase{"RaisedRectStaysOnTheGround", kRect, {0, 3, 0}, 0, {-4, 0, 0}, {4, 0, 10}},
        BoundsCase{"QuarterTurn", kLeftCurve, {0, 0, 0}, 0, {-50, 0, 0}, {4, 0, 54}},
        BoundsCase{"RightQuarterTurn", kRightCurve, {0, 0, 0}, 0, {-4, 0, 0}, {50, 0, 54}},
        // The far side of the arc reaches beyond both ends.
        BoundsCase{"HalfTurn", kHalfTurn, {0, 0, 0}, 0, {-104, 0, 0}, {4, 0, 54}},
        // Starting at 45 degrees the arc is widest in between its ends.
        BoundsCase{"QuarterTurnStartingDiagonally",
                   kLeftCurve,
                   {0, 0, 0},
                   45,
                   {-4 * kHalf, 0, -4 * kHalf},
                   {54 - 50 * kHalf, 0, 104 * kHalf}}),
    [](const auto& info) { return info.param.name; });

TEST_F(MarkTest, OnMoveRefreshesThePlacement) {
    Mark& m = makeMark("m", kRect);
    m.transform().setPosition({0, 0, 100});
    // Until told, the mark keeps the placement it last read.
    EXPECT_TRUE(Near(m.TokenToWorld(0, 0).position, {0, 0, 0}));
    engine::send(&m.gameObject(), game::GameEvents::OnMove);
    EXPECT_TRUE(Near(m.TokenToWorld(0, 0).position, {0, 0, 100}));
    EXPECT_NEAR(m.WorldToToken({0, 0, 105}).longitudinal, 0.5f, 1e-5f);
}

TEST_F(MarkTest, OnInitGivesTheLevelObjectTheMarksFootprint) {
    GameObject& o = make("m");
    o.transform().setPosition({20, 0, 0});
    auto& lo = o.addComponent<game::LevelObject>();
    // The shape has to be in place before OnInit, which is when the level object gets its
    // footprint from the mark. With x centred on 20 and a half width of 4, it spans 16 to 24.
    shape(o.addComponent<Mark>(), kRect);
    engine::send(&o, game::GameEvents::OnInit);
    EXPECT_TRUE(Near(lo.Bounds().min(), {16, 0, 0}));
    EXPECT_TRUE(Near(lo.Bounds().max(), {24, 0, 10}));
}

// ---------------------------------------------------------------------------------------------
// Copies

TEST_F(MarkTest, CopiesAreNewMarksWithTheirOwnIdsAndLinksIntoTheCopy) {
    GameObject& t = eng().createTemplate("block");
    GameObject& a = eng().createObject("a", &t);
    GameObject& b = eng().createObject("b", &t);
    Mark& ta = a.addComponent<Mark>();
    Mark& tb = b.addComponent<Mark>();
    // The link is made inside the template so that each instance has to redirect it; a copied
    // pointer left alone would lead back to the template's marks.
    link(ta, tb);
    auto branch = std::make_shared<TrackBranch>();
    branch->AddToken(ta);

    GameObject& c1 = eng().instantiate(t);
    GameObject& c2 = eng().instantiate(t);
    Mark* a1 = c1.findChild("a")->getComponent<Mark>();
    Mark* b1 = c1.findChild("b")->getComponent<Mark>();
    Mark* a2 = c2.findChild("a")->getComponent<Mark>();
    std::vector<int> ids{ta.UniqueId(), tb.UniqueId(), a1->UniqueId(), b1->UniqueId(),
                         a2->UniqueId()};
    std::sort(ids.begin(), ids.end());
    // After sorting, equal ids would be neighbours, so reaching the end means that all five
    // differ.
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());

    ASSERT_EQ(a1->nextLinks.size(), 1u);
    EXPECT_EQ(a1->nextLinks[0].get(), b1);
    ASSERT_EQ(b1->prevLinks.size(), 1u);
    EXPECT_EQ(b1->prevLinks[0].get(), a1);
    // The template's mark is on a branch; the copy was never added to one.
    EXPECT_TRUE(ta.IsTrackToken());
    EXPECT_FALSE(a1->IsTrackToken());
    EXPECT_EQ(a1->TrackBranch(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Road meshes

TEST_F(MarkTest, CreateMeshBuildsAWorldStripAndAppendsOrReplaces) {
    Mark& rect = makeMark("rect", kRect, {0, 0, 30});
    std::shared_ptr<engine::Mesh> mesh = rect.CreateMesh(4, nullptr, false);
    ASSERT_NE(mesh, nullptr);
    // Four segments need five rows of two vertices, hence 10, and two triangles each, hence 4 * 6
    // = 24 indices.
    ASSERT_EQ(mesh->vertices.size(), 10u);
    ASSERT_EQ(mesh->triangles.size(), 24u);
    for (int r = 0; r <= 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(Near(mesh->vertices[2 * r], rect.TokenToWorld(r / 4.0f, -1).position));
        EXPECT_TRUE(Near(mesh->vertices[2 * r + 1], rect.TokenToWorld(r / 4.0f, 1).position));
    }
    EXPECT_TRUE(Near(mesh->vertices[9], {4, 0, 40}));
    // Segment 1 lies between rows 1 and 2, which are vertices 2, 3 and 4, 5. The order of the
    // indices decides which side of a triangle is its front, so the order is pinned and not just
    // the corners.
    const std::vector<uint32_t> secondSegment{2, 5, 3, 5, 2, 4};
    EXPECT_EQ(std::vector<uint32_t>(mesh->triangles.begin() + 6, mesh->triangles.begin() + 12),
              secondSegment);
    for (const Vector3G& n : mesh->normals)
        EXPECT_TRUE(Near(n, Vector3G::up));
    EXPECT_TRUE(Near(mesh->bounds().min(), {-4, 0, 30}));

    Mark& curve = makeMark("curve", kLeftCurve);
    // Appending returns the mesh that was passed in and grows it: two segments add 6 vertices to
    // 10 and 12 indices to 24.
    EXPECT_EQ(curve.CreateMesh(2, mesh, true), mesh);
    ASSERT_EQ(mesh->vertices.size(), 16u);
    ASSERT_EQ(mesh->triangles.size(), 36u);
    // The new indices are shifted by the 10 vertices already there; without that the curve's
    // triangles would be drawn on the rectangle's vertices.
    const std::vector<uint32_t> firstAppended{10, 13, 11, 13, 10, 12};
    EXPECT_EQ(std::vector<uint32_t>(mesh->triangles.begin() + 24, mesh->triangles.begin() + 30),
              firstAppended);
    EXPECT_TRUE(Near(mesh->vertices[15], {-50, 0, 54}, 1e-3f));
    EXPECT_EQ(mesh->normals.size(), 16u);

    // With false the mesh's old contents are dropped, so the counts are those of the curve alone
    // and the indices begin at 0 again.
    curve.CreateMesh(2, mesh, false);
    EXPECT_EQ(mesh->vertices.size(), 6u);
    EXPECT_EQ(mesh->triangles.size(), 12u);
    EXPECT_EQ(mesh->triangles[0], 0u);
}

TEST_F(MarkTest, CreateLocalMeshIgnoresThePlacement) {
    Mark& rect = makeMark("rect", kRect, {100, 0, -20}, 90);
    // One segment between trasversal 0 and 1, the right half of the road. Though the mark is moved
    // and turned, the points are those of a mark at the origin: x from 0 to 4 and z from 0 to 10.
    std::shared_ptr<engine::Mesh> lane = rect.CreateLocalMesh(1, 0, 1);
    ASSERT_EQ(lane->vertices.size(), 4u);
    EXPECT_TRUE(Near(lane->vertices[0], {0, 0, 0}));
    EXPECT_TRUE(Near(lane->vertices[1], {4, 0, 0}));
    EXPECT_TRUE(Near(lane->vertices[3], {4, 0, 10}));
    EXPECT_EQ(lane->triangles.size(), 6u);
}

// ---------------------------------------------------------------------------------------------
// Branches

class BranchTest : public MarkTest {
  protected:
    // Three straights end to end along +z, 10, 20 and 30 long.
    void SetUp() override {
        float z = 0;
        for (float len : {10.0f, 20.0f, 30.0f}) {
            Mark& m =
                makeMark("m" + std::to_string(marks.size()), {MarkType::Rect, len, 8}, {0, 0, z});
            // Has to run before the push, while marks.back() is still the preceding mark.
            if (!marks.empty()) link(*marks.back(), m);
            marks.push_back(&m);
            branch->AddToken(m);
            z += len;
        }
    }

    // The marks do not keep the branch alive, so this pointer is what holds it; one test resets it
    // to see the marks lose their branch.
    std::shared_ptr<TrackBranch> branch = std::make_shared<TrackBranch>();
    std::vector<Mark*> marks;
};

TEST_F(BranchTest, AddTokenLinksTheMarksAndSumsTheirLengths) {
    EXPECT_FLOAT_EQ(branch->Length(), 60);
    ASSERT_EQ(branch->Count(), 3);
    const float starts[] = {0, 10, 30};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(branch->branchTokens[i].startLength, starts[i]);
        EXPECT_EQ(branch->Item(i), marks[i]);
        EXPECT_EQ(marks[i]->TrackBranchIndex(), i);
        EXPECT_TRUE(marks[i]->IsTrackToken());
        EXPECT_EQ(marks[i]->TrackBranch(), branch);
    }
    EXPECT_EQ(branch->Item(-1), nullptr);
    EXPECT_EQ(branch->Item(3), nullptr);
}

struct EvalCase {
    std::string name;
    float offset;
    int mark;
    float z;  // the marks run along +z, so the track offset shows in z
};

class BranchEvaluate : public BranchTest, public ::testing::WithParamInterface<EvalCase> {};

TEST_P(BranchEvaluate, FindsTheMarkAndPointAtAnOffset) {
    const EvalCase& c = GetParam();
    const game::TrackSample s = branch->EvaluateAt(c.offset, 1);
    EXPECT_EQ(s.mark, marks[c.mark]);
    EXPECT_TRUE(Near(s.position, {4, 0, c.z}, 1e-4f));
    EXPECT_TRUE(Near(s.tangent, {0, 0, 1}));
}

// An offset on a joint goes to the mark that ends there, so 10 gives mark 0 and 30 gives mark 1.
// Offsets outside the branch are clamped to its ends: -5 gives z 0 and 100 gives z 60.
INSTANTIATE_TEST_SUITE_P(Branches, BranchEvaluate,
                         ::testing::Values(EvalCase{"Start", 0, 0, 0},
                                           EvalCase{"JointBelongsToTheEarlierMark", 10, 0, 10},
                                           EvalCase{"SecondJoint", 30, 1, 30},
                                           EvalCase{"InsideTheSecond", 15, 1, 15},
                                           EvalCase{"InsideTheThird", 45, 2, 45},
                                           EvalCase{"BeforeTheBranch", -5, 0, 0},
                                           EvalCase{"AfterTheBranch", 100, 2, 60}),
                         [](const auto& info) { return info.param.name; });

TEST_F(BranchTest, StartLengthAndScalePlaceTheBranchOnTheTrack) {
    branch->startLength = 1000;
    branch->SetLengthScale(2);
    EXPECT_FLOAT_EQ(branch->LengthScale(), 2);
    EXPECT_FLOAT_EQ(branch->invLenScale, 0.5f);
    // Mark 1 starts at 10 and its middle is 10 further on, so the position is 1000 + 2 * (10 + 10)
    // = 1040. The scale stretches the lengths but not startLength.
    EXPECT_FLOAT_EQ(branch->GetTrackPosition(*marks[1], 0.5f), 1040);
    EXPECT_FLOAT_EQ(branch->GetTrackPosition(*marks[0], 0), 1000);
    EXPECT_FLOAT_EQ(branch->GetTrackPosition(*marks[2], 1), 1120);
    // And back: track position 1040 is halfway along the second mark.
    const game::TrackSample s = branch->EvaluateAt(1040, 0);
    EXPECT_EQ(s.mark, marks[1]);
    EXPECT_TRUE(Near(s.position, {0, 0, 20}, 1e-4f));
}

TEST_F(BranchTest, ClearEmptiesTheBranchAndAnEmptyBranchGivesNoMark) {
    branch->Clear();
    EXPECT_EQ(branch->Count(), 0);
    EXPECT_FLOAT_EQ(branch->Length(), 0);
    EXPECT_EQ(branch->EvaluateAt(5, 0).mark, nullptr);
    // Clear leaves the mark's index untouched, so the old value survives and does not prove that
    // the mark is still on the branch.
    EXPECT_EQ(marks[2]->TrackBranchIndex(), 2);
    // Marks added again start over from zero.
    branch->AddToken(*marks[2]);
    EXPECT_EQ(marks[2]->TrackBranchIndex(), 0);
    EXPECT_FLOAT_EQ(branch->Length(), 30);
}

TEST_F(BranchTest, AGoneMarkReadsAsNull) {
    eng().destroy(&marks[1]->gameObject());
    frame();
    EXPECT_EQ(branch->Item(1), nullptr);
    // The gone mark still takes up its 20 units, so 15 falls into a gap and 45 reaches the third
    // mark as before.
    EXPECT_EQ(branch->EvaluateAt(15, 0).mark, nullptr);
    EXPECT_EQ(branch->EvaluateAt(45, 0).mark, marks[2]);
}

TEST_F(BranchTest, BranchesCompareByStartLength) {
    TrackBranch later;
    later.startLength = 5;
    EXPECT_TRUE(*branch < later);
    EXPECT_FALSE(later < *branch);
    EXPECT_EQ(branch->CompareTo(later), -1);
    EXPECT_EQ(later.CompareTo(*branch), 1);
    EXPECT_EQ(branch->CompareTo(*branch), 0);
}

TEST_F(BranchTest, AFreedBranchLeavesItsMarksOnNoBranch) {
    branch.reset();
    EXPECT_EQ(marks[0]->TrackBranch(), nullptr);
    // Still found, and not hidden by any mask.
    const std::vector<TokenHit> hits =
        MarkManager::Instance()->GetTokens({0, 0, 5}, marks[0], nullptr, false, 0);
    // Mask 0 shares no bit with any branch, so it would hide a mark that was still on one. The
    // other two marks start at z 10 and 30 and so are not under z 5.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].token.get(), marks[0]);
}

TEST_F(BranchTest, AddingAMarkToANewBranchMovesIt) {
    auto other = std::make_shared<TrackBranch>();
    other->AddToken(*marks[1]);
    // A mark has a single branch and index, which the latest AddToken overwrites: index 1 on the
    // first branch becomes 0 on the second.
    EXPECT_EQ(marks[1]->TrackBranch(), other);
    EXPECT_EQ(marks[1]->TrackBranchIndex(), 0);
}

// ---------------------------------------------------------------------------------------------
// Finding marks under a point

class MarkQuery : public MarkTest {
  protected:
    MarkManager& manager() { return *MarkManager::Instance(); }

    std::vector<Mark*> found(const std::vector<TokenHit>& hits) {
        std::vector<Mark*> out;
        for (const TokenHit& h : hits)
            out.push_back(h.token.get());
        return out;
    }
};

struct ToleranceCase {
    std::string name;
    float longitudinal;
    float trasversal;
    bool hit;
};

class MarkQueryTolerance : public MarkQuery, public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(MarkQueryTolerance, PointsJustOffTheMarkStillCount) {
    const ToleranceCase& c = GetParam();
    Mark& m = makeMark("m", kRect);
    // Turns mark coordinates into a world point by hand, with half the width (4) and the length
    // (10), so the test does not lean on TokenToWorld.
    const Vector3G p{c.trasversal * 4, 0, c.longitudinal * 10};
    const std::optional<TokenHit> hit = manager().GetToken(p, &m);
    ASSERT_EQ(hit.has_value(), c.hit);
    if (!hit) return;
    EXPECT_EQ(hit->token.get(), &m);
    EXPECT_NEAR(hit->longitudinal, c.longitudinal, 1e-6f);
    EXPECT_NEAR(hit->trasversal, c.trasversal, 1e-6f);
    EXPECT_TRUE(Near(hit->position, p, 1e-5f));
    EXPECT_TRUE(Near(hit->tangent, {0, 0, 1}));
}

// The default margin is pinned between two values: 0.000001 past a side or before the start
// counts, while 0.1 does not.
INSTANTIATE_TEST_SUITE_P(Marks, MarkQueryTolerance,
                         ::testing::Values(ToleranceCase{"Centre", 0.5f, 0, true},
                                           ToleranceCase{"JustLeft", 0.5f, -1.000001f, true},
                                           ToleranceCase{"FarLeft", 0.5f, -1.1f, false},
                                           ToleranceCase{"JustRight", 0.5f, 1.000001f, true},
                                           ToleranceCase{"FarRight", 0.5f, 1.1f, false},
                                           ToleranceCase{"JustBefore", -0.000001f, 0, true},
                                           ToleranceCase{"Before", -0.1f, 0, false},
                                           ToleranceCase{"After", 1.1f, 0, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MarkQuery, WiderTolerancesAcceptMore) {
    Mark& m = makeMark("m", kRect);
    // The margins are in mark coordinates, not world units: x -4.4 is trasversal -1.1, within 0.2
    // of the edge, and z 11 is longitudinal 1.1.
    manager().trasversalExt = 0.2f;
    EXPECT_TRUE(manager().GetToken({-4.4f, 0, 5}, &m).has_value());
    manager().longitudinalExt = 0.2f;
    EXPECT_TRUE(manager().GetToken({0, 0, 11}, &m).has_value());
}

TEST_F(MarkQuery, WalksTheGraphNearestFirstAndVisitsEachMarkOnce) {
    // s -> a -> c -> s, and b before s; all of them lie under the point.
    Mark& s = makeMark("s", kRect);
    Mark& a = makeMark("a", kRect);
    Mark& b = makeMark("b", kRect);
    Mark& c = makeMark("c", kRect);
    Mark& away = makeMark("away", kRect, {100, 0, 0});
    // The links form a cycle, so a walk that did not remember visited marks would come back to s
    // and never end.
    link(s, a);
    link(b, s);
    link(a, c);
    link(c, s);
    link(c, away);
    EXPECT_EQ(found(manager().GetTokens({0, 0, 5}, &s)), (std::vector<Mark*>{&s, &a, &b, &c}));
    // Next links come before prev links at the same distance.
    EXPECT_EQ(found(manager().GetTokens({0, 0, 5}, &a)), (std::vector<Mark*>{&a, &c, &s, &b}));
    EXPECT_EQ(manager().GetToken({0, 0, 5}, &b)->token.get(), &b);
    // The walk goes on through marks the point does not touch: from b it passes s and c before it
    // reaches away.
    EXPECT_EQ(found(manager().GetTokens({100, 0, 5}, &b)), (std::vector<Mark*>{&away}));
}

class MarkQueryBranches : public MarkQuery {
  protected:
    // first -> second on the main branch; first also forks onto side, which lies over second.
    void SetUp() override {
        first = &makeMark("first", kRect);
        side = &makeMark("side", kRect, {0, 0, 10});
        second = &makeMark("second", kRect, {0, 0, 10});
        loose = &makeMark("loose", kRect, {0, 0, 10});
        // side is linked before second, and since both are one step from first, this order makes
        // side the first hit when no branch is given.
        link(*first, *side);
        link(*first, *second);
        // loose can be reached through side alone, so finding it while side is hidden shows that
        // the walk still passes through marks it does not report.
        link(*side, *loose);
        // Masks are bit sets; 2 and 1 share no bit, so a query can pick either branch.
        main->mask = 2;
        main->AddToken(*first);
        main->AddToken(*second);
        sideBranch->mask = 1;
        sideBranch->AddToken(*side);
    }

    std::shared_ptr<TrackBranch> main = std::make_shared<TrackBranch>();
    std::shared_ptr<TrackBranch> sideBranch = std::make_shared<TrackBranch>();
    Mark* first = nullptr;
    Mark* side = nullptr;
    Mark* second = nullptr;
    Mark* loose = nullptr;  // on no branch
    const Vector3G point{0, 0, 15};
};

TEST_F(MarkQueryBranches, AGivenBranchKeepsOnlyItsOwnMarks) {
    EXPECT_EQ(manager().GetToken(point, first)->token.get(), side);
    EXPECT_EQ(manager().GetToken(point, first, main.get())->token.get(), second);
    // Without a start mark the walk starts at the branch's first mark.
    EXPECT_EQ(manager().GetToken(point, nullptr, main.get())->token.get(), second);
    EXPECT_EQ(manager().GetToken(point, nullptr, sideBranch.get())->token.get(), side);
    // A mark on no branch is never on the given one.
    EXPECT_EQ(found(manager().GetTokens(point, loose, main.get(), false, -1)),
              (std::vector<Mark*>{second}));
}

struct MarkMaskCase {
    std::string name;
    int mask;
    std::vector<std::string> found;
};

class MarkQueryMask : public MarkQueryBranches,
                      public ::testing::WithParamInterface<MarkMaskCase> {};

TEST_P(MarkQueryMask, HidesTheMarksOfBranchesOutsideTheMask) {
    std::vector<std::string> names;
    for (const TokenHit& h : manager().GetTokens(point, first, nullptr, false, GetParam().mask)) {
        // The cases are built before any mark exists, so they name marks by their object and not
        // by pointer.
        names.push_back(h.token->gameObject().name());
    }
    EXPECT_EQ(names, GetParam().found);
}

// A mark is hidden when its branch's mask has no bit in common with the query's. Mask 1 drops
// second, whose branch has 2; mask 4 drops both side and second; -1 has every bit set. loose has
// no branch and so shows up throughout.
INSTANTIATE_TEST_SUITE_P(Marks, MarkQueryMask,
                         ::testing::Values(MarkMaskCase{"All", -1, {"side", "second", "loose"}},
                                           MarkMaskCase{"SideOnly", 1, {"side", "loose"}},
                                           MarkMaskCase{"MainOnly", 2, {"second", "loose"}},
                                           MarkMaskCase{"NoBranchShares", 4, {"loose"}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MarkQuery, WithoutAStartMarkTheLevelRegistryGivesOne) {
    // Nothing to start from yet.
    EXPECT_TRUE(manager().GetTokens({0, 0, 5}).empty());

    GameObject& level = make("level");
    auto& root = level.addComponent<game::LevelRoot>();
    root.worldBoundsMin = {-1000, -10, -1000};
    root.worldBoundsMax = {1000, 10, 1000};
    auto addFiled = [&](const std::string& name, Vector3G pos) -> Mark& {
        Mark& m = makeMark(name, kRect, pos, 0, &level);
        m.gameObject().addComponent<game::LevelObject>().category = "tokens";
        return m;
    };
    Mark& near = addFiled("near", {0, 0, 0});
    Mark& next = addFiled("next", {0, 0, 10});
    Mark& far = addFiled("far", {500, 0, 300});
    // far is left without links, so a query can find it through the registry only and not by
    // walking.
    link(near, next);
    // Runs after the shapes, placements and categories are set, because this is when the objects
    // are filed with their footprints.
    root.Initialize();

    // Each mark is filed with its footprint, so a point finds the mark it lies on even with no
    // road leading there.
    EXPECT_TRUE(
        Near(far.gameObject().getComponent<game::LevelObject>()->Bounds().max(), {504, 0, 310}));
    EXPECT_EQ(manager().GetToken({500, 0, 305})->token.get(), &far);
    EXPECT_EQ(manager().GetToken({1, 0, 15})->token.get(), &next);
    EXPECT_EQ(manager().GetToken({1, 0, 5})->token.get(), &near);
    // Off every mark: some filed mark starts the walk, and nothing is found.
    EXPECT_FALSE(manager().GetToken({0, 0, -50}).has_value());
}

TEST_F(MarkQuery, APointInNoFiledBoxStartsFromAnyFiledMark) {
    GameObject& level = make("level");
    auto& root = level.addComponent<game::LevelRoot>();
    root.worldBoundsMin = {-1000, -10, -1000};
    root.worldBoundsMax = {1000, 10, 1000};
    std::vector<Mark*> marks;
    for (int i = 0; i < 3; ++i) {
        marks.push_back(&makeMark("m" + std::to_string(i), kRect, {0, 0, 10.0f * i}, 0, &level));
        marks.back()->gameObject().addComponent<game::LevelObject>().category = "tokens";
        // The chain lets the walk reach the last mark from whichever filed mark it happens to
        // start at.
        if (i > 0) link(*marks[i - 1], *marks[i]);
    }
    root.Initialize();
    // Just past the left edge of the last mark: inside the tolerance, outside every box.
    const std::optional<TokenHit> hit = manager().GetToken({-4.000004f, 0, 25});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->token.get(), marks[2]);
    // x -4.000004 over a half width of 4 is about -1.000001: the box ends at -4, but the margin
    // accepts the point, and the value is reported as measured rather than clamped to the edge.
    EXPECT_LT(hit->trasversal, -1);
}

TEST_F(MarkQuery, TheManagerListsEveryMarkInTheScene) {
    Mark& a = makeMark("a", kRect);
    Mark& b = makeMark("b", kRect);
    // An inactive object's mark is still listed, in the order of creation.
    b.gameObject().setActive(false);
    const auto& tokens = manager().Tokens();
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].get(), &a);
    EXPECT_EQ(tokens[1].get(), &b);
}

}  // namespace
