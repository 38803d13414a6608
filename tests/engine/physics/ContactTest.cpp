// Solid colliders touching: what each side hears, continuous collision for fast bodies, and
// the layer collision matrix.
#include <algorithm>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

// The player car at 400 km/h.
constexpr float kTopSpeed = 111;
// Length runs along z, the direction of travel in these tests. At 4.5 the car is longer than the
// 2.22 units it covers in a step at top speed.
const Vector3G kCarSize{2, 1.5f, 4.5f};
// Centred between two steps of a body starting at 0 at top speed, so that without a sweep a
// small body is on either side of it, never inside.
constexpr float kWallZ = 21.1f;
// Same placing as the wall, further on: after 18 steps of 2.22 a body is at 39.96 and after 19 at
// 42.18, with the gate about midway.
constexpr float kGateZ = 41.1f;

class ContactTest : public PhysicsTest {
  protected:
    // Expects exactly one recorded collision and returns it. The reference points into the
    // Recorder's vector, so read it before any step that could add another hit. The object must
    // carry a Recorder.
    const Collision& onlyHit(GameObject& o) {
        const auto& list = o.getComponent<Recorder>()->collisions;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one. The static empty Collision then gives the caller
        // something valid to refer to.
        EXPECT_EQ(list.size(), 1u) << o.name();
        static const Collision none;
        return list.empty() ? none : list.front();
    }
};

// ---- what each side hears -------------------------------------------------------------------

class ContactNormalTest : public ContactTest, public ::testing::WithParamInterface<Vector3G> {};

// The facing sides of the two unit boxes are 2 units apart, closed at 0.1 a step in about 20 of
// the 30 steps. Both objects have bodies, so this covers two dynamic sides rather than a body and
// a static collider.
TEST_P(ContactNormalTest, NormalPointsFromTheOtherTowardsEachReceiver) {
    const Vector3G d = GetParam();
    GameObject& mover = movingBox("mover", Vector3G::zero, d * 5);
    GameObject& block = movingBox("block", d * 3, Vector3G::zero);
    // Far heavier than its partner, so the push hardly moves it and its near face stays around 3 -
    // 0.5 = 2.5 along d, where the contact point is expected.
    block.getComponent<Rigidbody>()->setMass(1000);
    step(30);
    const Collision& onMover = onlyHit(mover);
    const Collision& onBlock = onlyHit(block);
    EXPECT_TRUE(near(onMover.contact.normal, -d, 1e-3f));
    EXPECT_TRUE(near(onBlock.contact.normal, d, 1e-3f));
    // The contact lies between the two boxes' centres, on the touching faces.
    EXPECT_NEAR(Vector3G::dot(onMover.contact.point, d), 2.5f, 0.15f);
    EXPECT_TRUE(near(onMover.contact.point, onBlock.contact.point));
}

// Keep these unit vectors: the test scales them into positions and speeds, and the dot product
// with the contact point is a distance only when d has length 1.
INSTANTIATE_TEST_SUITE_P(Directions, ContactNormalTest,
                         ::testing::Values(Vector3G{0, 0, 1}, Vector3G{0, 0, -1}, Vector3G{1, 0, 0},
                                           Vector3G{-1, 0, 0}, Vector3G{0, 1, 0}));

// The wall's near face is at 3 - 0.5 = 2.5, so the mover's centre should come to rest at 2.0. The
// velocities compared are those from before the impact, although the mover has long stopped when
// they are read.
TEST_F(ContactTest, EachSideGetsTheOtherSideAndTheRelativeVelocity) {
    GameObject& mover = movingBox("mover", Vector3G::zero, {0, 0, 5});
    GameObject& wall = staticBox("wall", {0, 0, 3}, {4, 4, 1});
    step(30);
    const Collision& onMover = onlyHit(mover);
    const Collision& onWall = onlyHit(wall);
    EXPECT_EQ(onMover.gameObject, &wall);
    EXPECT_EQ(onMover.collider, wall.getComponent<BoxCollider>());
    EXPECT_EQ(onMover.rigidbody, nullptr) << "the wall is static";
    EXPECT_EQ(onMover.contact.thisCollider, mover.getComponent<BoxCollider>());
    EXPECT_EQ(onMover.contact.otherCollider, wall.getComponent<BoxCollider>());
    EXPECT_EQ(onWall.gameObject, &mover);
    EXPECT_EQ(onWall.rigidbody, mover.getComponent<Rigidbody>());
    EXPECT_EQ(onWall.contact.thisCollider, wall.getComponent<BoxCollider>());
    // The other's velocity minus the receiver's, as they met.
    EXPECT_TRUE(near(onMover.relativeVelocity, {0, 0, -5}, 1e-3f));
    // Seen from the wall: the mover's 5 minus the wall's 0, the exact opposite of what the mover
    // hears.
    EXPECT_TRUE(near(onWall.relativeVelocity, {0, 0, 5}, 1e-3f));
    EXPECT_LT(mover.transform().position().z, 2.0f + 0.05f) << "stopped at the wall";
}

