// Bodies switched off and on again, as pooled traffic is: off, a body keeps its backend objects
// but takes no part in anything; on again, it starts from its object's transform. Destroyed
// while off, it and its colliders leave cleanly.
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

struct SwitchCase {
    const char* name;
    bool kinematic;
    bool colliderFirst;  // the order the components were added (and are switched) in
};

class OffBodyFixture : public PhysicsTest {
  protected:
    // The collider a ray along +z through x hits first, or null.
    Collider* hitAlongZ(float x) {
        engine::RaycastHit hit;
        if (!world().Raycast({x, 0, -10}, Vector3G::forward, hit)) return nullptr;
        return hit.collider;
    }
};

class SwitchedOffBodyTest : public OffBodyFixture,
                            public ::testing::WithParamInterface<SwitchCase> {
  protected:
    // A car at the origin driving along +z (dynamic), or standing (kinematic).
    GameObject& pooledCar() {
        const SwitchCase& c = GetParam();
        GameObject& o = object("car");
        if (c.colliderFirst) box(o);
        Rigidbody& b = body(o, c.kinematic ? Vector3G::zero : Vector3G{0, 0, 5});
        b.setIsKinematic(c.kinematic);
        if (!c.colliderFirst) box(o);
        recorder(o);
        return o;
    }
};

TEST_P(SwitchedOffBodyTest, TakesNoPartWhileOffAndSimulatesFromItsNewPlaceWhenOn) {
    const SwitchCase& c = GetParam();
    GameObject& car = pooledCar();
    Rigidbody& b = *car.getComponent<Rigidbody>();
    step();
    ASSERT_EQ(hitAlongZ(0), car.getComponent<BoxCollider>());
    const Vector3G parkedAt = car.transform().position();
    car.setActive(false);
    EXPECT_EQ(world().bodyCount(), 0u);
    EXPECT_EQ(hitAlongZ(0), nullptr) << "a ray passes through a switched-off body";

    // A trigger and a dynamic box where the switched-off car stands.
    staticBox("gate", parkedAt, {4, 4, 0.5f}, true);
    GameObject& rock = movingBox("rock", parkedAt + Vector3G{0, 0.5f, 0}, Vector3G::zero);
    step(5);
    for (const std::string& line : j.lines)
        EXPECT_EQ(line.find("car"), std::string::npos) << line;
    EXPECT_EQ(j.count("gate:enter:rock"), 1u) << "the gate works";
    EXPECT_TRUE(near(rock.transform().position(), parkedAt + Vector3G{0, 0.5f, 0}))
        << "nothing pushes the rock away";
    EXPECT_TRUE(near(car.transform().position(), parkedAt)) << "the step does not move it";

    // Back on one lane over, beside a gate of its own.
    const Vector3G lane{10, 0, 0};
    staticBox("lane gate", lane, {4, 4, 0.5f}, true);
    car.transform().setPosition(lane);
    car.setActive(true);
    EXPECT_EQ(world().bodyCount(), 2u);
    EXPECT_EQ(hitAlongZ(10), car.getComponent<BoxCollider>());
    EXPECT_TRUE(near(b.position(), lane));
    step();
    EXPECT_EQ(j.count("lane gate:enter:car"), 1u);
    EXPECT_EQ(j.count("gate:enter:car"), 0u);
    EXPECT_EQ(j.count("rock:hit:car"), 0u);
    if (c.kinematic) {
        // The jump to the lane gave it no velocity; a move does.
        EXPECT_TRUE(near(b.position(), lane));
        EXPECT_TRUE(near(b.velocity(), Vector3G::zero));
        b.MovePosition(lane + Vector3G{0, 0, 1});
        step();
        EXPECT_TRUE(near(car.transform().position(), lane + Vector3G{0, 0, 1}));
        EXPECT_TRUE(near(b.velocity(), {0, 0, 1 / kDt}, 1e-2f));
    } else {
        EXPECT_TRUE(near(b.velocity(), {0, 0, 5}));
        EXPECT_TRUE(near(car.transform().position(), lane + Vector3G{0, 0, 5 * kDt}, 1e-5f));
    }
}

TEST_P(SwitchedOffBodyTest, SwitchedOffAndOnBeforeTheNextStepKeepsDriving) {
    const SwitchCase& c = GetParam();
    GameObject& car = pooledCar();
    Rigidbody& b = *car.getComponent<Rigidbody>();
    staticBox("wall", {0, 0, 3}, {4, 4, 0.5f});
    step();
    for (int i = 0; i < 3; ++i) {
        car.setActive(false);
        car.setActive(true);
    }
    step();
    EXPECT_EQ(car.getComponent<BoxCollider>()->attachedRigidbody(), &b);
    const float z = c.kinematic ? 0 : 2 * 5 * kDt;
    EXPECT_TRUE(near(car.transform().position(), {0, 0, z}, 1e-5f));
    // Still solid: it stops at the wall.
    step(100);
    EXPECT_EQ(j.count("car:hit:wall"), c.kinematic ? 0u : 1u);
    EXPECT_LT(car.transform().position().z, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SwitchedOffBodyTest,
                         ::testing::Values(SwitchCase{"Dynamic", false, false},
                                           SwitchCase{"Kinematic", true, false},
                                           SwitchCase{"DynamicColliderFirst", false, true},
                                           SwitchCase{"KinematicColliderFirst", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- destroyed while off ----------------------------------------------------------------------

struct OffDestroyCase {
    const char* name;
    bool destroyBody;      // else the whole object goes
    bool destroyCollider;  // with destroyBody: both components, the object stays
};

class DestroyedWhileOffTest : public OffBodyFixture,
                              public ::testing::WithParamInterface<OffDestroyCase> {};

TEST_P(DestroyedWhileOffTest, LeavesNothingBehind) {
    const OffDestroyCase& c = GetParam();
    GameObject& car = movingBox("car", Vector3G::zero, {0, 0, 5});
    GameObject& child = object("mirror", {0, 0, 1}, &car);
    box(child);
    step();
    const Vector3G parkedAt = car.transform().position();
    car.setActive(false);
    if (!c.destroyBody) {
        eng().destroy(&car);
    } else {
        eng().destroy(car.getComponent<Rigidbody>());
        if (c.destroyCollider) eng().destroy(car.getComponent<BoxCollider>());
    }
    frame();  // destroyed things are freed at the end of the frame
    step(2);
    EXPECT_EQ(world().bodyCount(), 0u);
    EXPECT_EQ(hitAlongZ(0), nullptr);

    // Something new in the same place simulates normally.
    GameObject& next = movingBox("next", {0, 5, 0}, {0, 0, 5});
    step();
    EXPECT_TRUE(near(next.transform().position(), {0, 5, 5 * kDt}, 1e-5f));
    if (!c.destroyBody) return;

    // The object itself stays: its colliders come back static where it is.
    car.setActive(true);
    step(3);
    EXPECT_EQ(world().bodyCount(), 1u);
    EXPECT_TRUE(near(car.transform().position(), parkedAt)) << "no body moves it";
    EXPECT_EQ(child.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(hitAlongZ(0), c.destroyCollider
                                ? static_cast<Collider*>(child.getComponent<BoxCollider>())
                                : car.getComponent<BoxCollider>());
}

INSTANTIATE_TEST_SUITE_P(Ways, DestroyedWhileOffTest,
                         ::testing::Values(OffDestroyCase{"TheObject", false, false},
                                           OffDestroyCase{"TheBody", true, false},
                                           OffDestroyCase{"TheBodyAndItsCollider", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
