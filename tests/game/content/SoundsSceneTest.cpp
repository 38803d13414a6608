// The sounds in the real main scene: the manager under the level root with every clip it plays,
// the options' switches turning it, the cars' and police cars' own sources, and a race that
// plays its world's music and its engine and pauses them with the game.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/Sounds.h"
#include "content/Templates.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/audio/PlaySound.h"
#include "game/audio/PlayerSounds.h"
#include "game/audio/SoundsMan.h"
#include "game/base/TimeManager.h"
#include "game/race/DailyBonusCalendar.h"
#include "game/race/GamePlay.h"
#include "game/support/MainSceneTest.h"
#include "game/track/LevelRoot.h"
#include "game/ui/PopupsMan.h"
#include "game/ui/Tgl.h"
#include "game/ui/UIManager.h"

using engine::AudioSource;
using engine::GameObject;
using game::SoundsMan;

namespace {

// Gives the tests a loaded main scene and the sound manager found in it. The interface, the
// engine, button() and frame() are inherited, so the tests here drive the game through its real
// buttons and frames.
class SoundsSceneTest : public testing_support::MainSceneTest {
  protected:
    // The date is stored under the calendar's key before the scene loads, so it is already in
    // place when the scene's objects start up. The manager is looked up last because it comes with
    // the scene; sm stays null if the load brought none, which is why the tests that use it assert
    // it first.
    SoundsSceneTest() {
        game::LevelRoot::SetUtcDate(game::DailyBonusCalendar::kDateKey,
                                    eng().calendar().nowTicks());
        loadMain();
        sm = SoundsMan::Existing();
    }
    // Walks the menus as a player would, from the landing page through the garage, game mode and
    // map to the boosters. The clicks must keep this order, with a frame between choosing the
    // world and pressing Play on the booster page. It then runs up to 3600 frames until both the
    // HUD is active and the player's car exists. The result reports the HUD alone, so a caller
    // that needs the car checks for it itself.
    bool startRace() {
        button("MenuCanvas/LandingPage/Play")->Click();
        button("MenuCanvas/GaragePage/Play")->Click();
        button("MenuCanvas/GameModePage/OneWay")->Click();
        button("MenuCanvas/MapPage/World0")->Click();
        frame();
        button("MenuCanvas/BoosterPage/Play")->Click();
        for (int i = 0;
             i < 3600 && !(ui->IsHudActive() && game::GamePlay::Existing()->PlayerObject()); ++i)
            frame();
        return ui->IsHudActive();
    }
    SoundsMan* sm = nullptr;
};

TEST_F(SoundsSceneTest, TheManagerSitsUnderTheLevelRootWithEveryClipItPlays) {
    ASSERT_NE(sm, nullptr);
    ASSERT_NE(sm->gameObject().parent(), nullptr);
    EXPECT_EQ(sm->gameObject().parent()->name(), "LevelRoot");
    // Pointers to members let one loop check all the listed fields. A clip field added to the
    // manager is checked here once it is added to this list.
    const engine::ClipRef SoundsMan::*clips[] = {&SoundsMan::tankFire,
                                                 &SoundsMan::tankBlast,
                                                 &SoundsMan::reachedMileStone,
                                                 &SoundsMan::missionCompleted,
                                                 &SoundsMan::pickupGallon,
                                                 &SoundsMan::pickupBackwash,
                                                 &SoundsMan::pickupCoin,
                                                 &SoundsMan::pickupCoinS,
                                                 &SoundsMan::pickupMagnet,
                                                 &SoundsMan::pickupShield,
                                                 &SoundsMan::pickupNitro,
                                                 &SoundsMan::nitroStartClip,
                                                 &SoundsMan::nitroExplosion,
                                                 &SoundsMan::metersGood,
                                                 &SoundsMan::backToNormal,
                                                 &SoundsMan::musicMainMenu,
                                                 &SoundsMan::click,
                                                 &SoundsMan::go,
                                                 &SoundsMan::horn,
                                                 &SoundsMan::timeOutClip,
                                                 &SoundsMan::falshCar,
                                                 &SoundsMan::explosion,
                                                 &SoundsMan::roadBlockHit,
                                                 &SoundsMan::engineLoop};
    // Clips are told apart by address. The list has 24 entries, so if two fields held the same
    // clip the set would end with 23 and the size check would fail.
    std::set<const engine::AudioClip*> distinct;
    for (auto clip : clips) {
        EXPECT_NE(sm->*clip, nullptr);
        distinct.insert((sm->*clip).get());
    }
    EXPECT_EQ(distinct.size(), std::size(clips)) << "two cues share a clip";
    // An empty list would let the loop below pass without checking anything, so it is ruled out
    // first. The bangs stay out of the distinctness check above.
    ASSERT_FALSE(sm->bangs.empty());
    for (const auto& bang : sm->bangs)
        EXPECT_NE(bang, nullptr);
    // The menus have their music from the start.
    ASSERT_NE(sm->musicSource.get(), nullptr);
    EXPECT_TRUE(sm->musicSource->isPlaying());
    EXPECT_EQ(sm->musicSource->clip->name, "music_menu");
}

// Takes both switches through off and on again, comparing three things at every step: the
// manager's flag, the knob the player sees and the stored preference.
TEST_F(SoundsSceneTest, TheOptionsSwitchesTurnTheManagerAndAreKept) {
    ASSERT_NE(sm, nullptr);
    ui->popupsMan->SetPanelActive(game::PopupsMan::kOptions, false);
    // Ties each button to the preference it writes and the manager flag it turns, so the same
    // steps run for music and for sounds.
    const struct {
        const char* path;
        const char* key;
        bool SoundsMan::*on;
    } switches[] = {
        {"PopupCanvas/Popups/Options/Card/Music", SoundsMan::kMusicKey, &SoundsMan::musicOn},
        {"PopupCanvas/Popups/Options/Card/Sounds", SoundsMan::kSoundsKey, &SoundsMan::soundsOn}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.path);
        engine::Button* b = button(s.path);
        ASSERT_NE(b, nullptr);
        const game::Tgl* knob = b->gameObject().findChild("Toggle")->getComponent<game::Tgl>();
        ASSERT_NE(knob, nullptr);
        EXPECT_TRUE(sm->*s.on);
        EXPECT_TRUE(knob->IsOn());
        b->Click();
        EXPECT_FALSE(sm->*s.on);
        EXPECT_FALSE(knob->IsOn());
        // The default of -1 separates a key that was never written from a stored 0, so the check
        // fails if the click changes the flag without saving it.
        EXPECT_EQ(eng().prefs().getInt(s.key, -1), 0);
        // The second click puts the switch back on, which proves that 1 is saved too and leaves
        // both switches on for the music check after the loop.
        b->Click();
        EXPECT_TRUE(sm->*s.on);
        EXPECT_EQ(eng().prefs().getInt(s.key, -1), 1);
    }
    // Music off in the menus: the menu music plays on, muted.
    button("PopupCanvas/Popups/Options/Card/Music")->Click();
    // The loop left the music on, so the single click above turns it off. Both properties matter:
    // a stopped source would be silent too, but it would fail the second check.
    EXPECT_TRUE(sm->musicSource->mute);
    EXPECT_TRUE(sm->musicSource->isPlaying());
}