// The mover gains speed with each push and meets the wall after about ten steps, so for the
// remaining thirty it is pressed against it. Only the first touch may be journalled.
TEST_F(ContactTest, TouchingIsReportedOnceUntilTheBoxesPartAndMeetAgain) {
    GameObject& mover = movingBox("mover", Vector3G::zero, {0, 0, 5});
    staticBox("wall", {0, 0, 3}, {4, 4, 1});
    Rigidbody& b = *mover.getComponent<Rigidbody>();
    for (int i = 0; i < 40; ++i) {
        b.addForce({0, 0, 1}, engine::ForceMode::VelocityChange);  // keeps pressing on
        step();
    }
    EXPECT_EQ(j.count("mover:hit:wall"), 1u);
    // Clear of the wall again: the front face is at -0.5 and has 3 units to go, 30 steps at speed
    // 5, so 40 steps are enough for a second meeting. Setting the velocity replaces whatever the
    // pushing left behind.
    mover.transform().setPosition({0, 0, -1});
    b.setVelocity({0, 0, 5});
    step(40);
    EXPECT_EQ(j.count("mover:hit:wall"), 2u);
    EXPECT_EQ(j.count("wall:hit:mover"), 2u);
}

// The boxes overlap from x = -0.5 to 1 and both have recorders, so a reported pair would show up
// in the journal.
TEST_F(ContactTest, StaticCollidersNeverTouchEachOther) {
    staticBox("a", Vector3G::zero, {2, 2, 2});
    staticBox("b", {0.5f, 0, 0}, {2, 2, 2});
    step(5);
    EXPECT_TRUE(j.lines.empty());
}

// The car has the body but no collider of its own; its shape is the two children. The bumper's
// front at 2.25 has 2.25 units to go to the wall's face at 4.5, about 23 steps, while the cabin
// ends at z = 1 and cannot arrive first.
TEST_F(ContactTest, ChildCollidersOfABodyReportThemselvesToTheirObjectAndTheBodys) {
    GameObject& car = object("car");
    body(car, {0, 0, 5});
    recorder(car);
    GameObject& bumper = object("bumper", {0, 0, 2}, &car);
    BoxCollider& front = box(bumper, {2, 1, 0.5f});
    recorder(bumper);
    GameObject& cabin = object("cabin", {0, 0, 0}, &car);
    box(cabin, {2, 1, 2});
    GameObject& wall = staticBox("wall", {0, 0, 5}, {6, 6, 1});
    step(30);
    const Collision& onCar = onlyHit(car);
    const Collision& onBumper = onlyHit(bumper);
    EXPECT_EQ(onCar.contact.thisCollider, &front);
    EXPECT_EQ(onBumper.contact.thisCollider, &front);
    const Collision& onWall = onlyHit(wall);
    EXPECT_EQ(onWall.collider, &front);
    // The wall hears of the object that owns the touching collider, while the rigidbody names the
    // parent that moves it. With a compound these are two different objects.
    EXPECT_EQ(onWall.gameObject, &bumper);
    EXPECT_EQ(onWall.rigidbody, car.getComponent<Rigidbody>());
    EXPECT_LT(car.transform().position().z, 2.5f + 0.05f) << "the compound stopped as a whole";
    // The child must keep its offset of 2: stopping the body has to hold back the whole hierarchy,
    // not just the collider that touched.
    EXPECT_NEAR(bumper.transform().position().z - car.transform().position().z, 2, 1e-4f);
}

// ---- continuous collision -------------------------------------------------------------------

struct FastCase {
    const char* name;
    Vector3G size;
};

class ContinuousTest : public ContactTest, public ::testing::WithParamInterface<FastCase> {
  protected:
    // Starts at the origin so that its step positions are multiples of 2.22, which the placing of
    // kWallZ relies on.
    GameObject& fastBody(bool continuous) {
        GameObject& o = movingBox("car", Vector3G::zero, {0, 0, kTopSpeed}, GetParam().size);
        o.getComponent<Rigidbody>()->setContinuousCollision(continuous);
        return o;
    }
};

