/*
 * Checks the registry that files level objects in a quadtree of cells and answers queries by box,
 * category and mask. The first tests build bare trees and look at their shape and at the cell
 * chosen for a box; later ones let a level root build the tree, file the objects and send their
 * events. Changes, moves and destruction are then followed through the per-cell counts, which are
 * compared with a fresh count of each subtree. Since filing depends on an initialised root, tests
 * add objects first and then initialise, or call Initialize on late ones themselves. The final
 * tests store dates as text in the preferences.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/events/EventTable.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/track/LevelCell.h"
#include "game/track/LevelObject.h"
#include "game/track/LevelRoot.h"
#include "game/track/MovingLevelObject.h"
#include "math/MathTestUtils.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using game::LevelCell;
using game::LevelObject;
using game::LevelRoot;
using game::MovingLevelObject;
using Tessel::BoundsG;
using Tessel::Vector3G;
using testing_support::EngineTest;

namespace Tessel {
// GoogleTest finds PrintTo by the namespace of its argument, so this has to live in Tessel to give
// readable boxes in failure messages.
inline void PrintTo(const BoundsG& b, std::ostream* os) {
    *os << "[";
    PrintTo(b.min(), os);
    *os << " - ";
    PrintTo(b.max(), os);
    *os << "]";
}
}  // namespace Tessel

namespace {

// Takes two corners. The two-argument BoundsG constructor used elsewhere in these tests starts
// from the centre instead.
BoundsG box(Vector3G min, Vector3G max) {
    return BoundsG::fromMinMax(min, max);
}

// Counts the steps up to the root: the root is level 0, and a leaf of a five-level tree is level
// 4.
int levelOf(const LevelCell* cell) {
    int level = 0;
    for (const LevelCell* c = cell->Parent(); c; c = c->Parent())
        ++level;
    return level;
}

// Visits a cell before its children and the children in their stored order, the same order in
// which queries return their results.
void forEachCell(const LevelCell& cell, const std::function<void(const LevelCell&)>& f) {
    f(cell);
    for (const LevelCell* child : cell.Children())
        forEachCell(*child, f);
}

void collectObjects(const LevelCell& cell, std::vector<LevelObject*>& out) {
    forEachCell(cell, [&](const LevelCell& c) {
        out.insert(out.end(), c.Objects().begin(), c.Objects().end());
    });
}

// Every cell's counts must equal what its subtree actually holds, and every filed object must
// know its cell.
void expectCountsMatchContents(const LevelCell& root) {
    std::vector<LevelObject*> all;
    collectObjects(root, all);
    // "never" is carried by no object and so checks that an unused category counts 0. Categories
    // found on objects are added; the empty one is left out because it means no category.
    std::set<std::string> categories{"tokens", "traffic", "never"};
    for (const LevelObject* o : all)
        if (!o->Category().empty()) categories.insert(o->Category());
    forEachCell(root, [&](const LevelCell& cell) {
        for (const LevelObject* o : cell.Objects())
            EXPECT_EQ(o->Cell(), &cell);
        std::vector<LevelObject*> below;
        collectObjects(cell, below);
        for (const std::string& cat : categories) {
            const auto n = std::count_if(below.begin(), below.end(), [&](const LevelObject* o) {
                return o->Category() == cat;
            });
            EXPECT_EQ(cell.GetNumObjectsOfCategory(cat), n)
                << cat << " in " << ::testing::PrintToString(cell.Bounds());
        }
        for (int bit = 0; bit < 32; ++bit) {
            // Shifts an unsigned one so that bit 31 is well defined, then converts. Bits are
            // tested one at a time because a mask with several bits counts an object once for each
            // bit it shares.
            const int m = static_cast<int>(1u << bit);
            const auto n = std::count_if(below.begin(), below.end(), [&](const LevelObject* o) {
                return (o->LayersMask() & m) != 0;
            });
            EXPECT_EQ(cell.GetNumObjectsWithMask(m), n) << "bit " << bit;
        }
    });
}

// Keeps the order, so comparing names also checks the order of results.
std::vector<std::string> namesOf(const std::vector<LevelObject*>& objects) {
    std::vector<std::string> names;
    for (const LevelObject* o : objects)
        names.push_back(o->gameObject().name());
    return names;
}

// Gives its object's level object a box when the registry says OnInit, as a track mark does
// with its footprint.
class Footprint : public engine::Component {
  public:
    BoundsG footprint;
    static void registerEvents(engine::EventTable& t) { t.on("OnInit", &Footprint::onInit); }
    // At this point the object has already been filed with the box taken from its placement;
    // SetBounds moves it to the cell that fits the footprint.
    void onInit() { gameObject().getComponent<LevelObject>()->SetBounds(footprint); }
};

// Writes what reaches its object, and whether the object's level object was filed by then.
class Recorder : public engine::Component {
  public:
    // Must be set before the object is initialised, because write() uses it without a check.
    testing_support::Journal* journal = nullptr;
    static void registerEvents(engine::EventTable& t) {
        t.on("OnInit", &Recorder::onInit);
        t.on("OnPostInit", &Recorder::onPostInit);
    }
    void onInit() { write("OnInit"); }
    void onPostInit() { write("OnPostInit"); }

  private:
    void write(const char* event) {
        const LevelObject* lo = gameObject().getComponent<LevelObject>();
        // The suffix appears only if a level object is present and has a cell at that moment,
        // which makes the order of filing and events visible in the journal.
        journal->add(gameObject().name() + ":" + event + (lo && lo->Cell() ? ":filed" : ""));
    }
};

// A square of 2000 by 2000 on the ground, 20 high. Five levels halve the sides four times, so a
// leaf measures 125 by 125 and keeps the full height.
const BoundsG kWorld = box({-1000, -10, -1000}, {1000, 10, 1000});

class LevelRegistryTest : public EngineTest {
  protected:
    // Leaves the root uninitialised: tests add their objects below it first and then call
    // Initialize, which files them.
    LevelRoot& makeRoot(const BoundsG& world = kWorld) {
        GameObject& o = make("LevelRoot");
        LevelRoot& r = o.addComponent<LevelRoot>();
        r.worldBoundsMin = world.min();
        r.worldBoundsMax = world.max();
        return r;
    }
    // A level object below the root whose box is set on OnInit.
    template <class T = LevelObject>
    T& addObject(LevelRoot& root, const std::string& name, const BoundsG& footprint,
                 const std::string& category = {}, int mask = 0) {
        GameObject& o = make(name, &root.gameObject());
        // Before OnInit the box is a point at the placement, so putting the object at the
        // footprint's centre keeps both boxes in the same place.
        o.transform().setPosition(footprint.center);
        T& lo = o.addComponent<T>();
        lo.category = category;
        lo.layersMask = mask;
        o.addComponent<Footprint>().footprint = footprint;
        return lo;
    }
};

// ---- the tree ----------------------------------------------------------------------------

TEST(LevelQuadTree, FiveLevelsMake341CellsOf256Leaves) {
    // Each level has four times the cells of the one above: 1 + 4 + 16 + 64 + 256 = 341.
    auto root = LevelRoot::BuildQuadTree(kWorld, 5, true);
    int cells = 0, leaves = 0;
    std::map<int, int> perLevel;
    forEachCell(*root, [&](const LevelCell& c) {
        ++cells;
        ++perLevel[levelOf(&c)];
        if (c.Children().empty()) {
            ++leaves;
            // No branch of the tree may end early: each leaf has to sit on the last level.
            EXPECT_EQ(levelOf(&c), 4);
        } else {
            EXPECT_EQ(c.Children().size(), 4u);
        }
        for (const LevelCell* child : c.Children())
            EXPECT_EQ(child->Parent(), &c);
    });
    EXPECT_EQ(cells, 341);
    EXPECT_EQ(leaves, 256);
    EXPECT_EQ(perLevel, (std::map<int, int>{{0, 1}, {1, 4}, {2, 16}, {3, 64}, {4, 256}}));
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(root->Bounds(), kWorld);
}

// The depth counts levels and not splits, so 1 means the root alone.
TEST(LevelQuadTree, ADepthOfOneIsASingleLeaf) {
    auto root = LevelRoot::BuildQuadTree(kWorld, 1, true);
    EXPECT_TRUE(root->Children().empty());
}

// yUp chooses the ground plane: true splits x and z and keeps y whole, false splits x and y and
// keeps z whole.
struct SplitCase {
    const char* name;
    bool yUp;
    BoundsG world;
    std::vector<BoundsG> children;  // in order
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class QuadTreeSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(QuadTreeSplit, ChildrenGoMinMinThenMaxMinThenMaxMaxThenMinMax) {
    const SplitCase& c = GetParam();
    // Three levels are the least that give the first child children of its own.
    auto root = LevelRoot::BuildQuadTree(c.world, 3, c.yUp);
    ASSERT_EQ(root->Children().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(root->Children()[i]->Bounds(), c.children[i]) << "child " << i;
    // One level down the same pattern inside the first child.
    const LevelCell* first = root->Children()[0];
    ASSERT_EQ(first->Children().size(), 4u);
    // Index 2 is the quadrant with the larger values on both axes, so it runs from the parent's
    // centre to its maximum. In XZ the first child has centre (-500, 0, -500), and going down by
    // 10 to the floor gives the grandchild's minimum (-500, -10, -500).
    const BoundsG& grandchild = first->Children()[2]->Bounds();
    EXPECT_EQ(grandchild.min(),
              first->Bounds().center - (c.yUp ? Vector3G{0, 10, 0} : Vector3G{0, 0, 10}));
    EXPECT_EQ(grandchild.max(), first->Bounds().max());
}

INSTANTIATE_TEST_SUITE_P(
    LevelTreeAxes, QuadTreeSplit,
    ::testing::Values(
        SplitCase{"GroundInXZ",
                  true,
                  kWorld,
                  {box({-1000, -10, -1000}, {0, 10, 0}), box({0, -10, -1000}, {1000, 10, 0}),
                   box({0, -10, 0}, {1000, 10, 1000}), box({-1000, -10, 0}, {0, 10, 1000})}},
        SplitCase{"GroundInXY",
                  false,
                  box({-1000, -1000, -10}, {1000, 1000, 10}),
                  {box({-1000, -1000, -10}, {0, 0, 10}), box({0, -1000, -10}, {1000, 0, 10}),
                   box({0, 0, -10}, {1000, 1000, 10}), box({-1000, 0, -10}, {0, 1000, 10})}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- filing ------------------------------------------------------------------------------

struct FilingCase {
    const char* name;
    BoundsG world;
    BoundsG object;
    BoundsG expectedCell;
    int expectedLevel;
};

void PrintTo(const FilingCase& c, std::ostream* os) {
    *os << c.name;
}

class Filing : public EngineTest, public ::testing::WithParamInterface<FilingCase> {};

TEST_P(Filing, AnObjectGoesToTheDeepestCellHoldingItsBoxFromWhereverTheSearchStarts) {
    const FilingCase& c = GetParam();
    auto root = LevelRoot::BuildQuadTree(c.world, 5, true);
    // There is no LevelRoot here, so SetBounds only stores the box; the tree is searched directly
    // and the object is never filed in it.
    LevelObject& obj = make("object").addComponent<LevelObject>();
    obj.SetBounds(c.object);
    // From the root, and from leaves far from the answer, which must climb first.
    std::vector<LevelCell*> starts{root.get()};
    // Following the first child down ends in the leaf at the minimum corner, -1000 to -875 on both
    // axes. Index 2 below ends in the opposite one, 875 to 1000.
    LevelCell* leaf = root.get();
    while (!leaf->Children().empty())
        leaf = leaf->Children().front();
    starts.push_back(leaf);
    leaf = root.get();
    while (!leaf->Children().empty())
        leaf = leaf->Children()[2];
    starts.push_back(leaf);
    for (LevelCell* start : starts) {
        LevelCell* cell = start->FindObjectContainmentCell(&obj);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Bounds(), c.expectedCell)
            << "from " << ::testing::PrintToString(start->Bounds());
        EXPECT_EQ(levelOf(cell), c.expectedLevel);
    }
}

// The floor is at y 0, exactly where flat objects lie. With a strict test on the minimum side no
// cell contains such a box, and the root takes it as a last resort.
const BoundsG kFlatFloorWorld = box({-1000, 0, -1000}, {1000, 10, 1000});

// The box from x 10 to 18 and z 30 to 50 goes down through cells of side 1000, 500 and 250 to the
// leaf from 0 to 125. A box from 490 to 510 fits the quadrant from 0 to 1000 but is cut by the
// split at 500, so it stays on level 1. A box starting at x 0 is not strictly inside that quadrant
// and remains in the root, while one ending at 125 still counts as inside its leaf.
INSTANTIATE_TEST_SUITE_P(
    LevelFiling, Filing,
    ::testing::Values(
        FilingCase{"WellInsideALeaf", kWorld, box({10, 0, 30}, {18, 0, 50}),
                   box({0, -10, 0}, {125, 10, 125}), 4},
        FilingCase{"OnTheWorldsMinFloorStaysInTheRoot", kFlatFloorWorld,
                   box({10, 0, 30}, {18, 0, 50}), kFlatFloorWorld, 0},
        // The containment test is strict on the min side only.
        FilingCase{"StartingOnAQuadrantsMinFaceStaysInTheRoot", kWorld, box({0, 0, 30}, {8, 0, 50}),
                   kWorld, 0},
        FilingCase{"EndingOnALeafsMaxFaceStaysInTheLeaf", kWorld, box({117, 0, 30}, {125, 0, 50}),
                   box({0, -10, 0}, {125, 10, 125}), 4},
        FilingCase{"AcrossTheCentreOfAQuadrant", kWorld, box({490, 0, 490}, {510, 0, 510}),
                   box({0, -10, 0}, {1000, 10, 1000}), 1},
        FilingCase{"InTheLastLeaf", kWorld, box({990, 0, 990}, {1000, 0, 1000}),
                   box({875, -10, 875}, {1000, 10, 1000}), 4},
        FilingCase{"LargerThanTheWorld", kWorld, box({-2000, -20, -2000}, {2000, 20, 2000}), kWorld,
                   0},
        FilingCase{"OutsideTheWorld", kWorld, box({1500, 0, 0}, {1510, 0, 10}), kWorld, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- initialisation ----------------------------------------------------------------------

TEST_F(LevelRegistryTest, BeforeInitializeNothingIsFiledAndQueriesFindNothing) {
    LevelRoot& root = makeRoot();
    LevelObject& a = addObject(root, "a", box({10, 0, 30}, {18, 0, 50}), "tokens", 1);
    EXPECT_FALSE(root.IsInitialized());
    // Initialising an object without an initialised root is allowed: it simply gets no cell, and
    // queries return empty lists.
    a.Initialize();
    EXPECT_EQ(a.Cell(), nullptr);
    EXPECT_TRUE(root.Query(kWorld).empty());
    EXPECT_TRUE(root.Query(kWorld, "tokens").empty());
    EXPECT_TRUE(root.Query(kWorld, 1).empty());
    EXPECT_TRUE(root.QueryCategory("tokens").empty());
    EXPECT_TRUE(root.QueryMask(-1).empty());
    EXPECT_EQ(root.RootCell(), nullptr);
}

TEST_F(LevelRegistryTest, InitializeBuildsTheWorldBoxAndFilesInactiveObjectsWithEventsInTreeOrder) {
    LevelRoot& root = makeRoot();
    root.worldBounds = BoundsG();  // worked out again from min and max
    LevelObject& a = addObject(root, "a", box({10, 0, 30}, {18, 0, 50}));
    GameObject& a1 = make("a1", &a.gameObject());
    // Inactive objects have to be reached as well, both this one and a2 below it.
    a1.setActive(false);
    LevelObject& a1o = a1.addComponent<LevelObject>();
    GameObject& a2 = make("a2", &a1);  // below an inactive object
    LevelObject& a2o = a2.addComponent<LevelObject>();
    LevelObject& b = addObject(root, "b", box({-990, 0, -990}, {-980, 0, -980}));
    // Added after the footprints, and the journal is set here, before Initialize sends the first
    // event.
    for (GameObject* o : {&a.gameObject(), &a1, &a2, &b.gameObject()})
        o->addComponent<Recorder>().journal = &j;

    root.Initialize();

    EXPECT_EQ(root.worldBounds, kWorld);
    ASSERT_NE(root.RootCell(), nullptr);
    EXPECT_EQ(root.RootCell()->Bounds(), kWorld);
    // Each object gets OnInit once filed and before the next one is initialised; OnPostInit
    // comes after all of them.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:OnInit:filed", "a1:OnInit:filed",
                                                 "a2:OnInit:filed", "b:OnInit:filed",
                                                 "a:OnPostInit:filed", "a1:OnPostInit:filed",
                                                 "a2:OnPostInit:filed", "b:OnPostInit:filed"}));
    EXPECT_NE(a1o.Cell(), nullptr);
    EXPECT_NE(a2o.Cell(), nullptr);
    // The footprints given on OnInit decide the cells.
    EXPECT_EQ(a.Cell()->Bounds(), box({0, -10, 0}, {125, 10, 125}));
    EXPECT_EQ(b.Cell()->Bounds(), box({-1000, -10, -1000}, {-875, 10, -875}));
    // Four results for four objects: the inactive pair is found by queries like the others.
    EXPECT_EQ(root.Query(kWorld).size(), 4u);
    expectCountsMatchContents(*root.RootCell());
}

TEST_F(LevelRegistryTest, InitializingAgainFilesEveryObjectOnce) {
    LevelRoot& root = makeRoot();
    LevelObject& a = addObject(root, "a", box({10, 0, 30}, {18, 0, 50}), "tokens", 1);
    root.Initialize();
    // A repeated Initialize on a filed object must not enter it a second time, which would show as
    // a count of 2.
    a.Initialize();
    EXPECT_EQ(root.RootCell()->GetNumObjectsOfCategory("tokens"), 1);
    // Initialising the root again has to end with the same single entry, both in the counts and in
    // the query.
    root.Initialize();
    EXPECT_EQ(root.RootCell()->GetNumObjectsOfCategory("tokens"), 1);
    EXPECT_EQ(root.QueryCategory("tokens").size(), 1u);
    expectCountsMatchContents(*root.RootCell());
}

// The scale of 2 applies to both sources. The mesh from -1 to 1 becomes 4 wide, giving x 198 to
// 202; the collider of 3 x 1 x 1 becomes 6 x 2 x 2, giving x 197 to 203 and y -1 to 1.
struct PlacementCase {
    const char* name;
    bool renderer;
    bool mesh;
    BoundsG expected;       // object at (200, 0, 300) scaled by 2, mesh from -1 to 1
    bool collider = false;  // a box of 3 x 1 x 1
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class Placement : public EngineTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, TheBoxIsTheRenderersElseTheCollidersElseAPointAtThePlacement) {
    const PlacementCase& c = GetParam();
    GameObject& o = make("thing");
    o.transform().setPosition({200, 0, 300});
    o.transform().setLocalScale({2, 2, 2});
    // Mesh and renderer are added independently, because the renderer's box counts only when both
    // are present; with one of them missing the object falls back to a point.
    if (c.mesh) {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->vertices = {{-1, -1, -1}, {1, 1, 1}};
        mesh->recalculateBounds();
        o.addComponent<engine::MeshFilter>().mesh = mesh;
    }
    if (c.renderer) o.addComponent<engine::MeshRenderer>();
    if (c.collider) o.addComponent<engine::BoxCollider>().setSize({3, 1, 1});
    LevelObject& lo = o.addComponent<LevelObject>();
    // Works out the box and the matrices although this test has no level root to file the object.
    lo.Initialize();
    EXPECT_EQ(lo.Bounds(), c.expected);
    EXPECT_EQ(lo.LocalToWorld(), o.transform().localToWorldMatrix());
    EXPECT_EQ(lo.WorldToLocal(), o.transform().worldToLocalMatrix());
}

INSTANTIATE_TEST_SUITE_P(
    LevelBoxSources, Placement,
    ::testing::Values(
        PlacementCase{"MeshRenderer", true, true, box({198, -2, 298}, {202, 2, 302})},
        PlacementCase{"MeshWithoutRenderer", false, true, BoundsG({200, 0, 300}, Vector3G::zero)},
        PlacementCase{"RendererWithoutMesh", true, false, BoundsG({200, 0, 300}, Vector3G::zero)},
        PlacementCase{"Nothing", false, false, BoundsG({200, 0, 300}, Vector3G::zero)},
        PlacementCase{"Collider", false, false, box({197, -1, 299}, {203, 1, 301}), true},
        PlacementCase{"RendererBeforeCollider", true, true, box({198, -2, 298}, {202, 2, 302}),
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelRegistryTest, ALevelRootOnARootObjectSurvivesSceneLoadsOneBelowAnotherDoesNot) {
    LevelRoot& top = makeRoot();
    GameObject& holder = make("holder");
    GameObject& inner = make("inner", &holder);
    // This root's object has two ancestors' worth of scene placement to respect: it sits below
    // holder, and holder must stay in the active scene rather than be moved along with it.
    inner.addComponent<LevelRoot>();
    EXPECT_EQ(top.gameObject().scene(), &eng().scenes().persistentScene());
    EXPECT_EQ(holder.scene(), &eng().scenes().activeScene());
}

// ---- queries -----------------------------------------------------------------------------

class LevelQueryTest : public LevelRegistryTest {
  protected:
    void SetUp() override {
        // Objects are added before Initialize, so their footprints arrive through OnInit and the
        // cells are settled when the tests begin.
        root = &makeRoot();
        // Created in this order; filed in different cells.
        a = &addObject(*root, "a", box({10, 0, 30}, {18, 0, 50}), "tokens", 0b001);
        b = &addObject(*root, "b", box({-300, 0, -300}, {-290, 0, -290}), "tokens", 0b010);
        c = &addObject(*root, "c", box({490, 0, 490}, {510, 0, 510}), "traffic", 0b011);
        // Lies wholly outside the world, so it is kept in the root cell and is found only by boxes
        // that reach x 1500.
        d = &addObject(*root, "d", box({1500, 0, 0}, {1510, 0, 10}), "tokens", 0b100);
        // Has no category and no mask bits, which makes it the plain starting point for the tests
        // that set them. It shares a leaf with a.
        e = &addObject(*root, "e", BoundsG({100, 0, 100}, Vector3G::zero));
        root->Initialize();
    }
    LevelRoot* root = nullptr;
    LevelObject *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
    // Larger than the world on each side, so that it also reaches d.
    const BoundsG everywhere = box({-5000, -50, -5000}, {5000, 50, 5000});
};

TEST_F(LevelQueryTest, ResultsComeDepthFirstACellsObjectsBeforeItsChildren) {
    // d lies off the world, in the root; b in the first quadrant; c in the third quadrant's
    // own cell; a and e in a leaf below it, in filing order.
    EXPECT_EQ(namesOf(root->Query(everywhere)),
              (std::vector<std::string>{"d", "b", "c", "a", "e"}));
    EXPECT_EQ(d->Cell(), root->RootCell());
    EXPECT_EQ(c->Cell(), root->RootCell()->Children()[2]);
}

TEST_F(LevelQueryTest, CategoryFilters) {
    EXPECT_TRUE(root->Query(everywhere, "never").empty());
    EXPECT_TRUE(root->QueryCategory("never").empty());
    EXPECT_EQ(namesOf(root->Query(everywhere, "tokens")),
              (std::vector<std::string>{"d", "b", "a"}));
    EXPECT_EQ(namesOf(root->Query(everywhere, "traffic")), (std::vector<std::string>{"c"}));
    // The world box as query box: d, off the world, does not touch it.
    EXPECT_EQ(namesOf(root->QueryCategory("tokens")), (std::vector<std::string>{"b", "a"}));
    // Growing the world query until it touches d brings it in.
    BoundsG wider = kWorld;
    // The box now ends at x 1500, exactly where d begins: touching is enough.
    wider.setMinMax(kWorld.min(), {1500, 10, 1000});
    EXPECT_EQ(namesOf(root->Query(wider, "tokens")), (std::vector<std::string>{"d", "b", "a"}));
}

struct MaskCase {
    int mask;
    std::vector<std::string> expected;
};

void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << "mask " << c.mask;
}

class MaskQuery : public LevelQueryTest, public ::testing::WithParamInterface<MaskCase> {};

// -1 switches the filter off, which is why e, with no bits at all, is found. Any other mask asks
// for at least one shared bit: 0b001 finds c (0b011) and a (0b001), and 0 finds nothing.
TEST_P(MaskQuery, MaskBitsFilterMinusOneDoesNot) {
    const MaskCase& m = GetParam();
    EXPECT_EQ(namesOf(root->Query(everywhere, m.mask)), m.expected);
    // The same with the world box; d is off it.
    std::vector<std::string> inWorld = m.expected;
    // QueryMask searches the world box, so the expected list is the same without d, and the
    // remaining order is kept.
    std::erase(inWorld, "d");
    EXPECT_EQ(namesOf(root->QueryMask(m.mask)), inWorld);
}

INSTANTIATE_TEST_SUITE_P(LevelMasks, MaskQuery,
                         ::testing::Values(MaskCase{-1, {"d", "b", "c", "a", "e"}}, MaskCase{0, {}},
                                           MaskCase{0b001, {"c", "a"}}, MaskCase{0b010, {"b", "c"}},
                                           MaskCase{0b100, {"d"}}, MaskCase{0b110, {"d", "b", "c"}},
                                           MaskCase{0b1000, {}}));

TEST_F(LevelQueryTest, CategoryAndMaskTogether) {
    // Both conditions must hold. c shares bits with 0b011 but is traffic, and d is a token with
    // only bit 0b100, so b and a remain.
    EXPECT_EQ(namesOf(root->Query(everywhere, "tokens", 0b011)),
              (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(root->Query(everywhere, "traffic", 0b100).empty());
}

TEST_F(LevelQueryTest, ASmallBoxFindsWhatItTouches) {
    EXPECT_EQ(namesOf(root->Query(box({0, -1, 0}, {20, 1, 40}))), (std::vector<std::string>{"a"}));
    // Touching a face counts.
    EXPECT_EQ(namesOf(root->Query(box({18, 0, 50}, {100, 0, 100}))),
              (std::vector<std::string>{"a", "e"}));
    EXPECT_TRUE(root->Query(box({200, 0, 200}, {300, 0, 300})).empty());
    // A point on the corners of many cells.
    EXPECT_EQ(namesOf(root->Query(BoundsG({500, 0, 500}, Vector3G::zero))),
              (std::vector<std::string>{"c"}));
    // The results vector is emptied first.
    std::vector<LevelObject*> results{e};
    root->Query(box({0, -1, 0}, {20, 1, 40}), {}, -1, results);
    EXPECT_EQ(namesOf(results), (std::vector<std::string>{"a"}));
}

// ---- changes after filing ----------------------------------------------------------------

// Per cell, the count for key before and after a change; expect +delta on the path from the
// object's cell to the root and no change elsewhere.
void expectChangeOnPathOnly(const LevelCell& root, const LevelCell* cell,
                            const std::map<const LevelCell*, int>& before,
                            const std::function<int(const LevelCell&)>& count, int delta) {
    std::set<const LevelCell*> path;
    for (const LevelCell* c = cell; c; c = c->Parent())
        path.insert(c);
    // A path to the root has one cell more than the object's level, so a leaf on level 4 gives 5.
    // This confirms that the path was collected whole before it is used.
    ASSERT_EQ(path.size(), static_cast<size_t>(levelOf(cell) + 1));
    forEachCell(root, [&](const LevelCell& c) {
        // before must come from the same tree: at() throws for a cell that was not there when the
        // snapshot was taken.
        EXPECT_EQ(count(c), before.at(&c) + (path.count(&c) ? delta : 0));
    });
}

// Keyed by the address of the cell, so a snapshot is of use only as long as the tree is not
// rebuilt.
std::map<const LevelCell*, int> snapshot(const LevelCell& root,
                                         const std::function<int(const LevelCell&)>& count) {
    std::map<const LevelCell*, int> m;
    forEachCell(root, [&](const LevelCell& c) { m[&c] = count(c); });
    return m;
}

TEST_F(LevelQueryTest, ACategoryChangeMovesTheCountsAlongThePathToTheRoot) {
    const LevelCell& tree = *root->RootCell();
    auto tokens = [](const LevelCell& c) { return c.GetNumObjectsOfCategory("tokens"); };
    // Taken while e has no category, so it serves as the baseline for each later step.
    auto before = snapshot(tree, tokens);
    e->SetCategory("tokens");
    expectChangeOnPathOnly(tree, e->Cell(), before, tokens, +1);
    EXPECT_EQ(e->Category(), "tokens");
    // e comes after a because both sit in the same leaf and a category change leaves the filing
    // order alone.
    EXPECT_EQ(namesOf(root->QueryCategory("tokens")), (std::vector<std::string>{"b", "a", "e"}));

    auto traffic = [](const LevelCell& c) { return c.GetNumObjectsOfCategory("traffic"); };
    auto trafficBefore = snapshot(tree, traffic);
    e->SetCategory("traffic");
    // Tokens must be back at the baseline: going from one category to another takes e out of the
    // old counts as well as adding it to the new ones.
    expectChangeOnPathOnly(tree, e->Cell(), before, tokens, 0);
    expectChangeOnPathOnly(tree, e->Cell(), trafficBefore, traffic, +1);
    // An empty category means uncounted, so traffic returns to its own baseline too.
    e->SetCategory("");
    expectChangeOnPathOnly(tree, e->Cell(), trafficBefore, traffic, 0);
    expectCountsMatchContents(tree);
}

TEST_F(LevelQueryTest, AMaskChangeMovesTheBitCountsAlongThePathToTheRoot) {
    const LevelCell& tree = *root->RootCell();
    auto bit2 = [](const LevelCell& c) { return c.GetNumObjectsWithMask(0b100); };
    auto bit0 = [](const LevelCell& c) { return c.GetNumObjectsWithMask(0b001); };
    auto before2 = snapshot(tree, bit2);
    auto before0 = snapshot(tree, bit0);
    // Replaces 0b001 by 0b100, so one bit count rises and the other falls along the same path.
    a->SetLayersMask(0b100);
    expectChangeOnPathOnly(tree, a->Cell(), before2, bit2, +1);
    expectChangeOnPathOnly(tree, a->Cell(), before0, bit0, -1);
    EXPECT_EQ(namesOf(root->Query(everywhere, 0b100)), (std::vector<std::string>{"d", "a"}));
    // Bit 31 and the sign bit are bits like the others.
    a->SetLayersMask(static_cast<int>(0x80000000u));
    EXPECT_EQ(namesOf(root->Query(everywhere, static_cast<int>(0x80000000u))),
              (std::vector<std::string>{"a"}));
    // Counts bits and not objects: e has none, c has two, and the other three have one each. -1 is
    // no special value here, unlike in a query.
    EXPECT_EQ(tree.GetNumObjectsWithMask(-1), 5);  // bits of b, c (two), d and a
    expectCountsMatchContents(tree);
}

TEST_F(LevelQueryTest, SetBoundsFilesTheObjectAgain) {
    const LevelCell* oldCell = a->Cell();
    a->SetBounds(box({-990, 0, -990}, {-980, 0, -980}));
    // From here on the old cell pointer is compared and read, which works because filing moves the
    // object but keeps the cells.
    ASSERT_NE(a->Cell(), oldCell);
    EXPECT_EQ(a->Cell()->Bounds(), box({-1000, -10, -1000}, {-875, 10, -875}));
    EXPECT_EQ(std::count(oldCell->Objects().begin(), oldCell->Objects().end(), a), 0);
    // e is still in the old leaf, but it has no category, so the count there drops to 0.
    EXPECT_EQ(oldCell->GetNumObjectsOfCategory("tokens"), 0);
    EXPECT_EQ(a->Cell()->GetNumObjectsOfCategory("tokens"), 1);
    // The root's count stays at a, b and d, since both leaves lie below it.
    EXPECT_EQ(root->RootCell()->GetNumObjectsOfCategory("tokens"), 3);
    EXPECT_EQ(namesOf(root->Query(box({-1000, -1, -1000}, {-900, 1, -900}))),
              (std::vector<std::string>{"a"}));
    // A box within the same cell leaves it there.
    const LevelCell* cell = a->Cell();
    a->SetBounds(box({-995, 0, -995}, {-990, 0, -990}));
    EXPECT_EQ(a->Cell(), cell);
    // Filing again in the same cell must not leave a second entry.
    EXPECT_EQ(cell->Objects().size(), 1u);
    expectCountsMatchContents(*root->RootCell());
}

TEST_F(LevelQueryTest, ACellMovedUnderAnotherTakesItsCountsAlong) {
    LevelCell* tree = root->RootCell();
    // Both pointers are fetched before the move, because taking a cell out shifts the indices of
    // its siblings.
    LevelCell* first = tree->Children()[0];  // holds b
    LevelCell* second = tree->Children()[1];
    first->SetParent(second);
    EXPECT_EQ(first->Parent(), second);
    EXPECT_EQ(tree->Children().size(), 3u);
    EXPECT_EQ(second->Children().back(), first);
    // The one token is b, which arrived with the moved cell; the root's total of 3 is unchanged,
    // as the cell is still below it.
    EXPECT_EQ(second->GetNumObjectsOfCategory("tokens"), 1);
    EXPECT_EQ(tree->GetNumObjectsOfCategory("tokens"), 3);
    // A cell cannot go below its own subtree.
    second->SetParent(first);
    EXPECT_EQ(second->Parent(), tree);
    expectCountsMatchContents(*tree);
}

TEST_F(LevelQueryTest, AnObjectIsFiledInOneCellOnly) {
    LevelCell* elsewhere = root->RootCell()->Children()[1];
    const LevelCell* old = a->Cell();
    // Attaching directly does not look at the box: this quadrant does not contain a. The object
    // has to leave its old cell by itself, and attaching it a second time changes nothing.
    elsewhere->AttachObject(a);
    EXPECT_EQ(a->Cell(), elsewhere);
    EXPECT_EQ(std::count(old->Objects().begin(), old->Objects().end(), a), 0);
    elsewhere->AttachObject(a);
    EXPECT_EQ(elsewhere->Objects().size(), 1u);
    expectCountsMatchContents(*root->RootCell());
}

// ---- lifetime ------------------------------------------------------------------------------

TEST_F(LevelQueryTest, DestroyedObjectsLeaveTheRegistry) {
    // An inactive object was never created and gets no onDestroy; it must still leave.
    GameObject& hidden = make("hidden", &root->gameObject());
    hidden.setActive(false);
    LevelObject& h = hidden.addComponent<LevelObject>();
    h.category = "tokens";
    // The root was initialised before this object existed, so the object has to be initialised by
    // hand to be filed.
    h.Initialize();
    ASSERT_NE(h.Cell(), nullptr);
    // The tokens are a, b, d and hidden.
    EXPECT_EQ(root->RootCell()->GetNumObjectsOfCategory("tokens"), 4);

    // Three ways to go: a whole active object, an inactive one, and a component whose object
    // stays. The frame that follows lets the destruction take effect before the checks.
    eng().destroy(&a->gameObject());
    eng().destroy(&hidden);
    eng().destroy(c);  // the component only
    frame();
    EXPECT_EQ(namesOf(root->Query(everywhere)), (std::vector<std::string>{"d", "b", "e"}));
    EXPECT_EQ(root->RootCell()->GetNumObjectsOfCategory("tokens"), 2);
    EXPECT_EQ(root->RootCell()->GetNumObjectsOfCategory("traffic"), 0);
    // Of the objects with bit 0 or 1 only b, with 0b010, is left; a and c have taken their bits
    // along.
    EXPECT_EQ(root->RootCell()->GetNumObjectsWithMask(0b011), 1);
    expectCountsMatchContents(*root->RootCell());
}

// Filing follows existence and not activity, so a deactivated object keeps its cell and its place
// in the results.
TEST_F(LevelQueryTest, DeactivatedObjectsStayFiled) {
    a->gameObject().setActive(false);
    frame();
    EXPECT_NE(a->Cell(), nullptr);
    EXPECT_EQ(namesOf(root->QueryCategory("tokens")), (std::vector<std::string>{"b", "a"}));
}

TEST_F(LevelQueryTest, WhenTheRootGoesNoObjectKeepsItsCell) {
    // One filed object outside the root's tree: it outlives the root.
    LevelObject& outside = make("outside").addComponent<LevelObject>();
    outside.category = "tokens";
    outside.Initialize();
    ASSERT_NE(outside.Cell(), nullptr);

    eng().destroy(root);  // the component: the objects below stay
    frame();
    // Each object's cell pointer has to be cleared with the tree, as it would otherwise point at a
    // destroyed cell.
    for (LevelObject* o : {a, b, c, d, e, &outside})
        EXPECT_EQ(o->Cell(), nullptr) << o->gameObject().name();
    // Nothing of the old tree is touched from here on (the sanitizer build checks).
    outside.SetBounds(box({0, 0, 0}, {1, 1, 1}));
    outside.SetCategory("traffic");
    outside.SetLayersMask(3);
    a->SetBounds(box({0, 0, 0}, {1, 1, 1}));
    eng().destroy(&outside.gameObject());
    eng().destroy(&a->gameObject());
    frame();
}

TEST_F(LevelQueryTest, DestroyingTheWholeLevelLeavesObjectsOutsideItUnfiled) {
    LevelObject& outside = make("outside").addComponent<LevelObject>();
    outside.Initialize();
    ASSERT_NE(outside.Cell(), nullptr);
    // The root's onDestroy runs before those of the objects below it.
    eng().destroy(&root->gameObject());
    frame();
    // After the level is gone no root may be reported as existing, so the later SetBounds finds
    // nowhere to file and the cell stays null.
    EXPECT_EQ(LevelRoot::Existing(), nullptr);
    EXPECT_EQ(outside.Cell(), nullptr);
    EXPECT_EQ(eng().find("a"), nullptr);
    outside.SetBounds(box({0, 0, 0}, {1, 1, 1}));
    EXPECT_EQ(outside.Cell(), nullptr);
}

// ---- moving objects ------------------------------------------------------------------------

TEST_F(LevelRegistryTest, AMovingObjectFilesItselfAgainEachFrameAndKeepsThePreviousPlacement) {
    LevelRoot& root = makeRoot();
    GameObject& car = make("car", &root.gameObject());
    car.transform().setPosition({-990, 0, -990});
    MovingLevelObject& m = car.addComponent<MovingLevelObject>();
    m.category = "traffic";
    m.layersMask = 0b10;
    root.Initialize();
    ASSERT_NE(m.Cell(), nullptr);
    EXPECT_EQ(m.Cell()->Bounds(), box({-1000, -10, -1000}, {-875, 10, -875}));
    // Before the first move the previous placement equals the current one, so a new object does
    // not seem to have jumped.
    EXPECT_EQ(m.PrevLocalToWorld(), m.LocalToWorld());
    EXPECT_EQ(m.PrevWorldToLocal(), m.WorldToLocal());
    EXPECT_TRUE(m.IsMovable());

    frame();
    // Saved before the car moves: after the next frame these must be the previous matrices, while
    // the current ones follow the transform.
    const Tessel::Matrix4x4G before = car.transform().localToWorldMatrix();
    const Tessel::Matrix4x4G beforeInverse = car.transform().worldToLocalMatrix();
    car.transform().setPosition({300, 0, 300});
    frame();
    // 300 goes from the quadrant 0 to 1000 through 0 to 500 and 250 to 500 down to the leaf from
    // 250 to 375.
    EXPECT_EQ(m.Cell()->Bounds(), box({250, -10, 250}, {375, 10, 375}));
    EXPECT_EQ(m.Bounds(), BoundsG({300, 0, 300}, Vector3G::zero));
    EXPECT_EQ(m.PrevLocalToWorld(), before);
    EXPECT_EQ(m.PrevWorldToLocal(), beforeInverse);
    EXPECT_EQ(m.LocalToWorld(), car.transform().localToWorldMatrix());
    EXPECT_EQ(m.WorldToLocal(), car.transform().worldToLocalMatrix());
    EXPECT_EQ(namesOf(root.Query(box({0, -1, 0}, {400, 1, 400}), "traffic")),
              (std::vector<std::string>{"car"}));
    EXPECT_TRUE(root.Query(box({-1000, -1, -1000}, {-900, 1, -900}), "traffic").empty());
    expectCountsMatchContents(*root.RootCell());

    // With no movement the previous placement catches up with the current one after one frame.
    frame();  // standing still
    EXPECT_EQ(m.PrevLocalToWorld(), m.LocalToWorld());
}

TEST_F(LevelRegistryTest, AMovingObjectMadeAfterInitializeJoinsOnItsFirstFrame) {
    LevelRoot& root = makeRoot();
    root.Initialize();
    GameObject& car = make("car", &root.gameObject());
    car.transform().setPosition({10, 0, 10});
    MovingLevelObject& m = car.addComponent<MovingLevelObject>();
    m.category = "traffic";
    // The root has already been through its objects, so this one has no cell until its own first
    // frame files it.
    EXPECT_EQ(m.Cell(), nullptr);
    frame();
    ASSERT_NE(m.Cell(), nullptr);
    EXPECT_EQ(m.Cell()->Bounds(), box({0, -10, 0}, {125, 10, 125}));
    EXPECT_EQ(root.RootCell()->GetNumObjectsOfCategory("traffic"), 1);
    expectCountsMatchContents(*root.RootCell());
}

TEST_F(LevelRegistryTest, WithoutAnInitialisedRegistryAMovingObjectOnlyTracksItsPlacement) {
    LevelRoot& root = makeRoot();
    GameObject& car = make("car", &root.gameObject());
    MovingLevelObject& m = car.addComponent<MovingLevelObject>();
    // The first frame records the placement at the origin, which the second then reports as the
    // previous one after the move to (5, 0, 5).
    frame();
    car.transform().setPosition({5, 0, 5});
    frame();
    // The box and matrices are kept up to date even though there is no tree to file the object in.
    EXPECT_EQ(m.Cell(), nullptr);
    EXPECT_EQ(m.Bounds(), BoundsG({5, 0, 5}, Vector3G::zero));
    EXPECT_EQ(m.PrevLocalToWorld().getPosition(), Vector3G::zero);
}

// ---- dates -------------------------------------------------------------------------------

TEST_F(LevelRegistryTest, DatesRoundTripAsDecimalTickCounts) {
    // The last value is the largest an int64_t can hold, so reading it back shows that parsing
    // does not overflow early.
    for (int64_t ticks :
         {int64_t{0}, int64_t{1}, int64_t{638400000000000000}, int64_t{9223372036854775807}}) {
        LevelRoot::SetUtcDate("lastDaily", ticks);
        EXPECT_EQ(eng().prefs().getString("lastDaily"), std::to_string(ticks));
        EXPECT_EQ(LevelRoot::GetUtcDate("lastDaily"), ticks);
    }
    // A key that was never stored reads as 0, which cannot be told apart from a stored 0.
    EXPECT_EQ(LevelRoot::GetUtcDate("neverSet"), 0);
    EXPECT_EQ(LevelRoot::GetString("neverSet", "fallback"), "fallback");
    EXPECT_EQ(LevelRoot::GetString("lastDaily", "fallback"), "9223372036854775807");
}

TEST_F(LevelRegistryTest, DatesThatAreNotPlainDigitsReadAsZero) {
    // Signs, spaces, fractions and exponents are refused, and so is a number of twenty nines,
    // which has only digits but is too large for an int64_t.
    for (const char* text :
         {"", "12a", "a12", "-5", "+5", " 12", "12 ", "1.5", "1e9", "99999999999999999999"}) {
        eng().prefs().setString("date", text);
        EXPECT_EQ(LevelRoot::GetUtcDate("date"), 0) << '"' << text << '"';
    }
    // The minus sign is written as part of the text, and the digits-only rule then turns the value
    // into 0 on reading, so negative counts do not round-trip.
    LevelRoot::SetUtcDate("date", -5);  // stored, but not a date
    EXPECT_EQ(LevelRoot::GetUtcDate("date"), 0);
}

}  // namespace
