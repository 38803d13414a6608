/*
 * Checks how a car's sounds follow its movement and the events sent to it. The fixture builds a
 * level with a time source, a sound bank and one car, then sets the body's speed by hand and
 * advances frames. The engine loop is driven by the speed on each frame, one-shots arrive as
 * events and share a small pool, and the car's own call has a separate source. The sound bank must
 * be in the level before a car is made, because the car takes its engine clip from it.
 */
#include "game/audio/PlayerSounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/events/Events.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/audio/SoundsMan.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/support/SoundKit.h"
#include "game/track/LevelRoot.h"
#include "game/vehicles/PlayerDynamics.h"
#include "support/EngineFixture.h"

using engine::AudioSource;
using engine::ClipRef;
using engine::GameObject;
using game::PlayerSounds;
using game::PlayerSoundsType;
using game::SoundsMan;
using testing_support::tone;

// A car whose speed the test sets: its controller stays switched off, the body keeps the
// velocity it is given.
class PlayerSoundsTest : public testing_support::EngineTest {
  protected:
    PlayerSoundsTest() {
        make("TimeManager").addComponent<game::TimeManager>();
        level = &make("LevelRoot");
        level->addComponent<game::LevelRoot>();
        GameObject& o = make("SoundsMan", level);
        // Kept inactive while the clips are filled in, so the sound bank doesn't wake up with
        // empty fields.
        o.setActive(false);
        sm = &o.addComponent<SoundsMan>();
        sm->engineLoop = tone("engineLoop", 1);
        sm->horn = tone("horn", 0.5f);
        sm->nitroStartClip = tone("nitroStart", 1);
        sm->bangs = {tone("crash_1", 0.5f), tone("crash_2", 0.5f)};
        o.setActive(true);
        car = &makeCar("Player");
        // Lets the new components start before a test looks at them.
        frame();
    }

    GameObject& makeCar(const char* name) {
        GameObject& c = make(name, level);
        c.setTag("Player");
        auto& body = c.addComponent<engine::Rigidbody>();
        // Without gravity the body doesn't fall, so the speed stays the one the test has set.
        body.setUseGravity(false);
        auto& pd = c.addComponent<game::PlayerDynamics>();
        pd.setEnabled(false);
        GameObject& voice = make("CallSound", &c);
        auto& call = voice.addComponent<AudioSource>();
        // Keeps the call silent until asked for, so a playing source proves that the event started
        // it.
        call.playOnAwake = false;
        call.clip = tone("call", 0.4f);
        c.addComponent<PlayerSounds>().animalSound = &call;
        return c;
    }
    PlayerSounds& sounds(GameObject& c) const { return *c.getComponent<PlayerSounds>(); }
    AudioSource& engineOf(GameObject& c) const { return *sounds(c).engineSource; }
    void setSpeed(GameObject& c, float speed) {
        c.getComponent<engine::Rigidbody>()->setVelocity({0, 0, speed});
    }
    game::TimeSource& master() { return game::TimeManager::Existing()->MasterSource(); }
    // Counts the pool's playing sources. The engine loop and the car's call are not part of it.
    size_t playingOneShots(GameObject& c) const {
        size_t n = 0;
        for (const auto& s : sounds(c).playerSources)
            n += s->isPlaying() ? 1 : 0;
        return n;
    }

    GameObject* level = nullptr;
    SoundsMan* sm = nullptr;
    GameObject* car = nullptr;
};

// A car at rest keeps its engine built but stopped. Movement starts it, not creation.
TEST_F(PlayerSoundsTest, TheEngineIsBuiltSilentAndStartsOnceTheCarMoves) {
    AudioSource& e = engineOf(*car);
    EXPECT_TRUE(e.loop);
    EXPECT_FLOAT_EQ(e.volume, 0);
    EXPECT_FLOAT_EQ(e.pitch, 0.5f);
    EXPECT_EQ(e.clip, sm->engineLoop);
    EXPECT_EQ(e.rolloffMode, engine::AudioRolloffMode::Linear);
    EXPECT_FLOAT_EQ(e.maxDistance, 60);
    frame(5);
    EXPECT_FALSE(e.isPlaying());
    setSpeed(*car, 30);
    frame();
    EXPECT_TRUE(e.isPlaying());
}

struct PitchCase {
    float speed;
    float pitch;
};

class EnginePitch : public PlayerSoundsTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(EnginePitch, FollowsTheSpeedBetweenItsBounds) {
    // Gets the engine running first. The cases with speed 0 and -20 would not start it, so they
    // test a running engine that slows down.
    setSpeed(*car, 1);
    frame();
    ASSERT_TRUE(engineOf(*car).isPlaying());
    setSpeed(*car, GetParam().speed);
    frame();
    EXPECT_NEAR(engineOf(*car).pitch, GetParam().pitch, 1e-4);
}

// The pitch is 0.5 + 0.015 × speed, held between 0.5 and 2.4. Speed 60 gives 0.5 + 0.9 = 1.4; 127
// gives 2.405 and is cut to 2.4; -20 would give 0.2 and is raised to 0.5.
INSTANTIATE_TEST_SUITE_P(Speeds, EnginePitch,
                         ::testing::Values(PitchCase{0, 0.5f}, PitchCase{60, 1.4f},
                                           PitchCase{100, 2.0f}, PitchCase{127, 2.4f},
                                           PitchCase{150, 2.4f}, PitchCase{-20, 0.5f}));