// Unhindered, 30 steps would carry the body 66.6 units. It has to stop with its front at the
// wall's near face, 21.1 - 0.5 = 20.6, which puts the centre near 18.35 for the car and 20.35 for
// the cube.
TEST_P(ContinuousTest, DoesNotPassThroughAOneUnitWall) {
    GameObject& car = fastBody(true);
    staticBox("wall", {0, 0, kWallZ}, {10, 10, 1});
    float furthest = 0;
    for (int i = 0; i < 30; ++i) {
        step();
        // Keeps the furthest the front face ever got, so a body that went in for a single step and
        // was pushed out again still fails.
        furthest = std::max(furthest, car.transform().position().z + GetParam().size.z / 2);
    }
    EXPECT_LT(furthest, kWallZ - 0.5f + 0.05f);
    EXPECT_GT(furthest, kWallZ - 0.5f - 0.05f) << "stopped at the wall, not before it";
    EXPECT_EQ(j.count("car:hit:wall"), 1u);
    EXPECT_EQ(j.count("wall:hit:car"), 1u);
    EXPECT_TRUE(near(onlyHit(car).contact.normal, {0, 0, -1}, 1e-3f));
    EXPECT_LT(car.getComponent<Rigidbody>()->velocity().z, 1.0f);
}

// The small cube is never inside the gate at the end of a step, so its enter and exit can come
// only from the sweep. The 66.6 units covered in 30 steps leave the gate far behind.
TEST_P(ContinuousTest, EntersAndLeavesAHalfUnitTriggerOnce) {
    GameObject& car = fastBody(true);
    staticBox("gate", {0, 0, kWallZ}, {10, 10, 0.5f}, true);
    step(30);
    EXPECT_GT(car.transform().position().z, 60) << "a trigger does not stop it";
    EXPECT_EQ(j.count("gate:enter:car"), 1u);
    EXPECT_EQ(j.count("car:enter:gate"), 1u);
    EXPECT_EQ(j.count("gate:exit:car"), 1u);
    EXPECT_LT(j.indexOf("gate:enter:car"), j.indexOf("gate:exit:car"));
}

