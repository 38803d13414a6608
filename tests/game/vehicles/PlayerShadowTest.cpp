/*
 * Checks that a vehicle's shadow stays flat on the road although it is a child of the vehicle and
 * would otherwise inherit its jumps and tilt. The fixture sets the road height, the lift and the
 * resting offset before the first frame, when PlayerShadow records that offset. The tests then
 * move, turn or detach the vehicle and read the shadow's transform.
 */
#include <gtest/gtest.h>

#include "engine/events/Events.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/vehicles/PlayerShadow.h"
#include "math/QuaternionG.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using game::PlayerShadow;
using Tessel::QuaternionG;
using Tessel::Vector3G;

namespace {

constexpr float kShadowRoad = 1.0f;
constexpr float kShadowLift = 0.05f;
// The y equals the lift, so at rest the shadow is already at its expected height of 1.05. Unequal
// x and z would reveal swapped or dropped axes.
const Vector3G kShadowRest{0.2f, 0.05f, -0.3f};

// A vehicle driving on a road at height 1 with its shadow just above the surface.
class PlayerShadowTest : public testing_support::EngineTest {
  protected:
    PlayerShadowTest() {
        vehicle = &make("Vehicle");
        vehicle->transform().setPosition({3, kShadowRoad, 40});
        blob = &make("Shadow", vehicle);
        blob->transform().setLocalPosition(kShadowRest);
        shadow = &blob->addComponent<PlayerShadow>();
        shadow->playerRef = vehicle;
        shadow->terrainHeight = kShadowRoad;
        shadow->shadowVerticalOffset = kShadowLift;
    }
    GameObject* vehicle = nullptr;
    GameObject* blob = nullptr;
    PlayerShadow* shadow = nullptr;
};

TEST_F(PlayerShadowTest, AJumpingVehiclesShadowStaysOnTheRoad) {
    frame();
    EXPECT_TRUE(Vector3G::approximately(shadow->baseOffset, kShadowRest));
    // At a jump of 2 plain parenting would put the shadow at 3.05 instead of 1.05. The final 0
    // covers the landing.
    for (float jump : {2.0f, 0.5f, 0.0f}) {
        vehicle->transform().setPosition({3, kShadowRoad + jump, 40});
        frame();
        const Vector3G p = blob->transform().position();
        EXPECT_NEAR(p.y, kShadowRoad + kShadowLift, 1e-4f) << "jump " << jump;
        EXPECT_NEAR(p.x, 3 + kShadowRest.x, 1e-4f);
        EXPECT_NEAR(p.z, 40 + kShadowRest.z, 1e-4f);
    }
}

TEST_F(PlayerShadowTest, TheShadowTurnsWithTheHeadingOnly) {
    vehicle->transform().setRotation(QuaternionG::euler(15, 40, -10));
    frame();
    const engine::Transform& t = blob->transform();
    EXPECT_TRUE(Vector3G::approximately(t.up(), Vector3G::up, 1e-4f));
    Vector3G heading = vehicle->transform().forward();
    // The pitch tilts forward out of the ground plane. Dropping y shortens the vector, so it is
    // normalised before the comparison.
    heading.y = 0;
    EXPECT_TRUE(Vector3G::approximately(t.forward(), heading.normalized(), 1e-4f));
}

// It stays put relative to its parent: the local offset is unchanged, so the shadow rises with the
// vehicle.
TEST_F(PlayerShadowTest, WithoutItsVehicleTheShadowStaysPut) {
    shadow->playerRef = nullptr;
    frame();
    vehicle->transform().setPosition({3, kShadowRoad + 2, 40});
    frame();
    EXPECT_TRUE(Vector3G::approximately(blob->transform().localPosition(), kShadowRest));
}

TEST_F(PlayerShadowTest, ATrafficResetShowsAndHidesTheShadowThroughItsSubtree) {
    // Hidden first, so the broadcast must reach an inactive object in order to show it again.
    blob->setActive(false);
    engine::broadcast(vehicle, game::GameEvents::ActivateShadow, true, engine::Delivery::Silent);
    EXPECT_TRUE(blob->activeSelf());
    engine::broadcast(vehicle, game::GameEvents::ActivateShadow, false, engine::Delivery::Silent);
    EXPECT_FALSE(blob->activeSelf());
}

}  // namespace
