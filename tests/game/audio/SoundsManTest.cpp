/*
 * Runs the sound manager inside a small scene and checks what can be heard: which source plays,
 * with which clip, how loud, and whether it is muted. The fixture builds a level root with a
 * camera and listener, and a time manager outside it. A test then calls makeManager(), which sets
 * sm and starts the menu music, before it uses sm. Pauses go through the master time source,
 * directly or by the application's own pause, and the manager has to follow. Time moves on with
 * frame(), sixty frames to the second, so frame counts stand for durations.
 */
#include "game/audio/SoundsMan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioWorld.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/audio/PlayerSounds.h"
#include "game/base/TimeManager.h"
#include "game/support/SoundKit.h"
#include "game/track/LevelRoot.h"
#include "support/EngineFixture.h"

using engine::AudioSource;
using engine::ClipRef;
using engine::GameObject;
using game::SoundsMan;
using testing_support::tone;

// A level root with a camera and the sound manager under it, and the time manager after it.
class SoundsManTest : public testing_support::EngineTest {
  protected:
    SoundsManTest() {
        level = &make("LevelRoot");
        level->addComponent<game::LevelRoot>();
        // After the level in the scene's order, so only the execution order puts it first.
        make("TimeManager", &make("Services")).addComponent<game::TimeManager>();
        camera = &make("MainCamera", level);
        camera->setTag("MainCamera");
        camera->transform().setPosition({0, 3, -8});
        camera->addComponent<engine::AudioListener>();
    }

    // The manager with every clip it plays; `setup` may change its settings first.
    template <class F = void (*)(SoundsMan&)>
    SoundsMan& makeManager(F setup = [](SoundsMan&) {}) {
        GameObject& o = make("SoundsMan", level);
        // The object stays inactive while the clips and the caller's settings are filled in, so
        // that activation finds them all in place. Activating it first would let the manager come
        // alive with empty clips.
        o.setActive(false);
        SoundsMan& s = o.addComponent<SoundsMan>();
        s.click = tone("click", 0.1f);
        s.go = tone("go", 0.3f);
        s.nitroExplosion = tone("nitroExplosion", 0.5f);
        s.backToNormal = tone("backToNormal", 0.5f);
        s.roadBlockHit = tone("roadBlockHit", 0.5f);
        s.missionCompleted = tone("missionCompleted", 0.5f);
        s.tankFire = tone("tankFire", 0.5f);
        s.tankBlast = tone("tankBlast", 0.5f);
        s.explosion = tone("explosion", 0.5f);
        s.pickupCoin = tone("pickupCoin", 0.3f);
        s.reachedMileStone = tone("reachedMileStone", 0.5f);
        s.timeOutClip = tone("timeOutClip", 5);
        s.musicMainMenu = tone("musicMainMenu", 8);
        s.ingameMusic = tone("ingameMusic", 8);
        s.engineLoop = tone("engineLoop", 1);
        setup(s);
        o.setActive(true);
        sm = &s;
        frame();  // before its first frame it starts the menu music
        return s;
    }

    // Works only while the fixture's time manager exists, since the result is dereferenced at
    // once.
    game::TimeSource& master() { return game::TimeManager::Existing()->MasterSource(); }
    // Adds a source that stays silent until the test calls play(). The tests make it after the
    // manager and under the level, to see whether switches and pauses also reach sources that came
    // later. The clip may be null.
    AudioSource& sourceUnderLevel(const char* name, ClipRef clip) {
        AudioSource& s = make(name, level).addComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip = std::move(clip);
        return s;
    }
    // An empty reference in the pool counts as not playing.
    size_t playing(const std::vector<engine::Ref<AudioSource>>& pool) const {
        size_t n = 0;
        for (const auto& s : pool)
            n += s && s->isPlaying() ? 1 : 0;
        return n;
    }

    GameObject* level = nullptr;
    GameObject* camera = nullptr;
    // Null until makeManager() has run.
    SoundsMan* sm = nullptr;
};