// Looks at the templates themselves, without making copies or starting a race, so a car that lacks
// its sound is found even if no race uses it.
TEST_F(SoundsSceneTest, EveryCarHasItsEngineAndItsOwnCallAndPoliceCarsASiren) {
    // Gathers the clip names of the cars' calls. Two cars with the same call would add one name
    // between them and leave the set smaller than the number of cars.
    std::set<std::string> calls;
    for (int i = 0; i < content::kPlayerCarCount; ++i) {
        const GameObject* car = eng().findTemplate(content::playerCarTemplateName(i));
        ASSERT_NE(car, nullptr);
        const auto* ps = car->getComponent<game::PlayerSounds>();
        ASSERT_NE(ps, nullptr) << car->name();
        const AudioSource* call = ps->animalSound.get();
        ASSERT_NE(call, nullptr) << car->name();
        ASSERT_NE(call->clip, nullptr);
        // The call must wait to be triggered; with this flag set it would sound by itself as soon
        // as a car woke up.
        EXPECT_FALSE(call->playOnAwake);
        calls.insert(call->clip->name);
    }
    EXPECT_EQ(calls.size(), static_cast<size_t>(content::kPlayerCarCount));
    for (const char* name : {"Police_Saloon", "Police_Interceptor"}) {
        const GameObject* police = eng().findTemplate(name);
        ASSERT_NE(police, nullptr) << name;
        // The siren is a child object with its own source, set to loop so that it does not end
        // after one pass of the clip, and with a PlaySound beside it.
        const GameObject* siren = police->findChild("Siren");
        ASSERT_NE(siren, nullptr) << name;
        const auto* s = siren->getComponent<AudioSource>();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->loop);
        EXPECT_EQ(s->clip->name, "policeSiren");
        EXPECT_NE(siren->getComponent<game::PlaySound>(), nullptr);
    }
}

// A race: its world's music instead of the menus', the engine running, both paused with the
// game and back after; leaving brings the menu music back.
TEST_F(SoundsSceneTest, ARacePlaysItsMusicAndEngineAndPausesThem) {
    ASSERT_NE(sm, nullptr);
    ASSERT_TRUE(startRace());
    // Lets the race run on before anything is read, since the checks below expect the music under
    // way and the engine's pitch already above 1.
    frame(600);
    ASSERT_NE(sm->bgSource->clip, nullptr);
    // startRace() picks World0, so this name has to follow if that world's music changes.
    EXPECT_EQ(sm->bgSource->clip->name, "music_coast");
    EXPECT_TRUE(sm->IsInGameMusicPlaying());
    // The menu source has to be stopped here, not just muted as it is when the options turn the
    // music off.
    EXPECT_FALSE(sm->musicSource->isPlaying());
    GameObject* car = game::GamePlay::Existing()->PlayerObject();
    ASSERT_NE(car, nullptr);
    const auto* ps = car->getComponent<game::PlayerSounds>();
    ASSERT_NE(ps, nullptr);
    AudioSource& engineSound = *ps->engineSource;
    EXPECT_TRUE(engineSound.isPlaying());
    EXPECT_GT(engineSound.pitch, 1.0f);

    // No frame runs between pausing or resuming and the checks, so the sounds have to react within
    // the call itself and not at the next update.
    game::TimeSource& master = game::TimeManager::Existing()->MasterSource();
    master.Pause();
    EXPECT_FALSE(engineSound.isPlaying());
    EXPECT_FALSE(sm->IsInGameMusicPlaying());
    master.Resume();
    EXPECT_TRUE(engineSound.isPlaying());
    EXPECT_TRUE(sm->IsInGameMusicPlaying());

    // Again no frame follows: the change of state must itself stop the race music and start the
    // menu music.
    game::GamePlay::Existing()->ChangeState(game::GameplayStates::Offgame);
    EXPECT_FALSE(sm->IsInGameMusicPlaying());
    EXPECT_TRUE(sm->musicSource->isPlaying());
}

}  // namespace
