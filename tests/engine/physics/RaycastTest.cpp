// Raycasts: the nearest hit, triggers included, within the distance and the layer mask, never
// the collider the ray starts in.
#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

using engine::CapsuleCollider;
using engine::Layers;
using engine::RaycastHit;
using engine::SphereCollider;

class RaycastTest : public PhysicsTest {};

// The far box is created first, so returning the first collider found would fail. The near face is
// at 5 - 0.5 = 4.5, and the ray's height of 0.5 must be kept in the hit point.
TEST_F(RaycastTest, ReportsTheNearestHitWithItsPointNormalDistanceAndCollider) {
    staticBox("far", {0, 0, 10}, {2, 2, 1});
    GameObject& nearest = staticBox("nearest", {0, 0, 5}, {2, 2, 1});
    RaycastHit hit;
    // Not unit length: the distance is still in world units.
    ASSERT_TRUE(world().Raycast({0, 0.5f, 0}, {0, 0, 3}, hit));
    EXPECT_EQ(hit.collider, nearest.getComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_TRUE(near(hit.point, {0, 0.5f, 4.5f}));
    EXPECT_TRUE(near(hit.normal, {0, 0, -1}));
    EXPECT_TRUE(world().Raycast({0, 0.5f, 0}, {0, 0, 1}));
    EXPECT_FALSE(world().Raycast({0, 0.5f, 0}, {0, 0, -1}));
    EXPECT_FALSE(world().Raycast({0, 5, 0}, {0, 0, 1})) << "passes above both";
}

// The gate's face at 5 - 0.25 = 4.75 comes before the wall's at 9.5, so skipping triggers would
// show up as the wrong collider.
TEST_F(RaycastTest, HitsTriggersToo) {
    GameObject& gate = staticBox("gate", {0, 0, 5}, {4, 4, 0.5f}, true);
    staticBox("wall", {0, 0, 10}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast(Vector3G::zero, Vector3G::forward, hit));
    EXPECT_EQ(hit.collider, gate.getComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 4.75f, 1e-4f);
}

struct DistanceCase {
    float maxDistance;
    bool hits;
};

class RaycastDistanceTest : public RaycastTest,
                            public ::testing::WithParamInterface<DistanceCase> {};

// The wall's face is at 4.5, between the first two limits of 4.4 and 4.6.
TEST_P(RaycastDistanceTest, StopsAtTheMaximumDistance) {
    staticBox("wall", {0, 0, 5}, {4, 4, 1});
    EXPECT_EQ(world().Raycast(Vector3G::zero, Vector3G::forward, GetParam().maxDistance),
              GetParam().hits);
}

// A distance of 0 finds nothing, and 1e30 must still work although its square does not fit in a
// float.
INSTANTIATE_TEST_SUITE_P(Distances, RaycastDistanceTest,
                         ::testing::Values(DistanceCase{4.4f, false}, DistanceCase{4.6f, true},
                                           DistanceCase{0, false}, DistanceCase{1e30f, true}));

// The three objects stand in line at 3, 6 and 9, so each mask's answer is the nearest one it lets
// through. The bonus is a trigger, which is filtered by layer like the solids.
TEST_F(RaycastTest, KeepsToTheLayerMaskAndSkipsIgnoreRaycastByDefault) {
    const Layers& layers = world().layers();
    GameObject& hidden = staticBox("hidden", {0, 0, 3}, {4, 4, 1});
    hidden.setLayer(Layers::kIgnoreRaycast);
    GameObject& block = staticBox("block", {0, 0, 6}, {4, 4, 1});
    block.setLayer(layers.NameToLayer("Blocks"));
    GameObject& bonus = staticBox("bonus", {0, 0, 9}, {4, 4, 1}, true);
    bonus.setLayer(layers.NameToLayer("Bonus"));
    // Returns the object hit first with this mask, or null on a miss. All three boxes are well
    // within the distance of 100, so the mask alone decides.
    auto first = [&](int mask) -> GameObject* {
        RaycastHit hit;
        if (!world().Raycast(Vector3G::zero, Vector3G::forward, hit, 100, mask)) return nullptr;
        return &hit.collider->gameObject();
    };
    EXPECT_EQ(first(Layers::kDefaultRaycastMask), &block);
    // All bits set includes the Ignore Raycast layer, so the skipping comes from the default mask
    // and is not built into the ray.
    EXPECT_EQ(first(~0), &hidden);
    EXPECT_EQ(first(layers.GetMask({"Bonus"})), &bonus);
    EXPECT_EQ(first(layers.GetMask({"Bonus", "Blocks"})), &block);
    EXPECT_EQ(first(layers.GetMask({"Player"})), nullptr);
}

// The wall's layer ignores even itself here, yet the ray still hits: the matrix concerns pairs of
// colliders, and a ray is filtered by its mask alone.
TEST_F(RaycastTest, IgnoresTheLayerCollisionMatrix) {
    Layers& layers = world().layers();
    layers.IgnoreLayerCollision(Layers::kDefault, Layers::kDefault);
    staticBox("wall", {0, 0, 5}, {4, 4, 1});
    EXPECT_TRUE(world().Raycast(Vector3G::zero, Vector3G::forward));
}

TEST_F(RaycastTest, SkipsTheColliderThatContainsTheOrigin) {
    GameObject& car = movingBox("car", Vector3G::zero, Vector3G::zero, {2, 1.5f, 4.5f});
    GameObject& wall = staticBox("wall", {0, 0, 10}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast(Vector3G::zero, Vector3G::forward, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &wall);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    // From behind the car, it is the first thing hit.
    ASSERT_TRUE(world().Raycast({0, 0, -5}, Vector3G::forward, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &car);
    EXPECT_NEAR(hit.distance, 2.75f, 1e-4f);
}

// Ten steps at 50 take the car to z = 10, so its rear face at 9.5 is 14.5 from the origin of the
// ray.
TEST_F(RaycastTest, SeesBodiesWhereTheLastStepLeftThemAndCollidersWhereCodeMovedThem) {
    GameObject& car = movingBox("car", Vector3G::zero, {0, 0, 50});
    GameObject& post = staticBox("post", {0, 0, 100}, {1, 1, 1});
    step(10);  // the car is at z = 10
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({0, 0, -5}, Vector3G::forward, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &car);
    EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
    // No step follows this move, so the ray has to pick up the new position by itself: the post's
    // face is now at -3.5, 1.5 from the origin and in front of the car.
    post.transform().setPosition({0, 0, -3});
    ASSERT_TRUE(world().Raycast({0, 0, -5}, Vector3G::forward, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &post);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
}

// ---- shapes ---------------------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; each works
    // only on the target it is given.
    void (*build)(GameObject& target);
    Vector3G origin;
    Vector3G direction;
    float distance;
    Vector3G normal;
};

class RaycastShapeTest : public RaycastTest, public ::testing::WithParamInterface<ShapeCase> {};

// The target stands at z = 10 before its shape is built, so the expected distances include that
// position along with the shape's own offset, scale and rotation.
TEST_P(RaycastShapeTest, HitsTheShapeOnItsSurface) {
    const ShapeCase& c = GetParam();
    GameObject& target = object("target", {0, 0, 10});
    c.build(target);
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast(c.origin, c.direction, hit)) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
    EXPECT_TRUE(near(hit.normal, c.normal, 1e-3f)) << c.name;
    // Works the point out again from the distance, so the two results must agree with each other
    // as well as with the table.
    EXPECT_TRUE(near(hit.point, c.origin + c.direction.normalized() * c.distance, 1e-3f));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RaycastShapeTest,
    ::testing::Values(
        ShapeCase{"Sphere", [](GameObject& o) { o.addComponent<SphereCollider>().setRadius(2); },
                  Vector3G::zero, Vector3G::forward, 8, Vector3G::back},
        ShapeCase{"SphereOffCentre",
                  [](GameObject& o) {
                      auto& s = o.addComponent<SphereCollider>();
                      s.setRadius(1);
                      // The offset brings the centre to z = 8, and the radius of 1 puts the
                      // surface at 7.
                      s.setCenter({0, 0, -2});
                  },
                  Vector3G::zero, Vector3G::forward, 7, Vector3G::back},
        ShapeCase{"ScaledSphere",
                  [](GameObject& o) {
                      o.addComponent<SphereCollider>().setRadius(1);
                      // A sphere stays a sphere under uneven scale and takes the largest factor:
                      // the radius becomes 3 and the hit is at 10 - 3 = 7, though the ray runs
                      // along an axis scaled by 1.
                      o.transform().setLocalScale({1, 3, 1});
                  },
                  Vector3G::zero, Vector3G::forward, 7, Vector3G::back},
        ShapeCase{"CapsuleSide",
                  [](GameObject& o) {
                      auto& c = o.addComponent<CapsuleCollider>();
                      c.setRadius(0.5f);
                      // The height includes the caps, so the straight part reaches 2 - 0.5 = 1.5
                      // up. The ray at y = 1.5 runs along its very edge and must still get the
                      // side's level normal.
                      c.setHeight(4);
                  },
                  {0, 1.5f, 0},
                  Vector3G::forward,
                  9.5f,
                  Vector3G::back},
        ShapeCase{"CapsuleCap",
                  [](GameObject& o) {
                      auto& c = o.addComponent<CapsuleCollider>();
                      c.setRadius(0.5f);
                      // The top is at half the height, y = 2, which is 8 below the origin. Adding
                      // the radius on top of the height would give 7.5.
                      c.setHeight(4);
                  },
                  {0, 10, 10},
                  Vector3G::down,
                  8,
                  Vector3G::up},
        ShapeCase{"CapsuleAlongZ",
                  [](GameObject& o) {
                      auto& c = o.addComponent<CapsuleCollider>();
                      c.setRadius(0.5f);
                      c.setHeight(4);
                      // Direction 2 lays the capsule along z, so the ray meets the tip of the cap
                      // at 10 - 2 = 8 instead of the side at 9.5.
                      c.setDirection(2);
                  },
                  Vector3G::zero, Vector3G::forward, 8, Vector3G::back},
        ShapeCase{"ScaledBox",
                  [](GameObject& o) {
                      o.addComponent<BoxCollider>();
                      // The unit box becomes 4 deep, which puts its near face at 10 - 2 = 8.
                      o.transform().setLocalScale({2, 2, 4});
                  },
                  Vector3G::zero, Vector3G::forward, 8, Vector3G::back},
        ShapeCase{"RotatedBox",
                  [](GameObject& o) {
                      o.addComponent<BoxCollider>().setSize({1, 1, 4});
                      // The quarter turn swings the long side from z to x. The face is then at x =
                      // -2, 8 from the origin; without the rotation the distance would be 9.5.
                      o.transform().setRotation(QuaternionG::angleAxis(90, Vector3G::up));
                  },
                  {-10, 0, 10},
                  Vector3G::right,
                  8,
                  Vector3G::left},
        ShapeCase{"BoxCentre",
                  [](GameObject& o) {
                      auto& b = o.addComponent<BoxCollider>();
                      // The offset moves the box away from the ray: the centre is at 12 and the
                      // near face at 11.5.
                      b.setCenter({0, 0, 2});
                  },
                  Vector3G::zero, Vector3G::forward, 11.5f, Vector3G::back}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
