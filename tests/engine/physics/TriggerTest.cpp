// Triggers: who hears an enter or an exit, once per body, and what happens when colliders are
// teleported, switched, deactivated or destroyed, also from inside the callbacks.
#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

using testing_support::Journal;

// Car and gate share the fixture's journal j, where a line reads listener:event:other. gate() is a
// static trigger without a body of its own, so a test that needs a pooled or kinematic gate adds a
// body to it.
class TriggerTest : public PhysicsTest {
  protected:
    // A body crossing a gate at z = 3 in about 20 steps.
    GameObject& gate() { return staticBox("gate", {0, 0, 3}, {6, 6, 0.5f}, true); }
    // The car starts with a speed of 10 along +z. A test that wants it to stay inside the gate has
    // to zero the velocity before the first step.
    GameObject& car(const Vector3G& at = Vector3G::zero) {
        return movingBox("car", at, {0, 0, 10});
    }
};

// Sixty steps are enough to pass the gate completely, so both the enter and the exit have been
// delivered by the time the journal is read.
TEST_F(TriggerTest, ABodyCrossingATriggerEntersAndLeavesOnBothSides) {
    gate();
    GameObject& c = car();
    step(60);
    EXPECT_GT(c.transform().position().z, 5) << "triggers push nothing";
    // Comparing the whole journal checks more than the counts: for each event the gate hears
    // before the car, and no hit or repeated enter slips in between.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"gate:enter:car", "car:enter:gate",
                                                 "gate:exit:car", "car:exit:gate"}));
}

// The child has a collider but no body, so it belongs to the car's body. It trails the car by half
// a unit and therefore reaches and leaves the gate later, which must cause neither a second enter
// nor an early exit.
TEST_F(TriggerTest, ABodyWithTwoCollidersEntersOnceAndLeavesOnce) {
    gate();
    GameObject& c = car();
    GameObject& second = object("second", {0, 0, -0.5f}, &c);
    box(second);
    recorder(second);
    step(60);
    // The sum leaves open which of the two colliders the gate is told about; only the total per
    // body is fixed.
    EXPECT_EQ(j.count("gate:enter:car") + j.count("gate:enter:second"), 1u);
    EXPECT_EQ(j.count("gate:exit:car") + j.count("gate:exit:second"), 1u);
    // The car's object hears it once too, whichever of its colliders counted.
    EXPECT_EQ(j.count("car:enter:gate"), 1u);
    EXPECT_EQ(j.count("car:exit:gate"), 1u);
}

TEST_F(TriggerTest, LeavingAndComingBackIsASecondEnter) {
    gate();
    GameObject& c = car();
    step(60);
    // The car is already past the gate, so this jump back crosses nothing by itself. The body
    // keeps its speed and drives through the gate a second time.
    c.transform().setPosition(Vector3G::zero);
    step(60);
    EXPECT_EQ(j.count("gate:enter:car"), 2u);
    EXPECT_EQ(j.count("gate:exit:car"), 2u);
    // If both sides hear both passes, the journal has eight lines and the first exit is at index
    // 2, well below 8 - 2 = 6. An exit held back until the final pair would fail here.
    EXPECT_LT(j.indexOf("gate:exit:car"), static_cast<long>(j.lines.size()) - 2);
}

// ---- teleports ------------------------------------------------------------------------------

struct TeleportCase {
    // Becomes the suffix of the test's name, for which GoogleTest needs unique names made of
    // letters, digits or underscores.
    const char* name;
    bool throughBody;  // Rigidbody::setPosition, or the transform
    bool hasBody;
};

// Runs the same jump with a body, moved in two ways, and without one. hasBody decides whether
// events are expected at all.
class TeleportTest : public TriggerTest, public ::testing::WithParamInterface<TeleportCase> {};

