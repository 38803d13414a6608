// How bodies move: drag, forces, gravity, freezes, infinite mass, kinematic bodies, and the
// transform following the body (or teleporting it).
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

using engine::ForceMode;
namespace RC = engine::RigidbodyConstraints;

// Passed to setMass() to make a body that forces, impulses and collisions cannot push.
constexpr float kInf = std::numeric_limits<float>::infinity();

class BodyTest : public PhysicsTest {};

// ---- drag -----------------------------------------------------------------------------------

class DragTest : public BodyTest, public ::testing::WithParamInterface<float> {};

TEST_P(DragTest, EachStepDividesTheVelocityByOnePlusDragTimesDt) {
    const float drag = GetParam();
    GameObject& o = object("o");
    Rigidbody& b = body(o, {0, 0, 10});
    b.setDrag(drag);
    float v = 10;
    float z = 0;
    for (int i = 0; i < 5; ++i) {
        step();
        // Drag comes first and the move then uses the reduced velocity; swapping the two lines
        // would give other positions. With drag 10 and a step of 0.02 s the speed falls from 10 to
        // 10 / 1.2 = 8.333, and the first move is 0.1667.
        v /= 1 + drag * kDt;
        z += v * kDt;
        EXPECT_NEAR(b.velocity().z, v, 1e-4f) << "step " << i;
    }
    EXPECT_NEAR(b.position().z, z, 1e-4f);
    // The transform must have been written back by the step as well, not just the body.
    EXPECT_NEAR(o.transform().position().z, z, 1e-4f);
}

// Zero drag makes the divisor 1, so that case checks that the speed stays at exactly 10.
INSTANTIATE_TEST_SUITE_P(Drags, DragTest, ::testing::Values(0.0f, 0.5f, 2.0f, 10.0f));

// ---- forces ---------------------------------------------------------------------------------

struct ForceCase {
    // Also becomes the test's name suffix, so it has to be unique within the list and made of
    // letters and digits.
    const char* name;
    ForceMode mode;
    float mass;
    Vector3G force;
    Vector3G change;  // of the velocity, in one step of kDt
};

class ForceModeTest : public BodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesTheVelocityByItsFormulaDuringTheNextStepOnly) {
    const ForceCase& c = GetParam();
    GameObject& o = object("o");
    Rigidbody& b = body(o, {1, 0, 0});
    b.setMass(c.mass);
    // The force is only queued here. The step consumes it and clears the queue, which is why the
    // second step below must leave the velocity alone.
    b.addForce(c.force, c.mode);
    EXPECT_TRUE(near(b.velocity(), {1, 0, 0})) << "not before the step";
    step();
    EXPECT_TRUE(near(b.velocity(), Vector3G{1, 0, 0} + c.change)) << c.name;
    step();
    EXPECT_TRUE(near(b.velocity(), Vector3G{1, 0, 0} + c.change)) << c.name << ": applied once";
}

// With mass 4 and a step of 0.02 s, a push of 8 changes the speed by 8 / 4 * 0.02 = 0.04 as a
// force, 8 / 4 = 2 as an impulse, 8 as a velocity change and 8 * 0.02 = 0.16 as an acceleration.
// The last two modes do not divide by the mass, so they still work when it is infinite.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(
        ForceCase{"Force", ForceMode::Force, 4, {0, 0, 8}, {0, 0, 8 * kDt / 4}},
        ForceCase{"Impulse", ForceMode::Impulse, 4, {0, 0, 8}, {0, 0, 2}},
        ForceCase{"VelocityChange", ForceMode::VelocityChange, 4, {0, 0, 8}, {0, 0, 8}},
        ForceCase{"Acceleration", ForceMode::Acceleration, 4, {0, 0, 8}, {0, 0, 8 * kDt}},
        // An infinite mass takes no force or impulse, but velocity changes and accelerations.
        ForceCase{"ForceOnInfinite", ForceMode::Force, kInf, {0, 0, 8}, {0, 0, 0}},
        ForceCase{"ImpulseOnInfinite", ForceMode::Impulse, kInf, {0, 0, 8}, {0, 0, 0}},
        ForceCase{
            "VelocityChangeOnInfinite", ForceMode::VelocityChange, kInf, {0, 0, 8}, {0, 0, 8}},
        ForceCase{
            "AccelerationOnInfinite", ForceMode::Acceleration, kInf, {0, 0, 8}, {0, 0, 8 * kDt}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyTest, ForcesOfOneStepAddUp) {
    GameObject& o = object("o");
    Rigidbody& b = body(o);
    b.setMass(2);
    b.addForce({0, 0, 1}, ForceMode::VelocityChange);
    b.addForce({0, 0, 4}, ForceMode::Impulse);
    b.addForce({0, 0, 50}, ForceMode::Acceleration);
    step();
    // The velocity change gives 1, the impulse 4 / 2 = 2 and the acceleration 50 * 0.02 = 1,
    // together 4. A queue that kept only the last mode would fail here.
    EXPECT_NEAR(b.velocity().z, 1 + 2 + 50 * kDt, 1e-5f);
}