TEST_F(SoundsManTest, CreationBuildsThePoolsAndStartsTheMenuMusic) {
    makeManager();
    EXPECT_EQ(sm->gameSoundsSources.size(), 5u);
    ASSERT_EQ(sm->fxSources.size(), 2u);
    // The effect objects sit under the manager, so the switches and the pauses reach them.
    for (size_t i = 0; i < sm->fxSources.size(); ++i) {
        GameObject* o = sm->fxSources[i].go.get();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->name(), "FxSoundSource_" + std::to_string(i));
        EXPECT_EQ(o->parent(), &sm->gameObject());
    }
    ASSERT_NE(sm->musicSource.get(), nullptr);
    EXPECT_TRUE(sm->musicSource->isPlaying());
    EXPECT_TRUE(sm->musicSource->loop);
    EXPECT_EQ(sm->musicClip, sm->musicMainMenu);
    EXPECT_EQ(sm->endingTimeSource->clip, sm->timeOutClip);
    // The level a fade down ends at; the fade test below expects the same 0.1.
    EXPECT_FLOAT_EQ(sm->finalVolume, 0.1f);
}

// While the game is paused a click is still heard, once, from the camera; "Go" is not.
TEST_F(SoundsManTest, PausedAClickIsHeardOnceAtTheCameraAndGoIsSilent) {
    makeManager();
    master().Pause();
    engine::AudioWorld& audio = eng().audio();
    // The counter belongs to the audio world, so it is compared with its value before the click
    // and not with a fixed number.
    const uint32_t before = audio.clipsPlayedAtPoint();
    sm->PlaySFX(game::SFXType::Click);
    EXPECT_EQ(audio.clipsPlayedAtPoint(), before + 1);
    EXPECT_EQ(audio.lastClipAtPoint(), sm->click);
    sm->PlaySFX(game::SFXType::Go);
    // The count has not moved, so "Go" did not reach the camera either, and the loop below shows
    // that no interface source took it.
    EXPECT_EQ(audio.clipsPlayedAtPoint(), before + 1);
    for (const auto& s : sm->interfaceSources)
        EXPECT_FALSE(s->isPlaying());
    // Running again, "Go" plays on an interface source.
    master().Resume();
    sm->PlaySFX(game::SFXType::Go);
    size_t goes = 0;
    for (const auto& s : sm->interfaceSources)
        goes += s->isPlaying() && s->clip == sm->go ? 1 : 0;
    EXPECT_EQ(goes, 1u);
}

TEST_F(SoundsManTest, TheSixthGameSoundAtOnceWithAPoolOfFiveIsDropped) {
    makeManager();
    // Five plays take all five sources. The sixth uses another clip: had it replaced a running
    // sound, one source would now hold the tank clip instead of roadBlockHit.
    for (int i = 0; i < 5; ++i)
        sm->PlayGeneralGameSound(game::GeneralGameSounds::RoadBlockSmash);
    EXPECT_EQ(playing(sm->gameSoundsSources), 5u);
    sm->PlayGeneralGameSound(game::GeneralGameSounds::TankFire);
    EXPECT_EQ(playing(sm->gameSoundsSources), 5u);
    for (const auto& s : sm->gameSoundsSources)
        EXPECT_EQ(s->clip, sm->roadBlockHit);
}

TEST_F(SoundsManTest, GameSoundsPlayTheirClipAtFullOrHalfVolume) {
    makeManager();
    struct Case {
        game::GeneralGameSounds sound;
        // Points at a field of the manager and not at a clip; sm->*c.clip reads the field when the
        // case is run.
        ClipRef SoundsMan::*clip;
    };
    const Case cases[] = {{game::GeneralGameSounds::BackFromBoost, &SoundsMan::backToNormal},
                          {game::GeneralGameSounds::RoadBlockSmash, &SoundsMan::roadBlockHit},
                          {game::GeneralGameSounds::MissionCompleted, &SoundsMan::missionCompleted},
                          {game::GeneralGameSounds::TankFire, &SoundsMan::tankFire}};
    for (bool musicDown : {false, true}) {
        // Set by hand, so the lower volume is tested without waiting for a fade: 1.0 with the
        // music up, 0.5 with it down.
        sm->isMusicDownActive = musicDown;
        for (const Case& c : cases) {
            SCOPED_TRACE(static_cast<int>(c.sound));
            // With the whole pool stopped, the next sound takes the first source, which is why
            // index 0 can be checked for each case.
            for (const auto& s : sm->gameSoundsSources)
                s->stop();
            sm->PlayGeneralGameSound(c.sound);
            AudioSource* s = sm->gameSoundsSources[0].get();
            EXPECT_TRUE(s->isPlaying());
            EXPECT_EQ(s->clip, sm->*c.clip);
            EXPECT_FLOAT_EQ(s->volume, musicDown ? 0.5f : 1.0f);
        }
    }
}

