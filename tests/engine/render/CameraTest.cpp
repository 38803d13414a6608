/*
 * Checks how Camera maps world points and screen points to the viewport and clip planes to depth,
 * and which camera counts as the main one. lens() places an eye, and the expected values are
 * worked out separately from distances, the field of view and the aspect. Viewport x and y run
 * from 0 to 1 starting at the bottom left, and z is the depth ahead of the eye, negative behind
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using engine::Camera;
using engine::GameObject;
using Tessel::Vector3G;
using testing_support::EngineTest;

namespace {

// Degrees to radians: the camera keeps its field of view in degrees, while std::tan takes radians.
constexpr float kCameraTestDeg = 3.14159265f / 180;

class CameraTest : public EngineTest {
  protected:
    // The position is set first because lookAt turns the eye from where it stands. With both
    // points equal there is no direction to look in, so the rotation stays as it was.
    Camera& lens(const Vector3G& at, const Vector3G& lookAt) {
        GameObject& o = make("Eye");
        o.transform().setPosition(at);
        if ((lookAt - at).sqrMagnitude() > 0) o.transform().lookAt(lookAt);
        return o.addComponent<Camera>();
    }
};

struct Placement {
    const char* name;
    Vector3G at;
    Vector3G target;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Placement's namespace;
// without it a failure prints the raw bytes of the struct.
void PrintTo(const Placement& p, std::ostream* os) {
    *os << p.name;
}

class CameraPlacementTest : public CameraTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(CameraPlacementTest, APointStraightAheadLandsInTheMiddleAtItsDistance) {
    const Placement& p = GetParam();
    Camera& c = lens(p.at, p.target);
    const Vector3G v = c.worldToViewport(p.target);
    EXPECT_NEAR(v.x, 0.5f, 1e-4);
    EXPECT_NEAR(v.y, 0.5f, 1e-4);
    EXPECT_NEAR(v.z, Vector3G::distance(p.at, p.target), 1e-3);
}

TEST_P(CameraPlacementTest, TheFrustumEdgesLandOnTheViewportEdges) {
    const Placement& p = GetParam();
    Camera& c = lens(p.at, p.target);
    const engine::Transform& t = c.transform();
    const float d = Vector3G::distance(p.at, p.target);
    // The field of view is the full vertical angle, so half of it gives the half height at
    // distance d. With 60 degrees and d = 10 that is about 5.77, and the half width is this times
    // the aspect.
    const float up = d * std::tan(c.fieldOfView * 0.5f * kCameraTestDeg);
    const float side = up * eng().render().aspect();
    struct Edge {
        Vector3G offset;
        float x, y;
    };
    // An offset of a full half width lands on an edge. Half of that lands at 0.5 + 0.25 = 0.75,
    // which shows that the mapping is linear between the edges.
    const Edge edges[] = {{t.right() * side, 1, 0.5f},
                          {t.right() * -side, 0, 0.5f},
                          {t.up() * up, 0.5f, 1},
                          {t.up() * -up, 0.5f, 0},
                          {t.right() * (side / 2), 0.75f, 0.5f}};
    for (const Edge& e : edges) {
        const Vector3G v = c.worldToViewport(p.target + e.offset);
        EXPECT_NEAR(v.x, e.x, 1e-3) << e.x << "," << e.y;
        EXPECT_NEAR(v.y, e.y, 1e-3) << e.x << "," << e.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, CameraPlacementTest,
                         ::testing::Values(Placement{"atTheOriginAlongZ", {0, 0, 0}, {0, 0, 10}},
                                           Placement{"chaseCamera", {0, 6, -8}, {0, 1, 5}},
                                           Placement{"lookingBack", {3, 2, 40}, {3, 2, 10}},
                                           Placement{"fromTheSide", {-20, 4, 7}, {0, 0, 7}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, APointToTheRightIsRightOfTheMiddleAndOneBehindHasANegativeDepth) {
    Camera& c = lens({0, 2, -5}, {0, 2, 5});
    EXPECT_GT(c.worldToViewport({2, 2, 5}).x, 0.5f);
    EXPECT_LT(c.worldToViewport({-2, 2, 5}).x, 0.5f);
    EXPECT_GT(c.worldToViewport({0, 4, 5}).y, 0.5f);
    // The eye is at z = -5 and looks along +z, so this point lies 5 units behind it.
    EXPECT_LT(c.worldToViewport({0, 2, -10}).z, 0);
}

TEST_F(CameraTest, ScreenCornersMapToViewportCorners) {
    Camera& c = lens({0, 0, 0}, {0, 0, 1});
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 600}}) {
        // screenToViewport divides by the render world's size, so each size is set before its
        // corners are mapped.
        eng().render().screenWidth = w;
        eng().render().screenHeight = h;
        const float fw = float(w), fh = float(h);
        struct Corner {
            engine::ScreenPoint screen;
            float x, y;
        };
        // Screen y grows downwards and viewport y upwards, so the top left corner (0, 0) becomes
        // (0, 1).
        const Corner corners[] = {{{0, 0}, 0, 1},
                                  {{fw, 0}, 1, 1},
                                  {{0, fh}, 0, 0},
                                  {{fw, fh}, 1, 0},
                                  {{fw / 2, fh / 2}, 0.5f, 0.5f}};
        for (const Corner& k : corners) {
            const Vector3G v = c.screenToViewport(k.screen);
            EXPECT_FLOAT_EQ(v.x, k.x) << w << "x" << h << " at " << k.screen.x << "," << k.screen.y;
            EXPECT_FLOAT_EQ(v.y, k.y) << w << "x" << h << " at " << k.screen.x << "," << k.screen.y;
        }
    }
}

TEST_F(CameraTest, TheProjectionMapsTheClipPlanesToTheDepthRangeEnds) {
    Camera& c = lens({0, 0, 0}, {0, 0, 1});
    c.nearClip = 0.5f;
    c.farClip = 300;
    const auto proj = c.projectionMatrix(16.0f / 9.0f);
    // Depth runs from -1 at the near plane to 1 at the far one and rises in between.
    EXPECT_NEAR(proj.multiplyPoint({0, 0, 0.5f}).z, -1, 1e-4);
    EXPECT_NEAR(proj.multiplyPoint({0, 0, 300}).z, 1, 1e-3);
    EXPECT_LT(proj.multiplyPoint({0, 0, 10}).z, proj.multiplyPoint({0, 0, 20}).z);
    // A wider window sees more to the sides, not less up and down.
    const auto wide = c.projectionMatrix(2.0f);
    // Only x is scaled by the aspect: going from 16:9 to 2:1 moves the point nearer the middle,
    // while y stays equal.
    EXPECT_LT(wide.multiplyPoint({1, 1, 10}).x, proj.multiplyPoint({1, 1, 10}).x);
    EXPECT_FLOAT_EQ(wide.multiplyPoint({1, 1, 10}).y, proj.multiplyPoint({1, 1, 10}).y);
}

TEST_F(CameraTest, TheMainCameraIsTheEnabledOneOnTheObjectTaggedMainCamera) {
    lens({0, 0, 0}, {0, 0, 1});  // a camera, but not the main one
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& o = make("Main");
    o.setTag("MainCamera");
    EXPECT_EQ(Camera::main(), nullptr) << "no camera on it yet";
    Camera& main = o.addComponent<Camera>();
    EXPECT_EQ(Camera::main(), &main);
    main.setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    main.setEnabled(true);
    // The camera component is enabled again here, so the inactive object alone must rule it out.
    o.setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