// ---- gravity --------------------------------------------------------------------------------

struct GravityCase {
    bool useGravity;
    Vector3G worldGravity;
    Vector3G velocityAfterOneStep;
};

class GravityTest : public BodyTest, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(GravityTest, PullsOnlyBodiesThatUseIt) {
    const GravityCase& c = GetParam();
    world().setGravity(c.worldGravity);
    GameObject& o = object("o");
    Rigidbody& b = body(o);
    b.setUseGravity(c.useGravity);
    step();
    EXPECT_TRUE(near(b.velocity(), c.velocityAfterOneStep));
    // The move already uses the velocity gained in this step: -9.81 * 0.02 = -0.1962 in speed
    // gives -0.1962 * 0.02 = -0.0039 in y. Moving before accelerating would leave the body at 0.
    EXPECT_TRUE(near(b.position(), c.velocityAfterOneStep * kDt));
}

// The last case pulls sideways, so gravity is taken as a full vector and not just as a downward
// amount.
INSTANTIATE_TEST_SUITE_P(Flags, GravityTest,
                         ::testing::Values(GravityCase{true, {0, -9.81f, 0}, {0, -9.81f * kDt, 0}},
                                           GravityCase{false, {0, -9.81f, 0}, {0, 0, 0}},
                                           GravityCase{true, {2, 0, -5}, {2 * kDt, 0, -5 * kDt}}));

TEST_F(BodyTest, WorldGravityDefaultsToEarthDown) {
    EXPECT_TRUE(near(world().gravity(), {0, -9.81f, 0}));
    GameObject& o = object("o");
    // Added directly and not through body(), so that the component's own default for gravity is
    // what gets tested.
    auto& b = o.addComponent<Rigidbody>();
    EXPECT_TRUE(b.useGravity());
    step();
    EXPECT_NEAR(b.velocity().y, -9.81f * kDt, 1e-5f);
}

// ---- freezes --------------------------------------------------------------------------------

struct FreezeCase {
    const char* name;
    // A bit mask of RigidbodyConstraints flags, which can be combined with |.
    uint32_t constraints;
    // The starting velocity, which must still be reported in full after the steps, even along a
    // frozen axis.
    Vector3G velocity;
    // The starting velocity with its frozen axes set to 0; the fall from gravity is worked out
    // separately in the test.
    Vector3G moved;  // per second of the steps
};

class PositionFreezeTest : public BodyTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(PositionFreezeTest, KeepsAndReportsTheVelocityButDoesNotMoveAlongTheAxis) {
    const FreezeCase& c = GetParam();
    GameObject& o = object("o", {1, 2, 3});
    Rigidbody& b = body(o, c.velocity);
    b.setConstraints(c.constraints);
    b.setUseGravity(true);  // gravity along a frozen y changes neither velocity nor place
    step(10);
    // After step n the falling speed is n * g * dt, and each step moves by its new speed, so ten
    // steps add up to (1 + 2 + ... + 10) * g * dt * dt = 55 * g * dt * dt, about -0.216. With y
    // frozen there is no fall at all.
    const Vector3G gravityMove = (c.constraints & RC::FreezePositionY)
                                     ? Vector3G::zero
                                     : Vector3G{0, -9.81f * kDt * kDt * 55, 0};
    EXPECT_TRUE(near(b.position(), Vector3G{1, 2, 3} + c.moved * (10 * kDt) + gravityMove, 1e-3f))
        << c.name;
    Vector3G v = b.velocity();
    // Takes out the speed gained in ten steps of gravity, 9.81 * 0.02 * 10 = 1.962, so that what
    // is left can be compared with the starting velocity.
    if (!(c.constraints & RC::FreezePositionY)) v.y += 9.81f * kDt * 10;
    EXPECT_TRUE(near(v, c.velocity, 1e-3f)) << c.name;
}

