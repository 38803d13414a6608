/*
 * Drives camera and prop components with simulated input and frames, then reads the resulting
 * transforms. The camera cases press a mouse button, move the pointer and expect a turn, a pan or
 * a forward move in proportion to the distance from the point of the press, taken as a share of
 * the screen. The prop cases let a component rotate its object for a number of frames, either
 * about a pivot or swinging between two angles, and check where it ends or turns back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "game/base/FiniteStateMachine.h"
#include "game/camera/FreeCameraToggle.h"
#include "game/camera/MoveCamera.h"
#include "game/camera/RotationAround.h"
#include "support/EngineFixture.h"

using game::MoveCamera;
using game::RotationAround;
using Tessel::Vector3G;
using testing_support::EngineTest;

namespace {

void expectNearTools(const Vector3G& a, const Vector3G& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class MoveCameraTest : public EngineTest {
  protected:
    MoveCameraTest() {
        cam = &make("FreeCam");
        cam->transform().setPosition({0, 5, 0});
        move = &cam->addComponent<MoveCamera>();
        frame();
    }
    engine::Input& in() { return eng().input(); }
    // Presses a button at one point and drags to another, holding it for a frame there.
    void drag(int button, float x0, float y0, float x1, float y1) {
        // The press needs its own frame at the first point, which becomes the origin; moving the
        // pointer before that frame would leave no distance to measure. The button is still down
        // on return, so a caller that goes on has to release it.
        in().setMousePosition(x0, y0);
        in().setMouseButton(button, true);
        frame();
        in().setMousePosition(x1, y1);
        frame();
    }

    engine::GameObject* cam;
    MoveCamera* move;
};

TEST_F(MoveCameraTest, ADragToTheRightWithTheLeftButtonTurnsAboutTheWorldUp) {
    // A tenth of a 1280-pixel screen: 0.1 x 4 = 0.4 degrees on the frame after the move.
    drag(0, 640, 360, 768, 360);
    EXPECT_TRUE(move->isRotating);
    EXPECT_NEAR(cam->transform().eulerAngles().y, 0.4f, 1e-3f);
    expectNearTools(cam->transform().position(), {0, 5, 0}, 1e-5f);
    // The origin stays where the button went down: holding still keeps turning.
    frame();
    EXPECT_NEAR(cam->transform().eulerAngles().y, 0.8f, 1e-3f);
    in().setMouseButton(0, false);
    frame();
    EXPECT_FALSE(move->isRotating);
    frame();
    EXPECT_NEAR(cam->transform().eulerAngles().y, 0.8f, 1e-3f);
}

TEST_F(MoveCameraTest, TheRightButtonPansAndTheMiddleButtonMovesAlongTheView) {
    drag(1, 640, 360, 768, 288);  // +0.1 across, +0.1 up
    // Each tenth of the screen gives 0.1 x 4 = 0.4 units: x goes from 0 to 0.4, and y from 5 to
    // 5.4 as the pointer moves to a smaller y.
    expectNearTools(cam->transform().position(), {0.4f, 5.4f, 0}, 1e-4f);
    // Released for a frame first, so that the middle button's drag is the only one acting on the
    // position.
    in().setMouseButton(1, false);
    frame();
    const Vector3G at = cam->transform().position();
    drag(2, 640, 360, 640, 288);  // +0.1 up: forward by 0.4
    expectNearTools(cam->transform().position(), at + Vector3G{0, 0, 0.4f}, 1e-4f);
    EXPECT_TRUE(move->isZooming);
    EXPECT_FALSE(move->isPanning);
}

TEST_F(MoveCameraTest, F2SwitchesBetweenTheChaseAndTheFreeCamera) {
    auto& fsm = cam->addComponent<game::FiniteStateMachine>();
    move->setEnabled(false);
    auto& toggle = cam->addComponent<game::FreeCameraToggle>();
    frame();
    in().setKey(engine::Key::F2, true);
    frame();
    EXPECT_TRUE(toggle.freeCamera);
    EXPECT_TRUE(move->enabled());
    EXPECT_TRUE(fsm.manualUpdate);
    // The key has to be seen up for a frame, or the next press would be the same one still held
    // and would not switch back.
    in().setKey(engine::Key::F2, false);
    frame();
    in().setKey(engine::Key::F2, true);
    frame();
    EXPECT_FALSE(move->enabled());
    EXPECT_FALSE(fsm.manualUpdate);
}

class RotationAroundTest : public EngineTest {
  protected:
    RotationAroundTest() {
        prop = &make("Prop");
        rot = &prop->addComponent<RotationAround>();
    }
    engine::GameObject* prop;
    RotationAround* rot;
};

TEST_F(RotationAroundTest, ALoopTurnsAboutThePivotPoint) {
    rot->RotateX = false;
    rot->RotateY = true;
    rot->Pivot = {0, 0, 2};  // two metres ahead of the object
    prop->transform().setPosition({5, 0, 0});
    frame(60);
    const float turned = prop->transform().eulerAngles().y;
    EXPECT_GT(turned, 30.0f);
    // The pivot point stays put while the object swings round it.
    const Vector3G pivotWorld =
        prop->transform().position() + prop->transform().rotation() * rot->Pivot;
    // With the object at x = 5 and unrotated, the local pivot (0, 0, 2) starts at (5, 0, 2); it
    // must be there after the turn too.
    expectNearTools(pivotWorld, {5, 0, 2}, 1e-3f);
    EXPECT_NEAR((prop->transform().position() - Vector3G{5, 0, 2}).magnitude(), 2.0f, 1e-3f);
}

TEST_F(RotationAroundTest, ASwingTurnsBackPastEitherLimit) {
    // Configured before its creation, as a scene would.
    engine::GameObject& swing = make("Swing");
    swing.setActive(false);
    auto& r = swing.addComponent<RotationAround>();
    r.type = RotationAround::RotationType::ABClassic;
    // As an angle 330 equals -30, so the swing runs through zero and its readings are split at 180
    // below.
    r.ABAngles = {30, 330};
    r.speed = 90;
    swing.setActive(true);
    float highest = 0;
    float lowest = 360;
    int turns = 0;
    int dir = r.rotationDir;
    // 240 frames are 4 s, or 360 degrees of travel at 90 a second: about 30 to the first limit and
    // 60 for each leg after it, enough for more than three turns.
    for (int i = 0; i < 240; ++i) {
        frame();
        const float a = swing.transform().localEulerAngles().x;
        if (a < 180) highest = std::max(highest, a);
        if (a > 180) lowest = std::min(lowest, a);
        if (r.rotationDir != dir) ++turns;
        dir = r.rotationDir;
    }
    // 1.8 degrees a step: it turns back within a step past each limit.
    EXPECT_GT(highest, 30.0f);
    // From zero, 16 steps reach 28.8 and the 17th 30.6, the first past 30.
    EXPECT_LT(highest, 32.0f);
    EXPECT_LT(lowest, 330.0f);
    EXPECT_GT(lowest, 328.0f);
    EXPECT_GE(turns, 3);
    EXPECT_EQ(r.originalABAngles, (std::vector<float>{30, 330}));
}

TEST_F(RotationAroundTest, ASwingWithoutLimitsStandsStill) {
    rot->type = RotationAround::RotationType::ABClassic;
    frame(60);
    expectNearTools(prop->transform().localEulerAngles(), {0, 0, 0}, 1e-6f);
}

}  // namespace