// An effect is heard from where it happens, not from where the run began.
TEST_F(SoundsManTest, AnEffectSoundIsPlacedAtItsPoint) {
    makeManager();
    sm->PlayFxSoundInPosition({2, 0, 900}, game::ObjectType::Explosion);
    sm->PlayFxSoundInPosition({-1, 0, 950}, game::ObjectType::TankCrack);
    const auto& fx = sm->fxSources;
    EXPECT_EQ(fx[0].s->clip, sm->explosion);
    EXPECT_EQ(fx[1].s->clip, sm->tankBlast);
    EXPECT_TRUE(fx[0].s->isPlaying() && fx[1].s->isPlaying());
    EXPECT_FLOAT_EQ(fx[0].go->transform().position().z, 900);
    EXPECT_FLOAT_EQ(fx[1].go->transform().position().z, 950);
    // Both busy: a third is dropped.
    sm->PlayFxSoundInPosition({0, 0, 1000}, game::ObjectType::Explosion);
    // Still at 900, so the dropped effect did not drag a busy source along to 1000.
    EXPECT_FLOAT_EQ(fx[0].go->transform().position().z, 900);
}

TEST_F(SoundsManTest, SoundsOffMutesEveryOtherSourceAndTheMusicPlaysOn) {
    makeManager();
    // A source without a clip has nothing to play, but it must still follow the switch.
    AudioSource& bare = sourceUnderLevel("NoClip", nullptr);
    AudioSource& effect = sourceUnderLevel("Effect", tone("fx", 1));
    effect.play();
    sm->ToggleSoundsOnOff();
    EXPECT_FALSE(sm->soundsOn);
    EXPECT_TRUE(bare.mute);
    EXPECT_TRUE(effect.mute);
    for (const auto& f : sm->fxSources)
        EXPECT_TRUE(f.s->mute);
    EXPECT_FALSE(sm->musicSource->mute);
    EXPECT_TRUE(sm->musicSource->isPlaying());
    // A sound played meanwhile is muted too.
    sm->PlayGeneralGameSound(game::GeneralGameSounds::TankFire);
    EXPECT_TRUE(sm->gameSoundsSources[0]->mute);
    // Back on, every one of them is heard again.
    sm->ToggleSoundsOnOff();
    EXPECT_FALSE(bare.mute);
    EXPECT_FALSE(effect.mute);
    EXPECT_FALSE(sm->gameSoundsSources[0]->mute);
    for (const auto& f : sm->fxSources)
        EXPECT_FALSE(f.s->mute);
}

TEST_F(SoundsManTest, MusicOffMutesOnlyTheMusic) {
    makeManager();
    AudioSource& effect = sourceUnderLevel("Effect", tone("fx", 1));
    sm->ToggleMusicOnOff();
    EXPECT_TRUE(sm->musicSource->mute);
    EXPECT_TRUE(sm->musicSource->isPlaying());
    EXPECT_FALSE(effect.mute);
    // The race music starts muted as well.
    sm->PlayInGameMusic();
    EXPECT_TRUE(sm->bgSource->isPlaying());
    EXPECT_TRUE(sm->bgSource->mute);
    // Muting does not change the handover: the menu music stops as soon as the race music takes
    // over.
    EXPECT_FALSE(sm->musicSource->isPlaying());
}

// One stored value and the state it must be read as: no key and 1 mean on, while 0 and an unknown
// number such as 7 mean off.
struct SwitchCase {
    const char* name;
    int stored;  // -1: no key
    bool on;
};

