/*
 * Runs the chase camera through whole engine frames and checks where the camera object ends up,
 * its field of view and the offsets it eases between. The fixture puts a car and a camera under
 * one level root and ties the follow component to a one-state machine by event names. A test then
 * sends events to the camera object or calls the component, runs frames and reads the component's
 * fields. The expected positions share one rule: the pivot takes the car's z but keeps x at 0, and
 * the source offset is added to it.
 */
#include <gtest/gtest.h>

#include "engine/events/Events.h"
#include "engine/render/Camera.h"
#include "game/base/FiniteStateMachine.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/camera/FollowPlayer.h"
#include "game/track/LevelRoot.h"
#include "support/EngineFixture.h"

using game::FollowPlayer;
using game::GameEvents::OnFollowCharaEnter;
using game::GameEvents::OnFollowCharaExec;
using game::GameEvents::OnFollowCharaExit;
using Tessel::Vector3G;
using testing_support::EngineTest;

namespace {

// Each axis is compared on its own, so a failure names the one that is off.
void expectNearFollow(const Vector3G& a, const Vector3G& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A car standing on the road, a camera with the chase state as its only state.
class FollowPlayerTest : public EngineTest {
  protected:
    FollowPlayerTest() {
        make("TimeManager").addComponent<game::TimeManager>();
        engine::GameObject& root = make("LevelRoot");
        root.addComponent<game::LevelRoot>();
        car = &make("Car", &root);
        car->setTag("Player");
        // The car stands off the centre line, at x = 1.5, so a camera that copied the car's x
        // would fail the checks that expect 0.
        car->transform().setPosition({1.5f, 0, 100});
        cameraObject = &make("MainCamera", &root);
        cameraObject->setTag("MainCamera");
        lens = &cameraObject->addComponent<engine::Camera>();
        auto& fsm = cameraObject->addComponent<game::FiniteStateMachine>();
        // One row holds the id and the enter, exec and exit messages. The names must be those the
        // follow component handles, because the machine reaches it through messages and not
        // through a direct call.
        fsm.states = {{0, std::string(OnFollowCharaEnter), std::string(OnFollowCharaExec),
                       std::string(OnFollowCharaExit)}};
        follow = &cameraObject->addComponent<FollowPlayer>();
        follow->player = car;
        // The slideshow, nitro and final shots are all switched on, since separate tests start
        // each of them.
        follow->slideshowActive = follow->nitroCameraActive = follow->finalCameraActive = true;
    }
    game::TimeSource& master() { return game::TimeManager::Instance()->MasterSource(); }
    Vector3G cameraPosition() const { return cameraObject->transform().position(); }

    // Set once by the constructor and only observed here; the fixture deletes none of them.
    engine::GameObject* car;
    engine::GameObject* cameraObject;
    engine::Camera* lens;
    FollowPlayer* follow;
};

class CameraIndexTest : public FollowPlayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(CameraIndexTest, AnyIndexButZeroTakesTheTablesThirdShot) {
    follow->cameraIndex = GetParam();
    frame(2);
    // With the car at z = 100 the shot gives y = 0 + 3 and z = 100 - 4 = 96, whichever of the
    // three indexes is set.
    EXPECT_FLOAT_EQ(lens->fieldOfView, 70);
    expectNearFollow(follow->defaultSourceOffset, {0, 3, -4});
    expectNearFollow(follow->defaultTargetOffset, {0, 3, 5.3f});
    // The pivot follows the car along the road and stays on the centre line.
    expectNearFollow(cameraPosition(), {0, 3, 96});
    // Both offsets have x = 0 and y = 3, so the line from source to target is level and runs
    // straight along +z.
    expectNearFollow(cameraObject->transform().forward(), Vector3G{0, 0, 1});
}

// Index 0 is left out because it selects a different camera, which has its own test below.
INSTANTIATE_TEST_SUITE_P(Indexes, CameraIndexTest, ::testing::Values(1, 2, 3));

TEST_F(FollowPlayerTest, IndexZeroIsTheOldCamera) {
    follow->cameraIndex = 0;
    frame(2);
    EXPECT_FLOAT_EQ(lens->fieldOfView, follow->oldFov);
    expectNearFollow(cameraPosition(), Vector3G{0, 0, 100} + follow->oldCamSourceOffset);
    follow->ChangeCameraMode();  // cam 1 -> 0: still the old camera
    EXPECT_EQ(follow->cameraIndex, 0);
    // The second call moves the index on to 1 and loads that shot's offsets within the call: no
    // frame runs before the check.
    follow->ChangeCameraMode();
    EXPECT_EQ(follow->cameraIndex, 1);
    expectNearFollow(follow->defaultSourceOffset, {0, 3, -4});
}

TEST_F(FollowPlayerTest, TheCameraKeepsUpWithTheCar) {
    frame(2);
    // The car jumps 80 along the road and across to the other side. One frame must bring the
    // camera to 180 - 4 = 176 with x still 0, so the follow along z has no lag.
    car->transform().setPosition({-1.5f, 0, 180});
    frame();
    expectNearFollow(cameraPosition(), {0, 3, 176});
}

TEST_F(FollowPlayerTest, AWeakerShakeIsIgnoredAndAStrongerOneRestarts) {
    frame(2);
    // The first value is the duration in seconds and the second the noise, by which shakes are
    // ranked. Against a running 2, a noise of 1 is dropped and a noise of 3 takes over.
    engine::send(cameraObject, game::GameEvents::StartShakeCamera, game::ShakeData{1.0f, 2.0f, 0});
    const float firstStart = follow->shakeStartTime;
    // The clock has to move on here; otherwise a restarted shake would have the same start time as
    // the first and the checks below could not tell them apart.
    frame(10);
    engine::send(cameraObject, game::GameEvents::StartShakeCamera, game::ShakeData{1.0f, 1.0f, 0});
    EXPECT_FLOAT_EQ(follow->currentShakeData.noise, 2.0f);
    EXPECT_FLOAT_EQ(follow->shakeStartTime, firstStart);
    engine::send(cameraObject, game::GameEvents::StartShakeCamera, game::ShakeData{0.5f, 3.0f, 0});
    EXPECT_FLOAT_EQ(follow->currentShakeData.noise, 3.0f);
    EXPECT_GT(follow->shakeStartTime, firstStart);
    frame();
    EXPECT_FLOAT_EQ(follow->noiseStrength, 3.0f);
    EXPECT_GT(follow->noise.magnitude(), 0.0f);
    // Over once its duration has passed: the camera is back on its line.
    frame(40);
    // 41 frames at 60 per second are about 0.68 s, past the second shake's 0.5 s. The first
    // shake's full second has not passed yet, so this also shows that the restart took over the
    // new duration.
    EXPECT_FALSE(follow->shakeCameraActive);
    EXPECT_EQ(follow->noiseStrength, 0.0f);
    // The position is read one frame after the strength has dropped to 0, so it comes from a
    // placement without any shake.
    frame();
    expectNearFollow(cameraPosition(), {0, 3, 96});
}

TEST_F(FollowPlayerTest, SlideshowThenResetLeavesTheDefaultShot) {
    frame(2);
    engine::send(cameraObject, game::GameEvents::OnSlideshowEvent);
    // The flag flips inside the event, before any frame; the offsets follow later as the ease
    // runs.
    EXPECT_FALSE(follow->defaultPosition);
    frame(30);
    // The reset comes half a second into a six-second ease, so the way back starts from a part-way
    // offset and not from the slideshow's end.
    engine::send(cameraObject, game::GameEvents::OnResetCameraEvent);
    EXPECT_TRUE(follow->defaultPosition);
    frame(60);
    expectNearFollow(follow->lastSourceOffset, {0, 3, -4});
    expectNearFollow(cameraPosition(), {0, 3, 96});
}

TEST_F(FollowPlayerTest, TheSlideshowEasesOverItsDuration) {
    frame(2);
    engine::send(cameraObject, game::GameEvents::OnSlideshowEvent);
    frame(60);  // one of six seconds: on the way, not there
    const Vector3G mid = follow->lastSourceOffset;
    EXPECT_GT(mid.x, 0.0f);
    EXPECT_LT(mid.x, follow->slideshowSourceOffset.x);
    // One second has already run, so this makes seven in all, past the six-second ease: the offset
    // must sit on its goal and the easing flag must be down.
    frame(6 * 60);
    expectNearFollow(follow->lastSourceOffset, follow->slideshowSourceOffset);
    EXPECT_FALSE(follow->interpolating);
}

TEST_F(FollowPlayerTest, TheFinalShotMirrorsToTheCarsSide) {
    frame(2);
    car->transform().setPosition({-2, 0, 100});
    follow->OnFinalCameraEvent();
    // The goal's x includes the car's own, because the pivot stays on the centre line. At x = -2
    // the camera goes to -2 + 6.5 = 4.5, on the far side of that line from the car.
    expectNearFollow(follow->goalSourceOffset, {-2 + 6.5f, 5, -5.5f});
    expectNearFollow(follow->goalTargetOffset, {-2 + 4.5f, 1.7f, 0});
    // Back to the default shot on the second call.
    follow->OnFinalCameraEvent();
    expectNearFollow(follow->goalSourceOffset, follow->defaultSourceOffset);
    car->transform().setPosition({2, 0, 100});
    // The third call toggles to the final shot again and reads the car's side afresh: at x = 2 the
    // goal is 2 - 6.5 = -4.5. Goals are set in the call itself, so no frame is needed.
    follow->OnFinalCameraEvent();
    expectNearFollow(follow->goalSourceOffset, {2 - 6.5f, 5, -5.5f});
}

TEST_F(FollowPlayerTest, PauseHoldsTheEaseAndTheShake) {
    frame(2);
    engine::send(cameraObject, game::GameEvents::OnNitroCameraEvent, true);
    // The shake lasts 2 s and the pause comes after a third of a second, so steady noise below
    // means it was held, not that it had run out.
    engine::send(cameraObject, game::GameEvents::StartShakeCamera, game::ShakeData{2.0f, 1.0f, 0});
    frame(20);
    master().Pause();
    // One frame passes under the pause before the samples are taken, so both sides of the
    // comparison come from paused frames.
    frame();
    const Vector3G source = follow->lastSourceOffset;
    const Vector3G noise = follow->noise;
    const Vector3G at = cameraPosition();
    frame(60);
    expectNearFollow(follow->lastSourceOffset, source, 1e-5f);
    expectNearFollow(follow->noise, noise, 1e-6f);
    expectNearFollow(cameraPosition(), at, 1e-4f);
    master().Resume();
    frame(10);
    // Movement after the resume shows that the ease was stopped part-way and had not simply
    // finished before the pause.
    EXPECT_GT((follow->lastSourceOffset - source).magnitude(), 1e-3f);
}

TEST_F(FollowPlayerTest, ACarChangeFindsTheNewCar) {
    frame(2);
    // The old car gives up its tag first, so that "Player" names just the new one when the camera
    // looks again.
    car->setTag("Untagged");
    engine::GameObject& other = make("Car2");
    other.setTag("Player");
    other.transform().setPosition({0, 0, 300});
    // The broadcast starts at the level root, the car's parent, and so reaches the camera below
    // it; the new car is not part of that tree.
    engine::broadcast(&car->transform().parent()->gameObject(),
                      game::GameEvents::OnChangePlayerCar);
    frame();
    EXPECT_EQ(follow->player.get(), &other);
    expectNearFollow(cameraPosition(), {0, 3, 296});
}

}  // namespace
