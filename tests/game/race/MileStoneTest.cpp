/*
 * Moves a car past a checkpoint in small steps and checks which crossings the car itself is told
 * about. The fixture builds a level root with one marker and a car, drive fills the registry and
 * runs a frame per step, and CrossingLog on the car writes the events to the journal. Shape, size,
 * mask and enabled state must be set before drive is called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/EventTable.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/race/MileStone.h"
#include "game/race/MileStoneManager.h"
#include "game/track/LevelObject.h"
#include "game/track/LevelRoot.h"
#include "game/track/MovingLevelObject.h"
#include "support/EngineFixture.h"

using game::MileStone;
using Tessel::Vector3G;

namespace {

// Components are created by the engine and get no arguments, so the log reaches the fixture's
// journal through this pointer. It is valid from the fixture's constructor to its destructor.
testing_support::Journal* gJournal = nullptr;

// Writes down the crossings its object is told about.
class CrossingLog : public engine::Component {
  public:
    static void registerEvents(engine::EventTable& t) {
        t.on(game::GameEvents::OnCheckpointEnter, &CrossingLog::enter);
        t.on(game::GameEvents::OnCheckpointExit, &CrossingLog::exit);
    }
    // The event carries the marker, so the line names "Gate" and not the car that received it.
    void enter(MileStone* m) { gJournal->add("enter " + m->gameObject().name()); }
    void exit(MileStone* m) { gJournal->add("exit " + m->gameObject().name()); }
};

struct Path {
    const char* name;
    MileStone::Type type;
    Vector3G from, to;  // the car moves from one to the other in equal steps
    std::vector<std::string> expected;
};

// Serves both TEST_P and TEST_F. Only the TEST_P body may call GetParam, which has no value in the
// plain tests.
class MileStoneTest : public testing_support::EngineTest,
                      public ::testing::WithParamInterface<Path> {
  protected:
    MileStoneTest() {
        gJournal = &j;
        engine::GameObject& rootObj = make("LevelRoot");
        root = &rootObj.addComponent<game::LevelRoot>();
        // Wide enough for the paths below, which stay within 12 units sideways, 9 in height and z
        // from 50 to 150.
        root->worldBoundsMin = {-1000, -100, -1000};
        root->worldBoundsMax = {1000, 100, 1000};
        engine::GameObject& managerObj = make("Checkpoints", &rootObj);
        engine::GameObject& gate = make("Gate", &managerObj);
        gate.transform().setPosition({0, 0, 100});
        gate.addComponent<game::LevelObject>();
        marker = &gate.addComponent<MileStone>();
        marker->radius = 10;
        manager = &managerObj.addComponent<game::MileStoneManager>();
        car = &make("Car", &rootObj);
        car->addComponent<game::MovingLevelObject>();
        car->addComponent<CrossingLog>();
    }
    ~MileStoneTest() override { gJournal = nullptr; }

    // The car stands at its starting point before Initialize and for one whole frame, so that the
    // first step is a real move from there. The frame after the loop leaves time for a crossing
    // made on the last step to be reported.
    void drive(Vector3G from, Vector3G to, int steps = 40) {
        car->transform().setPosition(from);
        root->Initialize();
        frame();
        for (int i = 1; i <= steps; ++i) {
            // The cast keeps i / steps from being an integer division, which would hold the car at
            // the start until the last step. From z 50 to 150 one step is 2.5 units, well below
            // the gate's width.
            car->transform().setPosition(from + (to - from) * (float(i) / steps));
            frame();
        }
        frame();
    }

    game::LevelRoot* root = nullptr;
    MileStone* marker = nullptr;
    game::MileStoneManager* manager = nullptr;
    engine::GameObject* car = nullptr;
};

TEST_P(MileStoneTest, TellsTheCarOnceEachTimeItCrossesTheBoundary) {
    const Path& p = GetParam();
    marker->type = p.type;
    drive(p.from, p.to);
    EXPECT_EQ(j.lines, p.expected);
}

const std::vector<std::string> kThrough{"enter Gate", "exit Gate"};

// At x 9 the car is inside the sphere where z is within about 4.4 of 100, since 81 + 19 = 100, so
// the steps at 97.5, 100 and 102.5 hit it. At {7, 8} the nearest distance is about 10.6, outside
// the sphere, but the cylinder leaves out the height and sees 7. On the vertical path the sphere
// is left at y of about 8.66, which just the last step passes.
INSTANTIATE_TEST_SUITE_P(
    Paths, MileStoneTest,
    ::testing::Values(
        Path{
            "SphereStraightThrough", MileStone::Type::Spherical, {0, 0, 50}, {0, 0, 150}, kThrough},
        // Nine units off the centre is inside a radius of ten: the registry box must reach it.
        Path{"SphereNearItsEdge", MileStone::Type::Spherical, {9, 0, 50}, {9, 0, 150}, kThrough},
        Path{"SphereMissed", MileStone::Type::Spherical, {12, 0, 50}, {12, 0, 150}, {}},
        Path{"SphereEnterAndStay",
             MileStone::Type::Spherical,
             {0, 0, 50},
             {0, 0, 100},
             {"enter Gate"}},
        // Up and aside: outside the sphere, but inside the upright cylinder.
        Path{"CylinderHighAbove", MileStone::Type::Cylindrical, {7, 8, 50}, {7, 8, 150}, kThrough},
        Path{"SphereHighAbove", MileStone::Type::Spherical, {7, 8, 50}, {7, 8, 150}, {}},
        // Moving along the cylinder's axis never changes the distance to it; the sphere is
        // crossed twice on the same path.
        Path{"CylinderAlongItsAxis", MileStone::Type::Cylindrical, {5, -9, 100}, {5, 9, 100}, {}},
        Path{"SphereAlongTheSameLine",
             MileStone::Type::Spherical,
             {5, -9, 100},
             {5, 9, 100},
             kThrough}),
    [](const ::testing::TestParamInfo<Path>& info) { return std::string(info.param.name); });

// Initialize runs first so that the box is read as the registry has it. The extents are half
// sizes: 10 each way from the centre.
TEST_F(MileStoneTest, TheMarkersBoxHoldsTheWholeCrossingDistance) {
    root->Initialize();
    const Tessel::BoundsG box = marker->gameObject().getComponent<game::LevelObject>()->Bounds();
    EXPECT_EQ(box.center, Vector3G(0, 0, 100));
    EXPECT_FLOAT_EQ(box.extents.x, marker->radius);
    EXPECT_FLOAT_EQ(box.extents.z, marker->radius);
}

// Uses the path of SphereStraightThrough, which gives an enter and an exit when the marker is
// enabled.
TEST_F(MileStoneTest, ADisabledMarkerTellsNobody) {
    marker->setEnabled(false);
    drive({0, 0, 50}, {0, 0, 150});
    EXPECT_TRUE(j.lines.empty());
}

TEST_F(MileStoneTest, ObjectsOutsideTheMaskAreNotTold) {
    // The two masks share no bit, so their intersection is zero although neither mask is empty.
    car->getComponent<game::MovingLevelObject>()->layersMask = 0b01;
    marker->layersMask = 0b10;
    drive({0, 0, 50}, {0, 0, 150});
    EXPECT_TRUE(j.lines.empty());
}

TEST_F(MileStoneTest, WithoutARegistryNothingHappens) {
    // No Initialize: the registry holds nothing and the manager must not fault.
    for (int i = 0; i < 5; ++i) {
        // Places the car at z 90, 95, 100, 105 and 110, right through the gate, so a crossing
        // would be logged if the objects were registered.
        car->transform().setPosition({0, 0, 90.0f + 5 * i});
        frame();
    }
    EXPECT_TRUE(j.lines.empty());
}

}  // namespace
