/*
 * Builds small tracks out of straights and left turns and checks how they are divided into
 * branches, measured and sampled. Pieces, branch nodes and start points are added below a template
 * object, and the assertions look at the marks and nodes of its instantiated copy, so authoring
 * has to be finished before the copy is made. The loop and fork tests go on to initialise the
 * level root and build the track, while the tests of single branch nodes stop after copying. The
 * last group needs no track: it turns a stage for one second and compares its orientation with the
 * expected angle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/track/BranchNode.h"
#include "game/track/LevelObject.h"
#include "game/track/LevelRoot.h"
#include "game/track/Mark.h"
#include "game/track/StageMovement.h"
#include "game/track/Track.h"
#include "game/track/TrackBranch.h"
#include "math/MathTestUtils.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using game::BranchNode;
using game::Mark;
using game::MarkType;
using game::Track;
using game::TrackBranch;
using game::TrackSample;
using mathtest::Near;
using Tessel::MathG;
using Tessel::QuaternionG;
using Tessel::Vector3G;
using testing_support::EngineTest;

namespace {

// lengthOrRadius is a length for a Rect and a radius for a Curve. arcAngle is in degrees and
// matters to curves only, so straights leave it at 0.
struct Shape {
    MarkType type;
    float lengthOrRadius;
    float arcAngle = 0;
};

const Shape kStraight{MarkType::Rect, 100};
const Shape kLeftTurn{MarkType::Curve, 50, 90};
// Arc length is radius times angle in radians: a quarter circle of radius 50 is about 78.54 long.
const float kTurnLength = 50 * MathG::PI / 2;

// Where a piece starts and which way it heads (degrees, 0 along +z, 90 along +x).
struct Pose {
    Vector3G pos;
    float heading = 0;
};

Vector3G forwardOf(float heading) {
    const float h = heading * MathG::ToRadians;
    return {std::sin(h), 0, std::cos(h)};
}
// Points to the road's right: heading 0 gives (1, 0, 0) and heading -90 gives (0, 0, 1). advance()
// steps against it to find the centre of a left turn.
Vector3G rightOf(float heading) {
    const float h = heading * MathG::ToRadians;
    return {std::cos(h), 0, -std::sin(h)};
}

// The end of a straight, or of a left turn about a centre on the road's left.
Pose advance(const Pose& p, const Shape& s) {
    if (s.type == MarkType::Rect)
        return {p.pos + forwardOf(p.heading) * s.lengthOrRadius, p.heading};
    // The first turn of the loop starts at (0, 0, 100) with heading 0. Its centre is (-50, 0,
    // 100), the heading drops to -90, and the piece ends at (-50, 0, 150).
    const Vector3G centre = p.pos - rightOf(p.heading) * s.lengthOrRadius;
    // Turning left lowers the heading, and it is not wrapped: the fourth turn of the loop ends at
    // -360, which gives the same directions as 0.
    const float end = p.heading - s.arcAngle;
    return {centre + rightOf(end) * s.lengthOrRadius, end};
}

// Writes both directions, since a mark keeps its successors and predecessors in separate lists.
// ALoopNeedsLinksBothWays bypasses this helper to set one side alone.
void link(Mark& from, Mark& to) {
    from.nextLinks.push_back(&to);
    to.prevLinks.push_back(&from);
}

// Tracks are authored as templates and copied into the level, as the content does; the copy
// is created with every field already set.
class TrackTest : public EngineTest {
  protected:
    void SetUp() override {
        level = &make("level");
        root = &level->addComponent<game::LevelRoot>();
        // The box reaches well past the test roads; the loop stays within x -200 to 0 and z -50 to
        // 150.
        root->worldBoundsMin = {-2000, -10, -2000};
        root->worldBoundsMax = {2000, 10, 2000};
        tmpl = &eng().createTemplate("track");
        tmpl->addComponent<Track>();
    }

    // The transform marks where the piece begins, not its middle. The object becomes a child of
    // the template, so it is copied with it and can be found by name in the copy.
    Mark& piece(const std::string& name, const Shape& s, const Pose& p) {
        GameObject& o = eng().createObject(name, tmpl);
        o.transform().setPositionAndRotation(p.pos,
                                             QuaternionG::angleAxis(p.heading, Vector3G::up));
        o.addComponent<game::LevelObject>().category = "tokens";
        Mark& m = o.addComponent<Mark>();
        m.type = s.type;
        m.lengthOrRadius = s.lengthOrRadius;
        m.arcAngle = s.arcAngle;
        m.width = 8;
        return m;
    }

    // start and end are the first and last mark of the branch, both included, and either may be
    // null. They point at the template's marks, while a copied node's branch holds the copied
    // marks. The default mask of -1 has all bits set, so it shares a bit with any non-zero mask.
    BranchNode& node(const std::string& name, Mark* start, Mark* end, int mask = -1) {
        BranchNode& n = eng().createObject(name, tmpl).addComponent<BranchNode>();
        n.startToken = start;
        n.endToken = end;
        n.mask = mask;
        return n;
    }

    // The order of calls gives the index used later: the second start point is the one behind
    // GetStartOffset(1).
    void startPoint(const std::string& name, const Vector3G& pos) {
        GameObject& o = eng().createObject(name, tmpl);
        o.transform().setPosition(pos);
        tmpl->getComponent<Track>()->startTransforms.push_back(&o);
    }

    // A closed loop of straights and left turns from the origin heading +z; branch "A" holds
    // the first half, "B" (mask 2) the second.
    void buildLoop() {
        Pose p;
        std::vector<Mark*> marks;
        for (int i = 0; i < 8; ++i) {
            const Shape& s = i % 2 == 0 ? kStraight : kLeftTurn;
            marks.push_back(&piece("m" + std::to_string(i), s, p));
            p = advance(p, s);
        }
        // Four left quarter turns with equal straights must lead back to the origin; the tolerance
        // absorbs the rounding of sines and cosines. ASSERT macros compile only in functions
        // returning void, so this helper has to stay one.
        ASSERT_TRUE(Near(p.pos, Vector3G::zero, 1e-3f));
        // The modulo links m7 back to m0, which closes the loop.
        for (int i = 0; i < 8; ++i)
            link(*marks[i], *marks[(i + 1) % 8]);
        node("A", marks[0], marks[3]);
        node("B", marks[4], marks[7], 2);
        startPoint("start0", {0, 0, 25});
        // Halfway along the straight that opens B.
        startPoint("start1", {-200, 0, 50});
    }

    // Copies the template into the level, files its marks and builds it.
    Track& build() {
        // The order matters: the copy must hang below the level before the root is initialised, so
        // that its marks are there to be filed, and the track is built last. Pieces added to the
        // template after this point do not reach the copy.
        GameObject& copy = eng().instantiate(*tmpl, level);
        root->Initialize();
        Track& t = *copy.getComponent<Track>();
        t.Build();
        return t;
    }

    // The name is looked up below the track's own object, so this gives the copied mark and not
    // the template's. It must be a name passed to piece(), as the result of the search is used
    // unchecked.
    static Mark* markOf(const Track& t, const std::string& name) {
        return t.gameObject().findChild(name)->getComponent<Mark>();
    }
    static BranchNode* nodeOf(const Track& t, const std::string& name) {
        return t.gameObject().findChild(name)->getComponent<BranchNode>();
    }

    GameObject* level = nullptr;
    game::LevelRoot* root = nullptr;
    GameObject* tmpl = nullptr;
};

// Length of one branch of the loop: two straights and two quarter turns, 200 + 157.08 = 357.08.
const float kHalfLoop = 200 + 2 * kTurnLength;

TEST_F(TrackTest, BuildLaysTheBranchesOutAroundTheLoop) {
    buildLoop();
    // Has to exist before build(), because the messages checked at the end are written while the
    // track is built.
    LogCapture log;
    Track& t = build();
    BranchNode* a = nodeOf(t, "A");
    BranchNode* b = nodeOf(t, "B");
    ASSERT_EQ(a->branch->Count(), 4);
    ASSERT_EQ(b->branch->Count(), 4);
    EXPECT_EQ(a->branch->Item(0), markOf(t, "m0"));
    EXPECT_EQ(b->branch->Item(3), markOf(t, "m7"));
    EXPECT_EQ(a->track.get(), &t);
    EXPECT_FALSE(a->loop);
    EXPECT_FALSE(a->noThrough);
    // With two branches in a ring, each one is both the successor and the predecessor of the
    // other.
    EXPECT_EQ(a->nextLinks, std::vector<BranchNode*>{b});
    EXPECT_EQ(a->prevLinks, std::vector<BranchNode*>{b});
    EXPECT_EQ(b->nextLinks, std::vector<BranchNode*>{a});
    EXPECT_EQ(t.GetNodeFromBranch(a->branch.get()), a);

    EXPECT_EQ(t.startTokens[0].get(), markOf(t, "m0"));
    EXPECT_EQ(t.startTokens[1].get(), markOf(t, "m4"));
    EXPECT_EQ(t.GetRootBranch(), a->branch);
    EXPECT_EQ(t.GetRootBranch(1), b->branch);
    EXPECT_FLOAT_EQ(a->branch->startLength, 0);
    // B begins where A ends, so its start is the length of A.
    EXPECT_NEAR(b->branch->startLength, kHalfLoop, 1e-3f);
    EXPECT_FLOAT_EQ(b->branch->LengthScale(), 1);
    EXPECT_NEAR(t.GetStartOffset(), 25, 1e-3f);
    // The second start point lies 50 into m4, the first mark of B: 357.08 + 50 = 407.08.
    EXPECT_NEAR(t.GetStartOffset(1), kHalfLoop + 50, 1e-3f);
    EXPECT_NEAR(t.Length(), 2 * kHalfLoop, 1e-3f);
    EXPECT_TRUE(log.contains("startOffsets[0] = 25"));
    EXPECT_TRUE(log.contains("startOffsets[1] = 407.08"));
    EXPECT_TRUE(log.contains("Track length: 714.159"));
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(TrackTest, TheTemplateKeepsItsOwnUnbuiltNodes) {
    buildLoop();
    Track& t = build();
    BranchNode* original = tmpl->findChild("A")->getComponent<BranchNode>();
    // Filling the copy's branch must leave the template's empty, otherwise a second copy would
    // start from used data.
    EXPECT_EQ(original->branch->Count(), 0);
    EXPECT_NE(original->branch, nodeOf(t, "A")->branch);
    EXPECT_EQ(markOf(t, "m0")->TrackBranch(), nodeOf(t, "A")->branch);
    EXPECT_EQ(tmpl->findChild("m0")->getComponent<Mark>()->TrackBranch(), nullptr);
}

// One sample on the loop: the position and mask handed to EvaluateAt, and the mark and world
// position expected back.
struct LoopCase {
    std::string name;
    float trackPos;  // from the first start point, 25 along the loop
    int mask;
    std::string mark;
    Vector3G position;
};

class FixedTrackLoop : public TrackTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(FixedTrackLoop, EvaluateAtFindsTheBranchCoveringThePosition) {
    const LoopCase& c = GetParam();
    buildLoop();
    Track& t = build();
    // Positions count from the start point and not from the branch passed in, so beginning the
    // search at A or at B must give the same sample.
    for (const char* first : {"A", "B"}) {
        SCOPED_TRACE(first);
        const TrackSample s = t.EvaluateAt(nodeOf(t, first)->branch.get(), c.trackPos, 0, c.mask);
        ASSERT_NE(s.mark, nullptr);
        EXPECT_EQ(s.mark, markOf(t, c.mark));
        EXPECT_TRUE(Near(s.position, c.position, 2e-3f));
    }
}

// Positions repeat after one full lap, about 714.16.
const float kMaxLength = 2 * kHalfLoop;
// Add 25 to each position to get the distance along the loop. 100 becomes 125, which is 25 into
// m1, or 25 / 50 = 0.5 radians about (-50, 0, 100). 400 becomes 425, which is 67.92 into m4; that
// straight runs from z 100 down to 0, giving z 32.08. -30 becomes -5, which is 0.1 radians before
// the end of m7, about (-50, 0, 0).
INSTANTIATE_TEST_SUITE_P(
    Tracks, FixedTrackLoop,
    ::testing::Values(
        LoopCase{"AtTheStartPoint", 0, -1, "m0", {0, 0, 25}},
        LoopCase{"WrapsPastTheEnd", kMaxLength - 25 + 5, -1, "m0", {0, 0, 5}},
        LoopCase{"IntoTheFirstTurn",
                 100,
                 -1,
                 "m1",
                 {-50 + 50 * std::cos(0.5f), 0, 100 + 50 * std::sin(0.5f)}},
        LoopCase{"OnTheSecondBranch", 400, -1, "m4", {-200, 0, 100 - (425 - kHalfLoop)}},
        LoopCase{"WrapsBeforeTheStart",
                 -30,
                 -1,
                 "m7",
                 {-50 + 50 * std::cos(0.1f), 0, -50 * std::sin(0.1f)}},
        LoopCase{
            "MaskedBranchReachedThroughTheMask", 400, 2, "m4", {-200, 0, 100 - (425 - kHalfLoop)}}),
    [](const auto& info) { return info.param.name; });

TEST_F(TrackTest, AMaskedOutBranchIsNotEntered) {
    buildLoop();
    Track& t = build();
    // Position 400 lies on B, whose mask 2 shares no bit with 1. The sample comes back without a
    // mark and with zero vectors, so callers have to test mark before using the rest.
    const TrackSample s = t.EvaluateAt(nodeOf(t, "A")->branch.get(), 400, 0, 1);
    EXPECT_EQ(s.mark, nullptr);
    EXPECT_TRUE(Near(s.position, Vector3G::zero));
    EXPECT_TRUE(Near(s.tangent, Vector3G::zero));
    EXPECT_EQ(t.EvaluateAt(nullptr, 0, 0, -1).mark, nullptr);
}

TEST_F(TrackTest, AForkIsStretchedToItsLongestSide) {
    // A splits into a short B (mask 1) and a long C (mask 2), which both join D, back to A.
    Mark& a0 = piece("a0", kStraight, {{0, 0, 0}});
    // B is half as long as C. The gap between its end and D does not matter here, as the links and
    // not the positions join the marks.
    Mark& b0 = piece("b0", {MarkType::Rect, 50}, {{-20, 0, 100}});
    Mark& c0 = piece("c0", kStraight, {{20, 0, 100}});
    Mark& d0 = piece("d0", kStraight, {{0, 0, 200}});
    link(a0, b0);
    link(a0, c0);
    link(b0, d0);
    link(c0, d0);
    link(d0, a0);
    node("A", &a0, &a0);
    node("B", &b0, &b0, 1);
    node("C", &c0, &c0, 2);
    node("D", &d0, &d0);
    startPoint("start", {0, 0, 0});
    Track& t = build();

    const TrackBranch& a = *nodeOf(t, "A")->branch;
    const TrackBranch& b = *nodeOf(t, "B")->branch;
    const TrackBranch& c = *nodeOf(t, "C")->branch;
    const TrackBranch& d = *nodeOf(t, "D")->branch;
    EXPECT_EQ(nodeOf(t, "A")->nextLinks,
              (std::vector<BranchNode*>{nodeOf(t, "B"), nodeOf(t, "C")}));
    EXPECT_EQ(nodeOf(t, "D")->prevLinks,
              (std::vector<BranchNode*>{nodeOf(t, "B"), nodeOf(t, "C")}));
    EXPECT_FLOAT_EQ(a.startLength, 0);
    EXPECT_FLOAT_EQ(b.startLength, 100);
    // The fork takes up as much track length as its longest side, 100. B is 50 long, so each of
    // its units counts double and both sides end at 200, where D starts.
    EXPECT_FLOAT_EQ(b.LengthScale(), 2);
    EXPECT_FLOAT_EQ(c.startLength, 100);
    EXPECT_FLOAT_EQ(c.LengthScale(), 1);
    // D follows the longer side.
    EXPECT_FLOAT_EQ(d.startLength, 200);
    EXPECT_FLOAT_EQ(d.LengthScale(), 1);
    // A, the fork and D count 100 each; the shorter side adds nothing of its own.
    EXPECT_FLOAT_EQ(t.Length(), 300);
    EXPECT_FLOAT_EQ(t.GetStartOffset(), 0);
    // Half of b0 is 25 units of road, stretched by 2 to 50, after the branch start at 100.
    EXPECT_FLOAT_EQ(b.GetTrackPosition(*markOf(t, "b0"), 0.5f), 150);

    // The same track position lies halfway along either side.
    const TrackSample onB = t.EvaluateAt(&a, 150, 0, 1);
    EXPECT_EQ(onB.mark, markOf(t, "b0"));
    EXPECT_TRUE(Near(onB.position, {-20, 0, 125}, 1e-3f));
    const TrackSample onC = t.EvaluateAt(&a, 150, 0, 2);
    EXPECT_EQ(onC.mark, markOf(t, "c0"));
    EXPECT_TRUE(Near(onC.position, {20, 0, 150}, 1e-3f));
    EXPECT_EQ(t.EvaluateAt(&a, 250, 0, 1).mark, markOf(t, "d0"));
}

// ---------------------------------------------------------------------------------------------
// Branch nodes on their own

class BranchNodeTest : public TrackTest {
  protected:
    // m0 -> m1 -> m2 -> m3, straights along +z.
    std::vector<Mark*> chain(bool closed) {
        std::vector<Mark*> marks;
        for (int i = 0; i < 4; ++i) {
            marks.push_back(&piece("m" + std::to_string(i), kStraight, {{0, 0, i * 100.0f}}));
            if (i > 0) link(*marks[i - 1], *marks[i]);
        }
        if (closed) link(*marks[3], *marks[0]);
        return marks;
    }

    // Neither the root is initialised nor the track built here: a node's branch and flags are
    // already worked out when instantiate returns.
    BranchNode& copyOf(const std::string& name) {
        copy = &eng().instantiate(*tmpl, level);
        return *copy->findChild(name)->getComponent<BranchNode>();
    }

    GameObject* copy = nullptr;
};

TEST_F(BranchNodeTest, ABranchClosingOnItselfIsALoop) {
    std::vector<Mark*> m = chain(true);
    node("n", m[0], m[3], 5);
    BranchNode& n = copyOf("n");
    EXPECT_EQ(n.branch->Count(), 4);
    EXPECT_FLOAT_EQ(n.branch->Length(), 400);
    EXPECT_EQ(n.branch->mask, 5);
    EXPECT_TRUE(n.loop);
    EXPECT_FALSE(n.noThrough);
    // The neighbour links are checked after this call. A loop has itself on both sides.
    n.Initialize();
    EXPECT_EQ(n.prevLinks, std::vector<BranchNode*>{&n});
    EXPECT_EQ(n.nextLinks, std::vector<BranchNode*>{&n});
}

TEST_F(BranchNodeTest, ABranchAtTheEndOfTheRoadHasNoThrough) {
    std::vector<Mark*> m = chain(false);
    node("n", m[1], m[3]);
    BranchNode& n = copyOf("n");
    EXPECT_EQ(n.branch->Count(), 3);
    EXPECT_TRUE(n.noThrough);
    EXPECT_FALSE(n.loop);
}

TEST_F(BranchNodeTest, ALoopNeedsLinksBothWays) {
    // Only one of the two links that would close m0 .. m3 on itself.
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "last -> first only" : "first <- last only");
        std::vector<Mark*> m = chain(false);
        if (forward) {
            // Bypasses link() so that just one of the two marks knows about the other.
            m[3]->nextLinks.push_back(m[0]);
        } else {
            m[0]->prevLinks.push_back(m[3]);
        }
        node("n", m[0], m[3]);
        BranchNode& n = copyOf("n");
        EXPECT_EQ(n.branch->Count(), 4);
        EXPECT_FALSE(n.loop);
        // noThrough depends on the way out of the last mark: with last -> first present the road
        // goes on, even though the branch is no loop.
        EXPECT_EQ(n.noThrough, !forward);
        // The second pass creates marks with the same names, so it needs an empty template for the
        // lookups by name to be unambiguous.
        tmpl = &eng().createTemplate("next");
        tmpl->addComponent<Track>();
    }
}

// start and end are indices into the chain, and count is the number of marks gathered before the
// walk stops.
struct BadNodeCase {
    std::string name;
    bool closed;
    int start;  // -1: none
    int end;    // -1: none
    int count;
    std::string error;
};

class BranchNodeBad : public BranchNodeTest, public ::testing::WithParamInterface<BadNodeCase> {};

TEST_P(BranchNodeBad, StopsAndReportsInsteadOfLoopingForever) {
    const BadNodeCase& c = GetParam();
    std::vector<Mark*> m = chain(c.closed);
    node("n", c.start < 0 ? nullptr : m[c.start], c.end < 0 ? nullptr : m[c.end]);
    // Opened after the node is authored and before the copy is made, since copying is what walks
    // the marks and logs the error.
    LogCapture log;
    BranchNode& n = copyOf("n");
    EXPECT_EQ(n.branch->Count(), c.count);
    EXPECT_EQ(log.count(LogLevel::Error, c.error), 1u);
}

// On the closed chain the walk from m1 takes m1, m2, m3 and m0, then stops on meeting m1 again: 4
// marks. From m2 on the open chain it takes m2 and m3 and runs out of road before finding m0: 2
// marks.
INSTANTIATE_TEST_SUITE_P(
    Tracks, BranchNodeBad,
    ::testing::Values(BadNodeCase{"EndNeverReachedOnALoop", true, 1, -1, 4, "loop back"},
                      BadNodeCase{"EndBehindTheStart", false, 2, 0, 2, "road ends"},
                      BadNodeCase{"NoStart", false, -1, 3, 0, "no start mark"}),
    [](const auto& info) { return info.param.name; });

TEST_F(BranchNodeTest, ABranchWithoutNodeIsReportedNotFollowed) {
    buildLoop();
    Track& t = build();
    // Belongs to no node of the track, so the lookup has to end in null and a single error.
    TrackBranch stray;
    LogCapture log;
    EXPECT_EQ(t.GetNodeFromBranch(&stray), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error, "no branch node"), 1u);
}

// ---------------------------------------------------------------------------------------------
// Turntables

struct TurnCase {
    std::string name;
    float rpm;
    float degreesPerSecond;
};

class StageMovementTurn : public EngineTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(StageMovementTurn, TurnsAboutItsOwnVerticalAxis) {
    GameObject& stage = make("stage");
    // Tilted and moved: the turn is about the stage's own up, and it stays where it is.
    const QuaternionG tilt = QuaternionG::angleAxis(30, Vector3G::right);
    stage.transform().setPositionAndRotation({5, 1, 2}, tilt);
    stage.addComponent<game::StageMovement>().rotationsPerMinute = GetParam().rpm;
    const double before = eng().time().time();
    // Sixty frames make up one second of engine time. The expected angle uses the measured time,
    // so small rounding in the frame steps does not count against the result.
    frame(60);
    const double elapsed = eng().time().time() - before;
    ASSERT_NEAR(elapsed, 1.0, 1e-3);
    const float expected = GetParam().degreesPerSecond * static_cast<float>(elapsed);
    // Multiplying the turn on the right applies it in the stage's own frame, before the tilt. On
    // the left it would turn about the world's up and swing the tilted axis round.
    const QuaternionG want = tilt * QuaternionG::angleAxis(expected, Vector3G::up);
    EXPECT_TRUE(Near(stage.transform().forward(), want * Vector3G::forward, 1e-4f));
    EXPECT_TRUE(Near(stage.transform().up(), tilt * Vector3G::up, 1e-4f));
    EXPECT_TRUE(Near(stage.transform().position(), {5, 1, 2}));
}

INSTANTIATE_TEST_SUITE_P(Stages, StageMovementTurn,
                         ::testing::Values(TurnCase{"TenRpm", 10, 60},
                                           TurnCase{"ThirtyRpm", 30, 180},
                                           TurnCase{"Backwards", -5, -30}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