// The names become part of the test names, where googletest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Bodies, ContinuousTest,
                         ::testing::Values(FastCase{"Car", kCarSize},
                                           FastCase{"SmallCube", {0.5f, 0.5f, 0.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the sweep, a small fast body skips both: the two tests above depend on it.
TEST_F(ContactTest, WithoutContinuousCollisionASmallFastBodySkipsThinColliders) {
    // After 9 steps the cube spans 19.73 to 20.23 and after 10 steps 21.95 to 22.45, on either
    // side of the wall's 20.6 to 21.6. Changing the speed, kDt or the sizes means working out
    // kWallZ and kGateZ again.
    GameObject& cube = movingBox("cube", Vector3G::zero, {0, 0, kTopSpeed}, {0.5f, 0.5f, 0.5f});
    staticBox("wall", {0, 0, kWallZ}, {10, 10, 1});
    staticBox("gate", {0, 0, kGateZ}, {10, 10, 0.5f}, true);
    step(30);
    EXPECT_GT(cube.transform().position().z, kGateZ);
    EXPECT_TRUE(j.lines.empty());
}

TEST_F(ContactTest, ContinuousBodyAlongsideAWallKeepsGoing) {
    // The bottom is at 0.75 - 0.75 = 0, level with the road's top, and the side at x = 1 meets the
    // rail's inner face. The sweep thus starts in contact, and must not take that for an obstacle
    // ahead.
    GameObject& car = movingBox("car", {0, 0.75f, 0}, {0, 0, kTopSpeed}, kCarSize);
    car.getComponent<Rigidbody>()->setContinuousCollision(true);
    // The road under it and a rail beside it, both touching the car.
    staticBox("road", {0, -0.5f, 50}, {20, 1, 200});
    staticBox("rail", {1.5f, 0.75f, 50}, {1, 2, 200});
    step(20);
    // 20 steps cover 44.4 units. The tolerance is less than half a step, so losing even one step
    // to the road or the rail fails.
    EXPECT_NEAR(car.transform().position().z, 20 * kDt * kTopSpeed, 1.0f);
}

// ---- the layer collision matrix ------------------------------------------------------------

struct MatrixCase {
    const char* name;
    bool ignore;
    bool trigger;
};

class CollisionMatrixTest : public ContactTest, public ::testing::WithParamInterface<MatrixCase> {};

// At speed 5 the car covers 6 units in 60 steps. Only a solid, unignored pair stops it, at z = 2;
// in the other three cases it ends beyond 3.
TEST_P(CollisionMatrixTest, IgnoredLayerPairsNeitherTouchNorTrigger) {
    const MatrixCase& c = GetParam();
    engine::Layers& layers = world().layers();
    const int player = layers.NameToLayer("Player");
    const int traffic = layers.NameToLayer("Traffic");
    layers.IgnoreLayerCollision(player, traffic, c.ignore);
    GameObject& car = movingBox("car", Vector3G::zero, {0, 0, 5});
    car.setLayer(player);
    GameObject& other = staticBox("other", {0, 0, 3}, {4, 4, 1}, c.trigger);
    other.setLayer(traffic);
    step(60);
    // A solid pair reports a hit and a trigger pair an enter, so the sum is the one expected event
    // whichever kind the case uses.
    const size_t heard = j.count("car:hit:other") + j.count("car:enter:other");
    EXPECT_EQ(heard, c.ignore ? 0u : 1u);
    EXPECT_EQ(car.transform().position().z > 3, c.ignore || c.trigger) << "passes through";
}

INSTANTIATE_TEST_SUITE_P(Pairs, CollisionMatrixTest,
                         ::testing::Values(MatrixCase{"Solid", false, false},
                                           MatrixCase{"IgnoredSolid", true, false},
                                           MatrixCase{"Trigger", false, true},
                                           MatrixCase{"IgnoredTrigger", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first step runs with the pair still allowed, so the change has to affect colliders the world
// has already stepped, not just new ones.
TEST_F(ContactTest, ChangingTheMatrixOrAnObjectsLayerTakesEffectAtTheNextStep) {
    engine::Layers& layers = world().layers();
    const int player = layers.NameToLayer("Player");
    const int blocks = layers.NameToLayer("Blocks");
    GameObject& car = movingBox("car", Vector3G::zero, {0, 0, 5});
    car.setLayer(player);
    GameObject& wall = staticBox("wall", {0, 0, 3}, {4, 4, 1});
    wall.setLayer(blocks);
    step();
    layers.IgnoreLayerCollision(player, blocks);
    step(40);
    EXPECT_GT(car.transform().position().z, 3.5f) << "through the wall";
    EXPECT_TRUE(j.lines.empty());
    // Back in front of it: the wall on another layer stops the car again.
    car.transform().setPosition(Vector3G::zero);
    // Player and Blocks still ignore each other here; only the wall's own layer changes. The car
    // needs about 20 of the 40 steps to reach it again.
    wall.setLayer(engine::Layers::kDefault);
    step(40);
    EXPECT_LT(car.transform().position().z, 2.05f);
    EXPECT_EQ(j.count("car:hit:wall"), 1u);
}

// The nose reaches 2.5 and would stop the car at z = 1 if it were solid. Ignored, it lets the
// cabin's front at 0.5 run up to the wall's face at 3.5, which leaves the car at 3.
TEST_F(ContactTest, TheMatrixAppliesToEachColliderOfACompound) {
    engine::Layers& layers = world().layers();
    const int ghost = layers.define("Ghost", 20);
    layers.IgnoreLayerCollision(ghost, engine::Layers::kDefault);
    GameObject& car = object("car");
    body(car, {0, 0, 5});
    recorder(car);
    GameObject& nose = object("nose", {0, 0, 2}, &car);
    // Only the child moves to the ghost layer. The pair is judged by the collider's own object,
    // not by the object holding the body.
    nose.setLayer(ghost);
    box(nose);
    GameObject& cabin = object("cabin", Vector3G::zero, &car);
    BoxCollider& solid = box(cabin);
    staticBox("wall", {0, 0, 4}, {6, 6, 1});
    step(40);
    // The ghost nose went into the wall; the cabin stopped at it.
    EXPECT_NEAR(car.transform().position().z, 3, 0.05f);
    // ASSERT, because the next line indexes the first collision and must not run on an empty list.
    ASSERT_EQ(j.count("car:hit:wall"), 1u);
    EXPECT_EQ(car.getComponent<Recorder>()->collisions[0].contact.thisCollider, &solid);
}

}  // namespace
}  // namespace physics_test