// At speed 100 a living car would reach pitch 2.0, so the 0.5 here comes from the dead state.
TEST_F(PlayerSoundsTest, ADeadCarKeepsItsEngineLowAndNeverStartsIt) {
    car->getComponent<game::PlayerDynamics>()->SetPlayerIsDead(true);
    setSpeed(*car, 100);
    frame(10);
    EXPECT_FALSE(engineOf(*car).isPlaying());
    EXPECT_FLOAT_EQ(engineOf(*car).pitch, 0.5f);
}

TEST_F(PlayerSoundsTest, PausedAStoppedEngineWaitsForTheFirstRunningFrame) {
    // Paused before the car gets its speed, so the engine has had no running frame in which to
    // start.
    master().Pause();
    setSpeed(*car, 50);
    frame(5);
    EXPECT_FALSE(engineOf(*car).isPlaying());
    master().Resume();
    frame();
    EXPECT_TRUE(engineOf(*car).isPlaying());
}

// Sounds take the pool's sources in order. When all three are busy the next one is dropped and
// doesn't cut off the oldest, so the first source still holds the crash clip.
TEST_F(PlayerSoundsTest, OneShotsUseThePoolOfThreeAndTheFourthIsDropped) {
    engine::send(car, game::GameEvents::PlayPlayerSound, PlayerSoundsType::Hit);
    engine::send(car, game::GameEvents::PlayPlayerSound, PlayerSoundsType::Horn);
    engine::send(car, game::GameEvents::OnNitroActive, true);
    const auto& pool = sounds(*car).playerSources;
    EXPECT_EQ(pool[0]->clip, sm->bangs.front());
    EXPECT_EQ(pool[1]->clip, sm->horn);
    EXPECT_EQ(pool[2]->clip, sm->nitroStartClip);
    EXPECT_EQ(playingOneShots(*car), 3u);
    engine::send(car, game::GameEvents::PlayPlayerSound, PlayerSoundsType::Horn);
    EXPECT_EQ(pool[0]->clip, sm->bangs.front());
}

TEST_F(PlayerSoundsTest, NitroEndingAndAMissingCrashSoundPlayNothing) {
    engine::send(car, game::GameEvents::OnNitroActive, false);
    EXPECT_EQ(playingOneShots(*car), 0u);
    // With no crash clips there is nothing to pick, and the hit must pass without taking a source.
    sm->bangs.clear();
    engine::send(car, game::GameEvents::PlayPlayerSound, PlayerSoundsType::Hit);
    EXPECT_EQ(playingOneShots(*car), 0u);
}

TEST_F(PlayerSoundsTest, TheFlashPlaysTheCarsOwnCallOutsideThePool) {
    engine::send(car, game::GameEvents::PlayPlayerSound, PlayerSoundsType::Dipper);
    AudioSource* call = sounds(*car).animalSound.get();
    ASSERT_NE(call, nullptr);
    EXPECT_TRUE(call->isPlaying());
    EXPECT_EQ(playingOneShots(*car), 0u);
    // With sounds off it is not heard; without a call nothing happens.
    call->stop();
    sm->ToggleSoundsOnOff();
    engine::send(car, game::GameEvents::PlayPlayerSound, PlayerSoundsType::Dipper);
    // The source is muted, and that is what is checked here, not whether it plays.
    EXPECT_TRUE(call->mute);
    // Destroys the call's object while the car still refers to it. The next event must cope with
    // the missing source.
    eng().destroy(&call->gameObject());
    frame();
    engine::send(car, game::GameEvents::PlayPlayerSound, PlayerSoundsType::Dipper);
    EXPECT_EQ(playingOneShots(*car), 0u);
}

// A car change: the old car goes with its engine; the new one starts low and then follows.
TEST_F(PlayerSoundsTest, ACarChangeStopsTheOldEngineAndStartsTheNewOne) {
    setSpeed(*car, 80);
    frame();
    AudioSource& oldEngine = engineOf(*car);
    ASSERT_TRUE(oldEngine.isPlaying());
    car->setActive(false);
    // Takes the tag from the old car, so the new one is the sole car tagged as the player when the
    // change is announced.
    car->setTag("Untagged");
    EXPECT_FALSE(oldEngine.isPlaying());

    GameObject& next = makeCar("Player2");
    setSpeed(next, 80);
    engine::broadcast(level, game::GameEvents::OnChangePlayerCar);
    // The event itself sets the full volume and a delay of 1 s, before a frame has run.
    EXPECT_FLOAT_EQ(engineOf(next).volume, 1);
    EXPECT_FLOAT_EQ(sounds(next).engineSourceDelayTimer, 1);
    frame();
    EXPECT_TRUE(engineOf(next).isPlaying());
    // The pitch already follows the speed while the delay is running: 0.5 + 1.2 = 1.7.
    EXPECT_NEAR(engineOf(next).pitch, 0.5f + 80 * 0.015f, 1e-4);
    // 61 frames are just over the 1 s delay. The timer then rests at -1, which marks it as not
    // running.
    frame(61);
    EXPECT_FLOAT_EQ(sounds(next).engineSourceDelayTimer, -1);
    // Removing the old car must not reach the new car's engine, which has its own source.
    eng().destroy(car);
    frame();
    EXPECT_TRUE(engineOf(next).isPlaying());
}

TEST_F(PlayerSoundsTest, StartingTheGameStopsTheEngineAndSetsItFull) {
    setSpeed(*car, 40);
    frame();
    engine::broadcast(level, game::GameEvents::OnStartGame);
    AudioSource& e = engineOf(*car);
    EXPECT_FALSE(e.isPlaying());
    EXPECT_FLOAT_EQ(e.volume, 1);
    // Speed 40 had raised the pitch to 0.5 + 0.6 = 1.1, so the event sets it back to its lowest
    // value.
    EXPECT_FLOAT_EQ(e.pitch, 0.5f);
}