// The cases with y frozen start with a y speed of 3: it must still be reported as 3 while the
// height does not change.
INSTANTIATE_TEST_SUITE_P(
    Axes, PositionFreezeTest,
    ::testing::Values(
        FreezeCase{"X", RC::FreezePositionX, {5, 0, 10}, {0, 0, 10}},
        FreezeCase{"Y", RC::FreezePositionY, {5, 3, 10}, {5, 0, 10}},
        FreezeCase{"Z", RC::FreezePositionZ, {5, 0, 10}, {5, 0, 0}},
        FreezeCase{"YAndZ", RC::FreezePositionY | RC::FreezePositionZ, {5, 3, 10}, {5, 0, 0}},
        FreezeCase{"All", RC::FreezeAll, {5, 3, 10}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyTest, RotationFreezeKeepsTheAngularVelocityButDoesNotTurn) {
    GameObject& frozen = object("frozen");
    Rigidbody& f = body(frozen);
    // Without this, damping would lower the spin and the exact 2 rad/s expected below would not
    // hold.
    f.setAngularDrag(0);
    f.setConstraints(RC::FreezeRotationY);
    f.setAngularVelocity({0, 2, 0});
    // Ten units away, so that the two boxes cannot touch and disturb each other's spin.
    GameObject& free = object("free", {10, 0, 0});
    Rigidbody& g = body(free);
    g.setAngularDrag(0);
    g.setAngularVelocity({0, 2, 0});
    box(frozen);
    box(free);
    step(10);
    EXPECT_TRUE(near(f.angularVelocity(), {0, 2, 0}, 1e-5f));
    EXPECT_LT(QuaternionG::angle(f.rotation(), QuaternionG::identity), 0.01f);
    EXPECT_LT(QuaternionG::angle(frozen.transform().rotation(), QuaternionG::identity), 0.01f);
    // The same spin turns a free body by 2 rad/s * 0.2 s.
    EXPECT_NEAR(QuaternionG::angle(g.rotation(), QuaternionG::identity), 0.4f * 57.29578f, 0.5f);
}

TEST_F(BodyTest, FreezingLaterKeepsTheCurrentVelocityAndUnfreezingMovesAgain) {
    GameObject& o = object("o");
    Rigidbody& b = body(o, {0, 0, 10});
    step();
    b.setConstraints(RC::FreezePositionZ);
    // Read after the first step and the freeze, so it is the place the body has to hold.
    const float z = b.position().z;
    step(5);
    EXPECT_NEAR(b.position().z, z, 1e-6f);
    // The speed is kept while frozen, not set to 0, and that is why the body moves 10 * 0.02 = 0.2
    // in the first step after unfreezing without a new push.
    EXPECT_NEAR(b.velocity().z, 10, 1e-6f);
    b.setConstraints(RC::None);
    step();
    EXPECT_NEAR(b.position().z, z + 10 * kDt, 1e-5f);
}

// ---- infinite mass --------------------------------------------------------------------------

TEST_F(BodyTest, InfiniteMassIsNotPushedButPushesAndMovesByItsOwnVelocity) {
    GameObject& wall = movingBox("wall", {0, 0, 0}, {0, 0, 5}, {4, 4, 1});
    Rigidbody& w = *wall.getComponent<Rigidbody>();
    w.setMass(kInf);
    GameObject& ball = movingBox("ball", {0, 0, 3}, {0, 0, -20});
    Rigidbody& b = *ball.getComponent<Rigidbody>();
    // Heavy on purpose: against an infinite mass even 1000 must not slow the wall.
    b.setMass(1000);
    step(30);
    EXPECT_TRUE(near(w.velocity(), {0, 0, 5}));
    // Thirty steps of 0.02 s at speed 5 make 3, the same as if nothing had been hit.
    EXPECT_NEAR(w.position().z, 5 * 30 * kDt, 1e-3f);
    EXPECT_NEAR(w.position().x, 0, 1e-5f);
    // The light box was stopped and carried along (at least at the wall's speed).
    EXPECT_GE(b.velocity().z, 5 - 0.01f);
    // Touching boxes have their centres 0.5 + 0.5 = 1 apart. The bound is slightly lower to allow
    // for a small overlap in the contact.
    EXPECT_GE(b.position().z, w.position().z + 0.99f - 0.05f);
    // The boxes stay together for many steps, but the hit is reported once for each side, when the
    // contact begins.
    EXPECT_EQ(j.count("wall:hit:ball"), 1u);
    EXPECT_EQ(j.count("ball:hit:wall"), 1u);
}

TEST_F(BodyTest, SwitchingToInfiniteMassAndBackKeepsTheVelocity) {
    GameObject& o = object("o");
    Rigidbody& b = body(o, {0, 0, 7});
    box(o);
    step();
    // The velocity is checked right after each switch, before a step, so the change of mass itself
    // must carry it over in both directions.
    b.setMass(kInf);
    EXPECT_TRUE(near(b.velocity(), {0, 0, 7}));
    step();
    b.setMass(3);
    EXPECT_TRUE(near(b.velocity(), {0, 0, 7}));
    step();
    // Three steps at speed 7 make 0.42; the step taken with infinite mass counts like the other
    // two.
    EXPECT_NEAR(b.position().z, 3 * 7 * kDt, 1e-4f);
}

// ---- kinematic ------------------------------------------------------------------------------

TEST_F(BodyTest, KinematicBodyMovesOnlyWhereItIsMovedAndPushesDynamicOnes) {
    GameObject& pusher = movingBox("pusher", {0, 0, 0}, Vector3G::zero, {2, 2, 1});
    Rigidbody& k = *pusher.getComponent<Rigidbody>();
    k.setIsKinematic(true);
    // Gravity here and the velocity change below must both have no effect: the final position is
    // expected to have y = 0.
    k.setUseGravity(true);
    k.addForce({0, 100, 0}, ForceMode::VelocityChange);
    GameObject& crate = movingBox("crate", {0, 0, 1.5f}, Vector3G::zero);
    Rigidbody& c = *crate.getComponent<Rigidbody>();
    for (int i = 1; i <= 20; ++i) {
        k.MovePosition({0, 0, 0.1f * static_cast<float>(i)});
        // MovePosition only sets a target on a kinematic body. Until the step runs, the body still
        // reports the previous target.
        EXPECT_NEAR(k.position().z, 0.1f * static_cast<float>(i - 1), 1e-5f) << "moves at the step";
        step();
    }
    EXPECT_TRUE(near(k.position(), {0, 0, 2}, 1e-4f));
    EXPECT_TRUE(near(pusher.transform().position(), {0, 0, 2}, 1e-4f));
    // A kinematic body's velocity comes from the distance moved in the step: 0.1 / 0.02 = 5. This
    // is what lets it push other bodies and not just overlap them.
    EXPECT_NEAR(k.velocity().z, 0.1f / kDt, 1e-2f);
    // The pusher's front face ends at 2 + 0.5 = 2.5 and the crate reaches 0.5 back from its
    // centre, so the crate must be near 3 or beyond; 2.9 leaves room for overlap.
    EXPECT_GT(c.position().z, 2.9f) << "pushed ahead of the pusher";
    EXPECT_GT(c.velocity().z, 1.0f);
}

// ---- transform and teleports ----------------------------------------------------------------

TEST_F(BodyTest, TransformFollowsTheBodyAfterEveryStep) {
    GameObject& o = object("o", {1, 0, 0});
    // Placed directly above the body on its spin axis, so its local position must stay {0, 1, 0}
    // while the parent moves and turns.
    GameObject& child = object("child", {1, 1, 0}, &o);
    Rigidbody& b = body(o, {0, 0, 10});
    b.setAngularVelocity({0, 1, 0});
    b.setAngularDrag(0);
    for (int i = 0; i < 3; ++i) {
        step();
        // Checked inside the loop because the transform has to match after each single step, not
        // just at the end.
        EXPECT_TRUE(near(o.transform().position(), b.position()));
        EXPECT_TRUE(QuaternionG::approximately(o.transform().rotation(), b.rotation(), 1e-5f));
    }
    EXPECT_NEAR(b.position().z, 30 * kDt, 1e-4f);
    EXPECT_TRUE(near(child.transform().localPosition(), {0, 1, 0}, 1e-5f));
    EXPECT_TRUE(near(child.transform().position(), o.transform().transformPoint({0, 1, 0})));
}

TEST_F(BodyTest, MovingTheTransformTeleportsTheBodyBeforeTheNextStep) {
    GameObject& o = object("o");
    Rigidbody& b = body(o, {0, 0, 10});
    step();
    o.transform().setPosition({50, 0, 100});
    o.transform().setRotation(QuaternionG::angleAxis(90, Vector3G::up));
    step();
    // The new place is taken over before the step moves the body, so the step adds its usual 10 *
    // 0.02 = 0.2 on top of 100.
    EXPECT_TRUE(near(b.position(), {50, 0, 100 + 10 * kDt}));
    EXPECT_TRUE(
        QuaternionG::approximately(b.rotation(), QuaternionG::angleAxis(90, Vector3G::up), 1e-5f));
    // The velocity is in world axes, so turning the object by 90 degrees does not turn it.
    EXPECT_TRUE(near(b.velocity(), {0, 0, 10})) << "a teleport keeps the velocity";
}

TEST_F(BodyTest, MovingAParentTeleportsTheBodyUnderIt) {
    GameObject& parent = object("parent");
    GameObject& o = object("o", {0, 0, 1}, &parent);
    Rigidbody& b = body(o);
    step();
    // The body's own local position is not touched. Its world position changes through the parent
    // alone, from {0, 0, 1} to {0, 5, 1}, and the physics must notice that too.
    parent.transform().setPosition({0, 5, 0});
    step();
    EXPECT_TRUE(near(b.position(), {0, 5, 1}));
}

TEST_F(BodyTest, SetPositionAndRotationOnTheBodyMoveTheTransformAtOnce) {
    GameObject& o = object("o");
    Rigidbody& b = body(o);
    b.setPosition({3, 4, 5});
    b.setRotation(QuaternionG::angleAxis(30, Vector3G::right));
    // Read before any step: a set position shows in the transform at once, and the step below must
    // not bring the old place back.
    EXPECT_TRUE(near(o.transform().position(), {3, 4, 5}));
    EXPECT_TRUE(near(b.position(), {3, 4, 5}));
    EXPECT_TRUE(QuaternionG::approximately(o.transform().rotation(),
                                           QuaternionG::angleAxis(30, Vector3G::right), 1e-5f));
    step();
    EXPECT_TRUE(near(b.position(), {3, 4, 5}));
}

TEST_F(BodyTest, TeleportingAKinematicBodyGivesItNoVelocity) {
    GameObject& o = object("o");
    Rigidbody& b = body(o);
    b.setIsKinematic(true);
    step();
    // If this were treated as a kinematic move, the velocity would be 100 / 0.02 = 5000 and
    // anything in the way would be hit at that speed.
    b.setPosition({0, 0, 100});
    step();
    EXPECT_TRUE(near(b.velocity(), Vector3G::zero));
    // The same jump made through the transform must not count as motion either.
    o.transform().setPosition({0, 0, 200});
    step();
    EXPECT_TRUE(near(b.velocity(), Vector3G::zero));
    EXPECT_TRUE(near(b.position(), {0, 0, 200}));
}

TEST_F(BodyTest, MoveOnADynamicBodyIsATeleport) {
    GameObject& o = object("o");
    Rigidbody& b = body(o, {0, 0, 1});
    b.MovePosition({0, 10, 0});
    b.MoveRotation(QuaternionG::angleAxis(45, Vector3G::up));
    // Unlike on a kinematic body, the target is visible straight away, and the jump of 10 does not
    // turn into speed.
    EXPECT_TRUE(near(b.position(), {0, 10, 0}));
    EXPECT_TRUE(near(o.transform().position(), {0, 10, 0}));
    EXPECT_TRUE(QuaternionG::approximately(o.transform().rotation(),
                                           QuaternionG::angleAxis(45, Vector3G::up), 1e-5f));
    EXPECT_TRUE(near(b.velocity(), {0, 0, 1}));
}

// Bullet takes a dynamic body's moves at the step; the object shows them at once.
TEST_F(BodyTest, MovesOnADynamicBodyReachThePhysicsAtTheStep) {
    const QuaternionG quarter = QuaternionG::angleAxis(90, Vector3G::up);
    struct Case {
        const char* name;
        // Makes the moves under test; position and rotation below are the result expected both at
        // once and after the step.
        std::function<void(Rigidbody&, GameObject&)> act;
        Vector3G position;
        QuaternionG rotation;
    };
    const std::vector<Case> cases = {
        {"rotation only", [&](Rigidbody& b, GameObject&) { b.MoveRotation(quarter); },
         Vector3G::zero, quarter},
        {"a teleport after the move keeps it",
         [&](Rigidbody& b, GameObject&) {
             b.MoveRotation(quarter);
             b.setPosition({0, 0, 3});
         },
         {0, 0, 3},
         quarter},
        {"a later move wins",
         [&](Rigidbody& b, GameObject&) {
             b.MovePosition({0, 0, 3});
             b.MovePosition({0, 0, 5});
         },
         {0, 0, 5},
         QuaternionG::identity},
        {"code that places the object afterwards wins",
         [&](Rigidbody& b, GameObject& o) {
             b.MovePosition({0, 0, 3});
             b.MoveRotation(quarter);
             // Placing the object must discard both waiting moves, or the step would bring back
             // {0, 0, 3} and the quarter turn.
             o.transform().setPositionAndRotation({0, 0, -3}, QuaternionG::identity);
         },
         {0, 0, -3},
         QuaternionG::identity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = object(c.name);
        Rigidbody& b = body(o);
        // Long along x: a ray along z tells which way the physics holds it.
        box(o, {4, 1, 1});
        // A first step with the box in its starting pose, so the moves act on a body the physics
        // has already simulated.
        step();
        c.act(b, o);
        EXPECT_TRUE(near(o.transform().position(), c.position));
        EXPECT_TRUE(QuaternionG::approximately(o.transform().rotation(), c.rotation, 1e-5f));
        step();
        EXPECT_TRUE(near(b.position(), c.position));
        EXPECT_TRUE(QuaternionG::approximately(b.rotation(), c.rotation, 1e-5f));
        EXPECT_TRUE(near(o.transform().position(), c.position));
        // Picks the half size that faces the ray: the box is 4 long in x, so after a quarter turn
        // it reaches 2 along z, otherwise 0.5.
        const bool turned = QuaternionG::approximately(c.rotation, quarter, 1e-5f);
        engine::RaycastHit hit;
        ASSERT_TRUE(world().Raycast(c.position + Vector3G{0, 0, -10}, Vector3G::forward, hit));
        // Asks the physics itself, not the values the body reports. For the teleport after a turn
        // the face is at 3 - 2 = 1; for the later move it is at 5 - 0.5 = 4.5.
        EXPECT_NEAR(hit.point.z, c.position.z - (turned ? 2.0f : 0.5f), 1e-4f);
        // Takes the box out of the world so that it cannot block the next case's ray.
        o.setActive(false);
    }
}

TEST_F(BodyTest, ABodyOutsideTheWorldKeepsItsSettingsAndVelocity) {
    GameObject& o = object("o");
    Rigidbody& b = body(o, {0, 0, 4});
    o.setActive(false);
    EXPECT_EQ(world().bodyCount(), 0u);
    // Set while the body is out of the world: the component must store it and hand it over on
    // activation, in place of the earlier 4.
    b.setVelocity({0, 0, 6});
    step(3);
    EXPECT_TRUE(near(o.transform().position(), Vector3G::zero)) << "an inactive body stays";
    o.setActive(true);
    EXPECT_EQ(world().bodyCount(), 1u);
    EXPECT_TRUE(near(b.velocity(), {0, 0, 6}));
    step();
    EXPECT_NEAR(b.position().z, 6 * kDt, 1e-5f);
}

// ---- time scale -----------------------------------------------------------------------------

TEST_F(BodyTest, NoStepRunsAtTimeScaleZero) {
    // Makes a fixed step as long as a frame, so that 30 frames run 30 steps and the distance below
    // can be worked out exactly.
    eng().time().setFixedDeltaTime(1.0f / 60.0f);
    GameObject& o = object("o");
    Rigidbody& b = body(o, {0, 0, 10});
    box(o);
    staticBox("gate", {0, 0, 2}, {4, 4, 0.5f}, true);
    eng().time().setTimeScale(0);
    frame(30);
    EXPECT_TRUE(near(b.position(), Vector3G::zero));
    EXPECT_TRUE(j.lines.empty());
    eng().time().setTimeScale(1);
    frame(30);
    // Half a second at speed 10 makes 5, with nothing caught up for the 30 paused frames. The path
    // crosses the gate at 2 just once, hence the single enter.
    EXPECT_NEAR(b.position().z, 10 * 30 / 60.0f, 1e-3f);
    EXPECT_EQ(j.count("gate:enter:o"), 1u);
}

}  // namespace
}  // namespace physics_test