class SoundsSwitches : public SoundsManTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SoundsSwitches, AreReadAtCreationAndWrittenAsZeroOrOne) {
    const SwitchCase& c = GetParam();
    engine::PreferenceStore& prefs = eng().prefs();
    if (c.stored >= 0) {
        // The keys have to be written before makeManager(), because the switches are read at
        // creation. For -1 nothing is written and the default applies.
        prefs.setInt(SoundsMan::kMusicKey, c.stored);
        prefs.setInt(SoundsMan::kSoundsKey, c.stored);
    }
    makeManager();
    EXPECT_EQ(sm->musicOn, c.on);
    EXPECT_EQ(sm->soundsOn, c.on);
    EXPECT_EQ(sm->musicSource->mute, !c.on);
    sm->ToggleMusicOnOff();
    sm->ToggleSoundsOnOff();
    EXPECT_EQ(prefs.getInt(SoundsMan::kMusicKey, -1), c.on ? 0 : 1);
    EXPECT_EQ(prefs.getInt(SoundsMan::kSoundsKey, -1), c.on ? 0 : 1);
    // With 7 stored the switch reads as off, so the first toggle wrote 1 and this one writes 0;
    // the 7 does not come back.
    sm->ToggleMusicOnOff();
    EXPECT_EQ(prefs.getInt(SoundsMan::kMusicKey, -1), c.on ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Stored, SoundsSwitches,
                         ::testing::Values(SwitchCase{"Absent", -1, true},
                                           SwitchCase{"On", 1, true}, SwitchCase{"Off", 0, false},
                                           SwitchCase{"Unknown", 7, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pause and its resume bring back only what was playing, and the music where it was.
TEST_F(SoundsManTest, PauseAndResumeRestartOnlyWhatWasPlaying) {
    makeManager();
    sm->PlayInGameMusic();
    AudioSource& running = sourceUnderLevel("Running", tone("long", 10));
    AudioSource& stopped = sourceUnderLevel("Stopped", tone("long2", 10));
    running.play();
    stopped.play();
    // Thirty frames are half a second, which puts the music at about 0.5 s.
    frame(30);
    stopped.stop();
    const float musicAt = sm->bgSource->time();
    // Guards the comparison further down. Near zero, music that started again from the beginning
    // would look the same as music that went on.
    ASSERT_GT(musicAt, 0.4f);

    master().Pause();
    EXPECT_FALSE(running.isPlaying());
    EXPECT_FALSE(sm->bgSource->isPlaying());
    frame(60);  // the paused music does not move on
    master().Resume();

    EXPECT_TRUE(running.isPlaying());
    EXPECT_FALSE(stopped.isPlaying());
    EXPECT_TRUE(sm->bgSource->isPlaying());
    EXPECT_NEAR(sm->bgSource->time(), musicAt, 1e-3);
    // What was playing at the pause can still be asked for after the resume.
    EXPECT_TRUE(sm->WasPlaying(running));
    EXPECT_FALSE(sm->WasPlaying(stopped));
}

// The application going to the background pauses the game's time first, so what was playing
// comes back with it, whatever order the objects were made in.
TEST_F(SoundsManTest, TheApplicationsPauseReachesTheTimeBeforeTheSounds) {
    makeManager();
    sm->PlayInGameMusic();
    AudioSource& running = sourceUnderLevel("Running", tone("long", 10));
    running.play();
    frame(10);
    // The test does not pause the time source itself; the notification alone has to do it, and
    // IsPaused() shows that it did.
    eng().notifyApplicationPause(true);
    EXPECT_TRUE(master().IsPaused());
    EXPECT_FALSE(running.isPlaying());
    eng().notifyApplicationPause(false);
    EXPECT_FALSE(master().IsPaused());
    EXPECT_TRUE(running.isPlaying());
    EXPECT_TRUE(sm->bgSource->isPlaying());
}

TEST_F(SoundsManTest, AFadeFromFullReachesATenthAfterOneAndAHalfSecondsWithTheEngine) {
    makeManager();
    // The fade also drives the engine sound of the player's car, so the test needs one. Its volume
    // is compared with that of the race music.
    GameObject& car = make("Player", level);
    car.setTag("Player");
    auto& ps = car.addComponent<game::PlayerSounds>();
    sm->PlayInGameMusic();
    frame();
    ASSERT_FLOAT_EQ(sm->bgSource->volume, 1);
    sm->bgVolumeControl(true);
    // The fade runs at 0.6 per second, so 0.75 s takes off 0.45 and leaves 0.55.
    frame(45);  // 0.75 s
    EXPECT_NEAR(sm->bgSource->volume, 1 - 0.6f * 0.75f, 0.02f);
    EXPECT_FLOAT_EQ(ps.engineSource->volume, sm->bgSource->volume);
    // From 1 down to 0.1 is a way of 0.9, which takes 1.5 s at that rate.
    frame(45);  // 1.5 s
    EXPECT_NEAR(sm->bgSource->volume, 0.1f, 1e-4);
    // Gives the fade two more frames to end, after which its flag must be clear and the volume
    // exactly 0.1.
    frame(2);
    EXPECT_FALSE(sm->changeBgVolume);
    EXPECT_FLOAT_EQ(sm->bgSource->volume, 0.1f);
    EXPECT_FLOAT_EQ(ps.engineSource->volume, 0.1f);
    // Half volume for game sounds while the music is down; back up at the same rate.
    sm->PlayGeneralGameSound(game::GeneralGameSounds::TankFire);
    EXPECT_FLOAT_EQ(sm->gameSoundsSources[0]->volume, 0.5f);
    sm->bgVolumeControl(false);
    // The way back up takes 90 frames as well; five more leave room for it to finish.
    frame(95);
    EXPECT_FALSE(sm->changeBgVolume);
    EXPECT_FLOAT_EQ(sm->bgSource->volume, 1);
}

TEST_F(SoundsManTest, AFadeWaitsWhileTheGameIsPaused) {
    makeManager();
    sm->PlayInGameMusic();
    sm->bgVolumeControl(true);
    frame(30);
    // After half a second the volume is near 0.7, in the middle of the fade, so progress during
    // the pause would show.
    const float v = sm->bgSource->volume;
    master().Pause();
    frame(60);
    EXPECT_FLOAT_EQ(sm->bgSource->volume, v);
}

TEST_F(SoundsManTest, TheEndingTimeWarningPausesAndPlaysOnFromWhereItWas) {
    makeManager();
    AudioSource& warning = *sm->endingTimeSource;
    // Nothing kept: nothing to play on.
    sm->PauseEndingTimeSound(false);
    EXPECT_FALSE(warning.isPlaying());

    sm->PlayEndingTimeSound();
    // The clip lasts 5 s, so after these 1.5 s it is still running and has a position to keep.
    frame(90);
    ASSERT_TRUE(warning.isPlaying());
    const float at = warning.time();
    sm->PauseEndingTimeSound(true);
    EXPECT_FALSE(warning.isPlaying());
    sm->PauseEndingTimeSound(false);
    EXPECT_TRUE(warning.isPlaying());
    EXPECT_NEAR(warning.time(), at, 1e-3);
    // Playing on uses up the kept position and sets it back to 0.
    EXPECT_FLOAT_EQ(sm->endingTimeTime, 0);
    sm->StopEndingTimeSound();
    EXPECT_FALSE(warning.isPlaying());
}

TEST_F(SoundsManTest, LeavingTheRaceStopsItsMusicAndBringsBackTheMenus) {
    makeManager();
    sm->PlayInGameMusic();
    EXPECT_TRUE(sm->IsInGameMusicPlaying());
    EXPECT_FALSE(sm->musicSource->isPlaying());
    sm->bgVolumeControl(true);
    // A third of a second into the fade the volume is near 0.8. The reset must drop the fade and
    // restore full volume at once, with no frame in between.
    frame(20);
    sm->ResetIngameMusic();
    EXPECT_FALSE(sm->changeBgVolume);
    EXPECT_FLOAT_EQ(sm->bgSource->volume, 1);
    EXPECT_FALSE(sm->IsInGameMusicPlaying());
    // No music is chosen after the race until PlayOffGameMusic() picks the menu clip again.
    EXPECT_EQ(sm->musicClip, nullptr);
    sm->PlayOffGameMusic();
    EXPECT_TRUE(sm->musicSource->isPlaying());
    EXPECT_EQ(sm->musicClip, sm->musicMainMenu);
}

TEST_F(SoundsManTest, AWorldWithoutRaceMusicRacesInSilence) {
    makeManager();
    sm->SetInGameMusic("");
    sm->PlayInGameMusic();
    EXPECT_FALSE(sm->IsInGameMusicPlaying());
    // The menu music stops even though there is no race music to take its place.
    EXPECT_FALSE(sm->musicSource->isPlaying());
}
