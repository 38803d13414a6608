// Colliders: world bounds, scale, the body they belong to, changes at run time, and a disabled
// collider taking part in nothing.
#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

using engine::CapsuleCollider;
using engine::RaycastHit;
using engine::SphereCollider;
using Tessel::BoundsG;

class ColliderTest : public PhysicsTest {};

// ---- bounds ---------------------------------------------------------------------------------

struct BoundsCase {
    const char* name;
    // A plain function pointer, so the lambdas in the list cannot capture anything and must set up
    // the shape from the object alone.
    void (*build)(GameObject& o);
    Vector3G center;
    Vector3G extents;
};

class BoundsTest : public ColliderTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(BoundsTest, AreTheWorldBoxAroundTheShape) {
    const BoundsCase& c = GetParam();
    // Away from the origin, so bounds given in local space would fail each case.
    GameObject& o = object("o", {1, 2, 3});
    c.build(o);
    // Read without a step in between: the bounds must already reflect the size, scale and rotation
    // just set.
    const BoundsG b = o.getComponent<Collider>()->bounds();
    EXPECT_TRUE(near(b.center, c.center, 1e-4f)) << c.name;
    EXPECT_TRUE(near(b.extents, c.extents, 1e-4f)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BoundsTest,
    ::testing::Values(BoundsCase{"Box",
                                 [](GameObject& o) {
                                     auto& b = o.addComponent<BoxCollider>();
                                     b.setSize({2, 4, 6});
                                     // The local centre is added to the object's place, 2 + 1 = 3
                                     // in y, and the extents are half the size.
                                     b.setCenter({0, 1, 0});
                                 },
                                 {1, 3, 3},
                                 {1, 2, 3}},
                      BoundsCase{"ScaledBox",
                                 [](GameObject& o) {
                                     o.addComponent<BoxCollider>().setCenter({0, 0, 1});
                                     // The negative scale mirrors the centre, 3 + 1 * -4 = -1, but
                                     // the extent stays positive: half of 1 times 4 is 2.
                                     o.transform().setLocalScale({2, 3, -4});
                                 },
                                 {1, 2, -1},
                                 {1, 1.5f, 2}},
                      BoundsCase{"RotatedBox",
                                 [](GameObject& o) {
                                     o.addComponent<BoxCollider>().setSize({2, 2, 6});
                                     // A quarter turn about y swings the long z side onto x, so
                                     // the extents change from {1, 1, 3} to {3, 1, 1}.
                                     o.transform().setRotation(
                                         QuaternionG::angleAxis(90, Vector3G::up));
                                 },
                                 {1, 2, 3},
                                 {3, 1, 1}},
                      BoundsCase{"Sphere",
                                 [](GameObject& o) {
                                     auto& s = o.addComponent<SphereCollider>();
                                     s.setRadius(2);
                                     s.setCenter({1, 0, 0});
                                     // A sphere stays round under uneven scale and takes the
                                     // largest factor: 2 * 1.5 = 3 on all axes. The centre still
                                     // uses each axis's own factor, 1 + 1 * 1 = 2 in x.
                                     o.transform().setLocalScale({1, 1.5f, 1});
                                 },
                                 {2, 2, 3},
                                 {3, 3, 3}},
                      BoundsCase{"Capsule",
                                 [](GameObject& o) {
                                     auto& c = o.addComponent<CapsuleCollider>();
                                     c.setRadius(0.5f);
                                     // The height includes the round ends, so the half height is
                                     // 1.5 and not 1.5 plus the radius.
                                     c.setHeight(3);
                                 },
                                 {1, 2, 3},
                                 {0.5f, 1.5f, 0.5f}},
                      BoundsCase{"CapsuleAlongX",
                                 [](GameObject& o) {
                                     auto& c = o.addComponent<CapsuleCollider>();
                                     c.setRadius(0.5f);
                                     c.setHeight(3);
                                     c.setDirection(0);
                                     // Direction 0 lays the capsule along x. The scale of 2
                                     // stretches the height to 6, giving a half length of 3, while
                                     // the radius follows the axes across it and stays 0.5.
                                     o.transform().setLocalScale({2, 1, 1});
                                 },
                                 {1, 2, 3},
                                 {3, 0.5f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- scale and changes ----------------------------------------------------------------------

TEST_F(ColliderTest, TheObjectsScaleAppliesToCollisions) {
    GameObject& wall = staticBox("wall", {0, 0, 5}, Vector3G::one);
    wall.transform().setLocalScale({4, 4, 2});
    GameObject& car = movingBox("car", Vector3G::zero, {0, 0, 5});
    // Unhindered, the car would reach 5 * 60 * 0.02 = 6. The scaled wall's face is at 5 - 1 = 4,
    // and the car's half size of 0.5 stops its centre at 3.5.
    step(60);
    EXPECT_NEAR(car.transform().position().z, 3.5f, 0.05f) << "stopped by the scaled face";
    EXPECT_EQ(j.count("car:hit:wall"), 1u);
}

TEST_F(ColliderTest, ScalingAnObjectLaterReshapesItsCollider) {
    GameObject& post = staticBox("post", {0, 0, 5}, Vector3G::one);
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast(Vector3G::zero, Vector3G::forward, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // No step follows before the next ray, so the query itself must see the new scale: the face
    // moves from 5 - 0.5 = 4.5 to 5 - 1.5 = 3.5.
    post.transform().setLocalScale({1, 1, 3});
    ASSERT_TRUE(world().Raycast(Vector3G::zero, Vector3G::forward, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
}

TEST_F(ColliderTest, ShapeSettingsChangedAtRunTimeTakeEffect) {
    GameObject& post = staticBox("post", {0, 0, 5}, Vector3G::one);
    auto& b = *post.getComponent<BoxCollider>();
    b.setSize({1, 1, 5});
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast(Vector3G::zero, Vector3G::forward, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    // Moves the box's middle to z = 6 while it keeps its length of 5, so the near face goes from
    // 2.5 to 3.5.
    b.setCenter({0, 0, 1});
    ASSERT_TRUE(world().Raycast(Vector3G::zero, Vector3G::forward, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
}

TEST_F(ColliderTest, ResizingATriggerWithABodyInsideIsNotANewEnter) {
    GameObject& gate = staticBox("gate", Vector3G::zero, {4, 4, 1}, true);
    GameObject& car = object("car");
    body(car);
    box(car);
    step();
    // The car is inside both the old and the new shape. Replacing the shape must keep the known
    // overlap, or the journal would show an exit and a second enter.
    gate.getComponent<BoxCollider>()->setSize({6, 6, 2});
    step(2);
    EXPECT_EQ(j.count("gate:enter:car"), 1u);
    EXPECT_EQ(j.count("gate:exit:car"), 0u);
}

TEST_F(ColliderTest, AStaticColliderMovedByCodeIsMetWhereItIsNow) {
    GameObject& wall = staticBox("wall", {0, 0, 50}, {4, 4, 1});
    GameObject& car = movingBox("car", Vector3G::zero, {0, 0, 5});
    // The wall is first simulated at 50, so a physics world that kept the old place would let the
    // car through.
    step();
    wall.transform().setPosition({0, 0, 3});
    step(60);
    // The wall's near face is now at 2.5, which holds the car's centre at about 2; without the
    // wall it would pass 6.
    EXPECT_LT(car.transform().position().z, 2.05f);
    EXPECT_EQ(j.count("car:hit:wall"), 1u);
}

// ---- which body -----------------------------------------------------------------------------

TEST_F(ColliderTest, BelongsToTheNearestBodyAboveItOrToNone) {
    GameObject& car = object("car");
    GameObject& wheel = object("wheel", {1, 0, 0}, &car);
    auto& own = box(car);
    auto& onChild = box(wheel);
    GameObject& post = object("post", {5, 0, 0});
    auto& alone = box(post);
    EXPECT_EQ(own.attachedRigidbody(), nullptr);
    // The body is added after the colliders, so they must be found again and attached, including
    // the one on the child.
    Rigidbody& b = body(car);
    EXPECT_EQ(own.attachedRigidbody(), &b);
    EXPECT_EQ(onChild.attachedRigidbody(), &b);
    EXPECT_EQ(alone.attachedRigidbody(), nullptr);
    b.setVelocity({0, 0, 10});
    step(5);
    // Five steps at speed 10 make 1. The wheel has no body of its own and is carried by its
    // parent.
    EXPECT_NEAR(wheel.transform().position().z, 1, 1e-4f) << "the child moves with the body";
    EXPECT_TRUE(near(post.transform().position(), {5, 0, 0}));
    // Disabling the body releases its colliders without removing them, and enabling it must attach
    // them again.
    b.setEnabled(false);
    EXPECT_EQ(own.attachedRigidbody(), nullptr) << "static again";
    b.setEnabled(true);
    EXPECT_EQ(onChild.attachedRigidbody(), &b);
}

TEST_F(ColliderTest, ReparentingMovesAColliderToItsNewBody) {
    GameObject& a = object("a");
    Rigidbody& ba = body(a);
    GameObject& b = object("b", {10, 0, 0});
    Rigidbody& bb = body(b, {0, 0, 10});
    GameObject& part = object("part", {0, 0, 0}, &a);
    auto& c = box(part);
    step();
    EXPECT_EQ(c.attachedRigidbody(), &ba);
    // With false the part keeps its local position of zero and not its world place, so it jumps to
    // the new parent at x = 10, where the ray below looks for it.
    part.setParent(&b, false);
    step(5);
    EXPECT_EQ(c.attachedRigidbody(), &bb);
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({10, 0, -5}, Vector3G::forward, hit));
    EXPECT_EQ(hit.collider, &c);
    // The ray starts 5 before the origin and meets the near face 0.5 in front of the body, which
    // by now has moved about 1: 5 + 1 - 0.5 = 5.5.
    EXPECT_NEAR(hit.distance, 5 + bb.position().z - 0.5f, 1e-3f);
}

// ---- disabled -------------------------------------------------------------------------------

struct OffCase {
    const char* name;
    // Switches the object's collider off in one particular way. It is called after the collider
    // was created, so it must also undo an existing registration.
    void (*off)(GameObject& o);
};

class DisabledColliderTest : public ColliderTest, public ::testing::WithParamInterface<OffCase> {};

TEST_P(DisabledColliderTest, TakesPartInNothing) {
    GameObject& wall = staticBox("wall", {0, 0, 3}, {4, 4, 1});
    GameObject& gate = staticBox("gate", {0, 0, 8}, {4, 4, 1}, true);
    GameObject& car = movingBox("car", Vector3G::zero, {0, 0, 10});
    GetParam().off(wall);
    GetParam().off(gate);
    step(60);
    // Sixty steps at speed 10 make 12, past both the wall at 3 and the gate at 8.
    EXPECT_GT(car.transform().position().z, 10) << "through the wall";
    EXPECT_TRUE(j.lines.empty());
    // Cast sideways through the wall's place. The car is at about 12 by then and cannot be what
    // the ray meets.
    EXPECT_FALSE(world().Raycast({-5, 0, 3}, Vector3G::right, 10)) << "the wall";
    EXPECT_FALSE(world().Raycast({-5, 0, 8}, Vector3G::right, 10)) << "the gate";
    // The car's own box is the one collider left.
    EXPECT_EQ(world().colliderCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DisabledColliderTest,
    ::testing::Values(OffCase{"DisabledComponent",
                              [](GameObject& o) {
                                  o.getComponent<BoxCollider>()->setEnabled(false);
                              }},
                      OffCase{"InactiveObject", [](GameObject& o) { o.setActive(false); }},
                      OffCase{"InactiveParent",
                              [](GameObject& o) {
                                  GameObject* holder = &o.engine().createObject("holder");
                                  // The object itself stays active; only its new parent is
                                  // switched off, so the collider must follow the state of the
                                  // whole chain above it.
                                  o.setParent(holder);
                                  holder->setActive(false);
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColliderTest, TemplatesTakeNoPartUntilInstantiated) {
    GameObject& t = eng().createTemplate("crate");
    t.addComponent<BoxCollider>();
    t.addComponent<Rigidbody>();
    // A template's components exist, but they must not be registered with the physics world, or an
    // unused crate could be hit.
    EXPECT_EQ(world().colliderCount(), 0u);
    EXPECT_EQ(world().bodyCount(), 0u);
    GameObject& copy = eng().instantiate(t);
    copy.transform().setPosition({0, 0, 5});
    EXPECT_EQ(world().colliderCount(), 1u);
    EXPECT_EQ(world().bodyCount(), 1u);
    // The copy is found at its new place without a step, so instantiating registers it at once.
    EXPECT_TRUE(world().Raycast(Vector3G::zero, Vector3G::forward));
}

}  // namespace
}  // namespace physics_test
