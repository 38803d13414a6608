/*
 * Checks how a road block joins a track branch and which rules decide whether it fits there. The
 * road tests build a template with the track kit, copy it, and pass the copy to AddToBranch with a
 * branch of known length; they then compare end positions, mark counts and any branches started at
 * a fork. The others cover difficulty ranges, objects shown by layer and the lists on an exit.
 * Positions are measured from the start of the whole track, so a branch that begins at a fork
 * carries its start length along.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/base/GameEvents.h"
#include "game/support/TrackKit.h"
#include "game/track/TrackBranch.h"
#include "support/EngineFixture.h"

using game::EndlessBlock;
using game::TrackBranch;
using testing_support::EngineTest;

namespace {

class EndlessBlockTest : public EngineTest {
  protected:
    // A branch that already holds `length` units of road.
    std::shared_ptr<TrackBranch> branchOf(float length) {
        auto b = std::make_shared<TrackBranch>();
        // A length of 0 gives an empty branch; otherwise one filler mark is in it, which Count()
        // includes.
        if (length > 0) {
            engine::GameObject& holder = make("before");
            b->AddToken(track_kit::addMark(eng(), holder, "before", 0, length));
        }
        return b;
    }
};

// Two marks of 40 follow the 120 units already there: 120 + 80 = 200. The count of 3 is the filler
// mark plus those two, and with a single way through no new branch is created.
TEST_F(EndlessBlockTest, AStraightBlockEndsWhereItsMarksEnd) {
    EndlessBlock& tpl = track_kit::straightBlock(eng(), "S", 80, {{"Any", 0, 0, 100}}, 2);
    auto& block = *eng().instantiate(tpl.gameObject()).getComponent<EndlessBlock>();
    auto branch = branchOf(120);
    std::vector<std::shared_ptr<TrackBranch>> created;
    block.AddToBranch(branch, created);
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(block.endTrackPositions, std::vector<float>{200});
    EXPECT_FLOAT_EQ(branch->length, 200);
    EXPECT_EQ(branch->Count(), 3);
    EXPECT_FLOAT_EQ(block.GetMaxEndTrackPosition(), 200);
}

TEST_F(EndlessBlockTest, AForkBlockStartsABranchPerExitAtTheForksEnd) {
    EndlessBlock& tpl = track_kit::forkBlock(eng(), "F", 40, 60);
    auto& block = *eng().instantiate(tpl.gameObject()).getComponent<EndlessBlock>();
    auto branch = branchOf(460);  // 460 + the 40-unit stem end at 500
    std::vector<std::shared_ptr<TrackBranch>> created;
    block.AddToBranch(branch, created);
    ASSERT_EQ(created.size(), 2u);
    for (const auto& c : created) {
        EXPECT_FLOAT_EQ(c->startLength, 500);
        EXPECT_FLOAT_EQ(c->length, 60);
    }
    // One end per exit, both at 500 + 60.
    EXPECT_EQ(block.endTrackPositions, (std::vector<float>{560, 560}));
    // The new branches follow the exits' order.
    EXPECT_EQ(created[0]->Item(0), block.links[1]->firstBranchToken.get());
    // links[0] is the entry, so the exits that match created[0] and created[1] are links[1] and
    // links[2].
    EXPECT_EQ(created[1]->Item(0), block.links[2]->firstBranchToken.get());
}

// Guards against taking a branch's own length for its place on the track. When the second fork
// opens, the arm holds 60 + 80 + 40 = 180 units of its own, but it began at 500, so the new
// branches must start at 680 and not at 180.
TEST_F(EndlessBlockTest, AForkOnABranchThatBeganAtAForkStartsWhereThatBranchEnds) {
    EndlessBlock& forkTpl = track_kit::forkBlock(eng(), "F", 40, 60);
    EndlessBlock& straightTpl = track_kit::straightBlock(eng(), "S", 80);
    auto instance = [&](EndlessBlock& tpl) -> EndlessBlock& {
        return *eng().instantiate(tpl.gameObject()).getComponent<EndlessBlock>();
    };
    std::vector<std::shared_ptr<TrackBranch>> arms;
    instance(forkTpl).AddToBranch(branchOf(460), arms);
    ASSERT_EQ(arms.size(), 2u);
    // One arm goes on: 500 + 60 of the arm + 80 of road, then the second fork's 40-unit stem.
    const std::shared_ptr<TrackBranch> arm = arms[1];
    ASSERT_FLOAT_EQ(arm->startLength, 500);
    EndlessBlock& straight = instance(straightTpl);
    std::vector<std::shared_ptr<TrackBranch>> none;
    straight.AddToBranch(arm, none);
    // 500 where the arm starts, plus its 60, plus 80 of straight road.
    EXPECT_EQ(straight.endTrackPositions, std::vector<float>{640});
    EndlessBlock& second = instance(forkTpl);
    std::vector<std::shared_ptr<TrackBranch>> created;
    second.AddToBranch(arm, created);
    ASSERT_EQ(created.size(), 2u);
    for (const auto& c : created) {
        EXPECT_FLOAT_EQ(c->startLength, 680);
        EXPECT_FLOAT_EQ(c->length, 60);
        // The new branch's first mark sits on the track where the stem ends.
        EXPECT_FLOAT_EQ(c->GetTrackPosition(*c->Item(0), 0), 680);
        // Position 690 is 10 units into the first mark, which covers 680 to 740.
        EXPECT_EQ(c->EvaluateAt(690, 0).mark, c->Item(0));
    }
    EXPECT_EQ(second.endTrackPositions, (std::vector<float>{740, 740}));
}

TEST_F(EndlessBlockTest, AMarkWithoutNextMarkEndsTheRoadInsideTheBlock) {
    EndlessBlock& tpl = track_kit::straightBlock(eng(), "S", 90, {{"Any", 0, 0, 100}}, 3);
    // Break the chain after the second mark.
    game::Mark* second = tpl.firstToken->nextLinks[0].get();
    // Cut in the template before it is copied, so the copy has the gap as well. The third mark
    // stays in the block but can't be reached going forward: two marks of 30 give 60, and the
    // count is 2 because this branch starts without a filler.
    second->nextLinks.clear();
    auto& block = *eng().instantiate(tpl.gameObject()).getComponent<EndlessBlock>();
    auto branch = branchOf(0);
    std::vector<std::shared_ptr<TrackBranch>> created;
    block.AddToBranch(branch, created);
    EXPECT_EQ(branch->Count(), 2);
    EXPECT_FLOAT_EQ(branch->length, 60);
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits or underscores.
struct DifficultyCase {
    const char* name;
    std::vector<EndlessBlock::Layer> layers;
    int difficulty;
    bool inRange;
    int min;
    int max;
};

// GoogleTest finds this by the argument's type and prints the name on a failure instead of the raw
// bytes of the struct.
void PrintTo(const DifficultyCase& c, std::ostream* os) {
    *os << c.name;
}

class Difficulty : public EndlessBlockTest, public ::testing::WithParamInterface<DifficultyCase> {};

// The range check skips relax layers, but the bounds don't follow it: with Relax 0 to 100 and Hard
// 60 to 100, difficulty 30 is out of range while the minimum is still 0.
TEST_P(Difficulty, OnlyNonRelaxLayersCount) {
    const auto& c = GetParam();
    EndlessBlock& b = track_kit::straightBlock(eng(), "B", 10, c.layers);
    EXPECT_EQ(b.IsDifficultyInRange(c.difficulty), c.inRange);
    EXPECT_EQ(b.GetDifficultyMin(), c.min);
    EXPECT_EQ(b.GetDifficultyMax(), c.max);
}

// "inside" asks for 40, the very end of Easy, so the upper bound is inclusive. "gap" asks for 50,
// which lies between the layers although the overall bounds are 0 to 100. In "clampedBounds" 150
// becomes 100 and -20 becomes 0, so the minimum exceeds the maximum and nothing fits.
INSTANTIATE_TEST_SUITE_P(
    Layers, Difficulty,
    ::testing::Values(
        DifficultyCase{"noLayers", {}, 10, false, 0, 100},
        DifficultyCase{
            "relaxOnly", {{"Relax", 0, 0, 100}, {"MoreRelax", 0, 0, 100}}, 10, false, 0, 100},
        DifficultyCase{"inside", {{"Easy", 0, 0, 40}, {"Hard", 0, 60, 100}}, 40, true, 0, 100},
        DifficultyCase{"gap", {{"Easy", 0, 0, 40}, {"Hard", 0, 60, 100}}, 50, false, 0, 100},
        DifficultyCase{"relaxCoversButDoesNotCount",
                       {{"Relax", 0, 0, 100}, {"Hard", 0, 60, 100}},
                       30,
                       false,
                       0,
                       100},
        DifficultyCase{"clampedBounds", {{"Odd", 0, 150, -20}}, 50, false, 100, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndlessBlockTest, ObjectsShowOnlyOnTheirLayers) {
    EndlessBlock& tpl = track_kit::straightBlock(eng(), "S", 40);
    // The child has a renderer and a collider of its own, so the test sees whether the switch
    // reaches below the object that holds the mask.
    auto addObject = [&](const char* name, int mask) {
        engine::GameObject& o = eng().createObject(name, &tpl.gameObject());
        o.addComponent<game::EndlessObject>().layersMask = mask;
        o.addComponent<engine::MeshRenderer>();
        engine::GameObject& part = eng().createObject("part", &o);
        part.addComponent<engine::MeshRenderer>();
        part.addComponent<engine::BoxCollider>();
    };
    addObject("layer0", 0b001);
    addObject("layer1", 0b010);
    // Bit n of the mask stands for layer n; -1 has every bit set and 0 has none.
    addObject("all", -1);
    addObject("none", 0);
    engine::GameObject& copy = eng().instantiate(tpl.gameObject());
    auto& block = *copy.getComponent<EndlessBlock>();
    // Expects the collider to follow the renderers, so nothing hidden can still be hit.
    auto shown = [&](const char* name) {
        engine::GameObject* o = copy.findChild(name);
        engine::GameObject* part = o->findChild("part");
        const bool renderers = o->getComponent<engine::MeshRenderer>()->enabled() &&
                               part->getComponent<engine::MeshRenderer>()->enabled();
        EXPECT_EQ(part->getComponent<engine::BoxCollider>()->enabled(), renderers) << name;
        return renderers;
    };
    struct Case {
        int layer;
        bool l0, l1, all, none;
    };
    // The same copy runs through all cases, so layer1, hidden in the first, must come back in the
    // second. Layer -1 means no active layer and hides even the object whose mask has every bit.
    for (const Case& c : {Case{0, true, false, true, false}, Case{1, false, true, true, false},
                          Case{-1, false, false, false, false}}) {
        block.activeLayer = c.layer;
        // Set on purpose, so the check below proves that OnMove clears it.
        block.toDelete = true;
        // The layer must be set before this message, since handling it is what updates the
        // objects.
        engine::broadcast(&copy, game::GameEvents::OnMove, engine::Delivery::Silent);
        EXPECT_FALSE(block.toDelete);
        EXPECT_EQ(shown("layer0"), c.l0) << c.layer;
        EXPECT_EQ(shown("layer1"), c.l1) << c.layer;
        EXPECT_EQ(shown("all"), c.all) << c.layer;
        EXPECT_EQ(shown("none"), c.none) << c.layer;
    }
}

TEST_F(EndlessBlockTest, ExitListsWhiteBeforeBlack) {
    EndlessBlock& a = track_kit::straightBlock(eng(), "A", 10);
    EndlessBlock& b = track_kit::straightBlock(eng(), "B", 10);
    // The lists hold blocks while Accepts takes an id, so the two blocks need different ids to be
    // told apart.
    a.id = 0;
    b.id = 1;
    game::EndlessBlockLink& exit = *a.links[1];
    // With both lists empty, any block may follow.
    EXPECT_TRUE(exit.Accepts(1));
    exit.blackList = {&b};
    EXPECT_FALSE(exit.Accepts(1));
    EXPECT_TRUE(exit.Accepts(0));
    // The black list still names b here. A white list with entries also shuts out whatever it
    // doesn't name, so id 0, accepted a moment ago, is now refused.
    exit.whiteList = {&b};
    EXPECT_TRUE(exit.Accepts(1));  // on both lists: the white list decides
    EXPECT_FALSE(exit.Accepts(0));
}

}  // namespace