TEST_P(TeleportTest, ATeleportIntoATriggerIsAnEnterOnTheNextStep) {
    const TeleportCase& c = GetParam();
    gate();
    GameObject& o = object("car", {0, 0, -50});
    if (c.hasBody) body(o);
    box(o);
    recorder(o);
    step(3);
    // This branch dereferences the Rigidbody, so a case with throughBody set must set hasBody too.
    if (c.throughBody) {
        o.getComponent<Rigidbody>()->setPosition({0, 0, 3});
    } else {
        o.transform().setPosition({0, 0, 3});
    }
    // The teleport itself delivers nothing. Callbacks come out of the step, so the journal is
    // still empty here and fills only after the next one.
    EXPECT_TRUE(j.lines.empty());
    step();
    EXPECT_EQ(j.count("gate:enter:car"), c.hasBody ? 1u : 0u) << "static meets static: no";
    // The way out goes through the transform in every case, so the case that entered with
    // Rigidbody::setPosition also checks that the two ways can be mixed.
    o.transform().setPosition({0, 0, 50});
    step();
    EXPECT_EQ(j.count("gate:exit:car"), c.hasBody ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, TeleportTest,
                         ::testing::Values(TeleportCase{"BodySetPosition", true, true},
                                           TeleportCase{"BodysTransform", false, true},
                                           TeleportCase{"StaticColliderTransform", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Here the body rests and the static trigger moves. The next step has to pick up the trigger's new
// transform and test it against a body that has not moved at all.
TEST_F(TriggerTest, MovingATriggerOntoABodyIsAnEnter) {
    GameObject& g = staticBox("gate", {0, 0, 50}, {6, 6, 0.5f}, true);
    GameObject& c = object("car");
    body(c);
    box(c);
    recorder(c);
    step();
    g.transform().setPosition(Vector3G::zero);
    step();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"gate:enter:car", "car:enter:gate"}));
}

// ---- trigger pairs --------------------------------------------------------------------------

TEST_F(TriggerTest, TwoTriggersEnterEachOtherOnce) {
    staticBox("a", Vector3G::zero, {2, 2, 2}, true);
    GameObject& b = staticBox("b", {0, 0, 10}, {2, 2, 2}, true);
    step();
    // Both boxes are 2 deep, so a covers z -1 to 1 and b covers 0 to 2: they overlap by 1. Neither
    // has a body, yet two triggers still hear each other.
    b.transform().setPosition({0, 0, 1});
    step(3);
    EXPECT_EQ(j.count("a:enter:b"), 1u);
    EXPECT_EQ(j.count("b:enter:a"), 1u);
    // Three steps have run with the boxes overlapping, so a total of two lines shows that staying
    // inside repeats nothing.
    EXPECT_EQ(j.lines.size(), 2u);
    b.transform().setPosition({0, 0, 10});
    step();
    EXPECT_EQ(j.count("a:exit:b"), 1u);
    EXPECT_EQ(j.count("b:exit:a"), 1u);
}

TEST_F(TriggerTest, ABodysTriggerCrossingAGateEntersItOnceAndPassesThroughSolids) {
    gate();
    GameObject& c = car();
    // Switched before the first step, so no pair has been made with the collider as a solid one.
    c.getComponent<BoxCollider>()->setIsTrigger(true);
    GameObject& traffic = movingBox("traffic", {0, 0, 6}, Vector3G::zero);
    step(60);
    EXPECT_GT(c.transform().position().z, 7) << "through the traffic";
    EXPECT_EQ(j.count("gate:enter:car"), 1u);
    EXPECT_EQ(j.count("car:enter:gate"), 1u);
    // The traffic is a solid body standing in the way at z = 6. Meeting a trigger, it gets an
    // enter on both sides in place of a hit.
    EXPECT_EQ(j.count("car:enter:traffic"), 1u);
    EXPECT_EQ(j.count("traffic:enter:car"), 1u);
    EXPECT_EQ(j.count("car:hit:traffic"), 0u);
    EXPECT_TRUE(near(traffic.transform().position(), {0, 0, 6})) << "a trigger pushes nothing";
}

// A gate on a kinematic body (a pooled checkpoint) meets a car that is a trigger itself (under
// nitro), and a car that is not.
TEST_F(TriggerTest, ACarsTriggerCrossingAGateOnAKinematicBodyEntersIt) {
    // Both variants run in one scene. The journal is cleared at the start of each round, and the
    // old gate and car are destroyed at its end, since leftovers with the same names would spoil
    // the counts of 1.
    for (bool carIsTrigger : {false, true}) {
        SCOPED_TRACE(carIsTrigger ? "trigger car" : "solid car");
        j.lines.clear();
        GameObject& g = gate();
        body(g).setIsKinematic(true);
        GameObject& c = car();
        c.getComponent<BoxCollider>()->setIsTrigger(carIsTrigger);
        step(60);
        EXPECT_EQ(j.count("gate:enter:car"), 1u);
        EXPECT_EQ(j.count("car:enter:gate"), 1u);
        eng().destroy(&g);
        eng().destroy(&c);
        step();
    }
}

TEST_F(TriggerTest, ASolidSwitchedToTriggerInsideATriggerEntersIt) {
    // Static solid in a static trigger: nothing, until it becomes a trigger itself.
    gate();
    GameObject& post = staticBox("post", {0, 0, 3}, {1, 1, 1});
    step(2);
    EXPECT_TRUE(j.lines.empty());
    // Nothing moves here; only the flag changes. The step must still look at the pair again,
    // because a static solid and a static trigger were ignored until now.
    post.getComponent<BoxCollider>()->setIsTrigger(true);
    step();
    EXPECT_EQ(j.count("gate:enter:post"), 1u);
    EXPECT_EQ(j.count("post:enter:gate"), 1u);
}

// A listener that counts enters minus exits goes wrong here: after the switch it has two enters
// and no exit for a single car inside.
TEST_F(TriggerTest, ABodysColliderSwitchedToTriggerStartsItsPairsOver) {
    gate();
    GameObject& c = car({0, 0, 3});
    c.getComponent<Rigidbody>()->setVelocity(Vector3G::zero);
    step();
    EXPECT_EQ(j.count("gate:enter:car"), 1u);
    c.getComponent<BoxCollider>()->setIsTrigger(true);
    step();
    EXPECT_EQ(j.count("gate:enter:car"), 2u);
    EXPECT_EQ(j.count("gate:exit:car"), 0u) << "switching is not leaving";
}

// ---- leaving without an exit ----------------------------------------------------------------

struct RemovalCase {
    const char* name;
    // Plain function pointers, so the lambdas below may not capture anything; they get both
    // objects and each uses the one it needs.
    void (*remove)(GameObject& car, GameObject& gate);
    void (*restore)(GameObject& car, GameObject& gate);
};

class RemovalTest : public TriggerTest, public ::testing::WithParamInterface<RemovalCase> {};

// Taking away either side ends the pair silently. The counts run on over the whole test, so 2
// after restoring means exactly one new enter for each listener.
TEST_P(RemovalTest, SendsNoExitAndComingBackInsideIsANewEnter) {
    const RemovalCase& c = GetParam();
    GameObject& g = gate();
    GameObject& o = car({0, 0, 3});
    o.getComponent<Rigidbody>()->setVelocity(Vector3G::zero);
    step();
    ASSERT_EQ(j.count("gate:enter:car"), 1u);
    c.remove(o, g);
    step(3);
    EXPECT_EQ(j.count("gate:exit:car") + j.count("car:exit:gate"), 0u);
    c.restore(o, g);
    step();
    EXPECT_EQ(j.count("gate:enter:car"), 2u);
    EXPECT_EQ(j.count("car:enter:gate"), 2u);
    EXPECT_EQ(j.count("gate:exit:car") + j.count("car:exit:gate"), 0u);
}

// No step runs between removing and restoring, so the overlap looks the same at both steps.
// Comparing overlaps alone would miss the change; the removal itself has to end the pair.
TEST_P(RemovalTest, RemovingAndRestoringBeforeTheNextStepIsANewEnterToo) {
    const RemovalCase& c = GetParam();
    GameObject& g = gate();
    GameObject& o = car({0, 0, 3});
    o.getComponent<Rigidbody>()->setVelocity(Vector3G::zero);
    step();
    c.remove(o, g);
    c.restore(o, g);
    step();
    EXPECT_EQ(j.count("gate:enter:car"), 2u);
    EXPECT_EQ(j.count("gate:exit:car"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RemovalTest,
    ::testing::Values(
        RemovalCase{"DeactivateTheBody", [](GameObject& o, GameObject&) { o.setActive(false); },
                    [](GameObject& o, GameObject&) { o.setActive(true); }},
        RemovalCase{
            "DisableTheBodysCollider",
            [](GameObject& o, GameObject&) { o.getComponent<BoxCollider>()->setEnabled(false); },
            [](GameObject& o, GameObject&) { o.getComponent<BoxCollider>()->setEnabled(true); }},
        RemovalCase{"DeactivateTheTrigger", [](GameObject&, GameObject& g) { g.setActive(false); },
                    [](GameObject&, GameObject& g) { g.setActive(true); }},
        RemovalCase{
            "DisableTheTrigger",
            [](GameObject&, GameObject& g) { g.getComponent<BoxCollider>()->setEnabled(false); },
            [](GameObject&, GameObject& g) { g.getComponent<BoxCollider>()->setEnabled(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of disabling a lone collider, which does end the pair. The body is still inside
// through its second collider, so the gate must hear neither an exit nor another enter, whichever
// collider was counted first.
TEST_F(TriggerTest, DisablingOneOfTwoCollidersInsideKeepsTheBodyInside) {
    gate();
    GameObject& o = car({0, 0, 3});
    o.getComponent<Rigidbody>()->setVelocity(Vector3G::zero);
    GameObject& second = object("second", {0, 0, 3.2f}, &o);
    box(second);
    step();
    o.getComponent<BoxCollider>()->setEnabled(false);
    step(2);
    EXPECT_EQ(j.count("gate:enter:car") + j.count("gate:enter:second"), 1u);
    EXPECT_EQ(j.count("gate:exit:car") + j.count("gate:exit:second"), 0u);
}

TEST_F(TriggerTest, DestroyingABodyInsideSendsNoExit) {
    gate();
    GameObject& o = car({0, 0, 3});
    step();
    eng().destroy(&o);
    // These two steps run while the object is destroyed but not yet freed, the two after frame()
    // when it is gone. Neither stage may send an exit.
    step(2);
    frame();  // the object is freed at the end of the frame
    step(2);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"gate:enter:car", "car:enter:gate"}));
    // Only the gate's collider is left in the world.
    EXPECT_EQ(world().colliderCount(), 1u);
}

// ---- callbacks that change the scene --------------------------------------------------------

TEST_F(TriggerTest, NoCallbackReachesAnObjectDeactivatedByAnEarlierOneInTheSameStep) {
    GameObject& g = gate();
    GameObject& first = movingBox("first", {-1.5f, 0, 3}, Vector3G::zero);
    // The cars stand side by side within the gate's width of 6, so both enter in the same step and
    // one event is still waiting when the first callback runs.
    GameObject& second = movingBox("second", {1.5f, 0, 3}, Vector3G::zero);
    // Whoever hears first switches the other car off.
    auto off = [&](Collider& other) {
        GameObject& o = other.gameObject();
        (&o == &first ? second : first).setActive(false);
    };
    g.getComponent<Recorder>()->onEnter = off;
    step();
    // The order of the two cars is not fixed, hence the sums. The waiting event must be dropped
    // for both of its sides, the gate's as well as that of the car now switched off.
    EXPECT_EQ(j.count("gate:enter:first") + j.count("gate:enter:second"), 1u);
    EXPECT_EQ(j.count("first:enter:gate") + j.count("second:enter:gate"), 1u);
    EXPECT_NE(first.activeSelf(), second.activeSelf());
}

TEST_F(TriggerTest, ACallbackMayDestroyTheTriggerAndTheOtherSafely) {
    GameObject& g = gate();
    GameObject& c = car({0, 0, 3});
    GameObject& more = movingBox("more", {2, 0, 3}, Vector3G::zero);
    // Runs while the step is still delivering events, and one of those still to come joins the two
    // objects destroyed here.
    c.getComponent<Recorder>()->onEnter = [&](Collider&) {
        eng().destroy(&g);
        eng().destroy(&more);
    };
    step();
    frame();
    step(3);
    // The gate heard the car first, then went with "more" before either heard of "more".
    EXPECT_EQ(j.lines, (std::vector<std::string>{"gate:enter:car", "car:enter:gate"}));
}

TEST_F(TriggerTest, ACallbackMayDeactivateItsOwnObjectAndTheRestOfItsComponentsHearNothing) {
    gate();
    GameObject& c = car({0, 0, 3});
    c.getComponent<Recorder>()->onEnter = [&](Collider&) { c.setActive(false); };
    Journal late;
    // A second recorder on the same object, with a journal of its own so that its lines can be
    // told from the first one's. It must find the object already inactive.
    c.addComponent<Recorder>(&late);
    step();
    EXPECT_EQ(j.count("car:enter:gate"), 1u);
    EXPECT_TRUE(late.lines.empty());
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// A pooled gate: a kinematic trigger switched off, moved far ahead and switched on again must
// meet the bodies at its new place, however it was moved.
struct PooledGateCase {
    const char* name;
    bool moveWhileOff;  // placed before it is switched on, or just after
    bool occupied;      // another body is inside it when it is switched off
    // Read only when occupied is set; the default lets the other cases leave it out.
    bool occupiedByTrigger = false;  // that body's collider is a trigger (a coin)
};

class PooledGateTest : public TriggerTest, public ::testing::WithParamInterface<PooledGateCase> {};

TEST_P(PooledGateTest, ASwitchedOffGateMovedAheadMeetsTheCarThere) {
    GameObject& g = gate();
    body(g).setIsKinematic(true);
    GameObject& c = car();
    step(60);
    ASSERT_EQ(j.count("gate:enter:car"), 1u);
    ASSERT_EQ(j.count("gate:exit:car"), 1u);
    if (GetParam().occupied) {
        GameObject& other = object("other", {0, 0, 3});
        body(other);
        // The other body stays in the gate for two steps, so the gate is switched off with a live
        // pair. What is left of that pair must not stop it from meeting the car later.
        box(other, Vector3G::one, GetParam().occupiedByTrigger);
        step(2);
    }
    g.setActive(false);
    step(5);
    // Taken after the five steps, as the car has kept driving. Eight units ahead puts the gate
    // clear of the car, so the second enter comes from a real crossing.
    const Vector3G ahead = c.transform().position() + Vector3G{0, 0, 8};
    if (GetParam().moveWhileOff) g.transform().setPosition(ahead);
    g.setActive(true);
    // Here the gate is on at its old place for a moment, but no step runs until it has moved, so
    // it must be tested only where it ends up.
    if (!GetParam().moveWhileOff) g.transform().setPosition(ahead);
    step(60);
    EXPECT_EQ(j.count("gate:enter:car"), 2u);
    EXPECT_EQ(j.count("gate:exit:car"), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PooledGateTest,
                         ::testing::Values(PooledGateCase{"MovedWhileOff", true, false},
                                           PooledGateCase{"MovedOnceOn", false, false},
                                           PooledGateCase{"LeftWithABodyInside", true, true},
                                           PooledGateCase{"LeftWithACoinInside", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
