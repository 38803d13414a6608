// The scene's sound manager: the menu and race music, the pools that play interface, game and
// effect sounds, the checkpoint jingle and the ending-time warning, the music and sounds
// switches kept in the preference store, and the bookkeeping that pauses and resumes every
// sound with the game. It sits under the level root, which is where the pauses are announced.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Ref.h"
#include "game/base/Singleton.h"
#include "game/base/links/RaceSounds.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

class PlayerSounds;
class TimeSource;
class Tgl;

// A separate object for an effect sound, placed where the effect happens.
struct FxSoundSource {
    engine::Ref<engine::GameObject> go;
    engine::Ref<engine::AudioSource> s;
};

class SoundsMan : public Singleton<SoundsMan>, public RaceSounds {
  public:
    using Roles = engine::RoleList<RaceSounds>;
    static constexpr int kInterfaceSources = 20;
    static constexpr float kFadeRate = 0.6f;  // volume units per second
    static constexpr float kMusicDownVolume = 0.1f;
    static constexpr const char* kMusicKey = "sm_mu";
    static constexpr const char* kSoundsKey = "sm_sf";

    // ---- clips (set by the layout) ----
    engine::ClipRef tankFire, tankBlast, reachedMileStone, missionCompleted, pickupGallon,
        pickupBackwash, pickupCoin, pickupCoinS, pickupMagnet, pickupShield, pickupNitro,
        nitroStartClip, nitroExplosion, metersGood, backToNormal, musicMainMenu, click, go, horn,
        dipper, timeOutClip, falshCar, explosion, roadBlockHit, engineLoop, ingameMusic;
    std::vector<engine::ClipRef> bangs;

    // ---- settings ----
    float offGameBaseVolume = 1;
    int gameSourcesNumber = 5;
    int fxSourcesNum = 2;
    bool pauseMusic = true;
    bool useLevelRootToFindSources = true;
    engine::Ref<Tgl> musicTgl, soundTgl;

    // ---- state ----
    std::vector<FxSoundSource> fxSources;
    engine::Ref<PlayerSounds> playerEngineSound;
    std::vector<engine::Ref<engine::AudioSource>> gameSoundsSources;
    std::array<engine::Ref<engine::AudioSource>, kInterfaceSources> interfaceSources;
    bool changeBgVolume = false;
    bool isMusicDownActive = false;
    bool musicOn = true;
    bool soundsOn = true;
    float fadeStartTime = -1;
    float startVolume = 0, finalVolume = 0;
    float lastMusicTime = 0;
    float endingTimeTime = 0;
    float musicVol = 1;
    engine::Ref<engine::AudioSource> musicSource, jingleSource, endingTimeSource, bgSource,
        bonusSource, metersSource, warningSource;
    engine::Ref<engine::AudioSource> oldMusic;
    engine::ClipRef musicClip;

    // ---- playback ----
    void PlaySFX(SFXType soundType) override;
    void PlayGeneralGameSound(GeneralGameSounds soundType) override;
    void PlayBonusCollected(ObjectType bonusType) override;
    void PlayFxSoundInPosition(const Tessel::Vector3G& pos, ObjectType type) override;
    void PlayCheckpointSound() override;
    void PlayMetersOk();
    void PlayEndingTimeSound() override;
    void StopEndingTimeSound() override;
    void PauseEndingTimeSound(bool inPause) override;
    void PlaySource(engine::AudioSource& source, bool bPlayInPause) override;
    void StopSource(engine::AudioSource& source) override;
    engine::ClipRef BackwashClip() const override { return pickupBackwash; }

    // ---- music ----
    void PlayInGameMusic() override;
    bool IsInGameMusicPlaying() const override;
    void PlayOffGameMusic() override;
    void ResetIngameMusic() override;
    void StopOffGameMusic() { StopMusicSource(); }
    void UpdateDeviceMusicPlaying() override { UpdateMusicOnOff(); }
    void SetInGameMusic(const std::string& clip) override;
    float MusicVolume() const { return musicVol; }
    void SetMusicVolume(float volume);
    // Fades the race music down to a tenth (true) or back up (false), with the car's engine.
    void bgVolumeControl(bool down);
    void PauseMusicForced();
    void ResumeForced() { OnResume(); }

    // ---- switches ----
    void ToggleMusicOnOff();
    void ToggleSoundsOnOff();

    // ---- the race controller's warning loop ----
    void SetWarningVolume(float volume) override;
    void PlayWarning() override;
    void StopWarning() override;
    bool IsWarningPlaying() const override;

    // What a pause or stop found a source doing; false for a source never recorded.
    bool WasPlaying(const engine::AudioSource& source) const;
    size_t WasPlayingRecords() const { return wasPlaying.size(); }

    // ---- events ----
    static void registerEvents(engine::EventTable& t);
    void OnPause();
    void OnResume();
    void PlayerIsDead() {}

    // ---- engine ----
    void awake() override;
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;

  private:
    // Pause records live as long as their source; dead entries go once the table grows.
    static constexpr size_t kRecordsBeforePrune = 256;
    static uint64_t keyOf(const engine::AudioSource& source);

    engine::AudioSource& addSource(engine::GameObject& on, float volume, bool loop);
    void createFxSources();
    // The first source of a pool that is not playing; null when every one plays.
    static engine::AudioSource* FreeSource(const engine::Ref<engine::AudioSource>* pool,
                                           size_t count);
    void playPooled(engine::AudioSource* source, const engine::ClipRef& clip, bool playInPause);
    // A game sound: half volume while the music is turned down.
    void playGameSound(engine::AudioSource* source, const engine::ClipRef& clip);
    void PlayMusicSource(engine::AudioSource& source);
    void StopMusicSource();
    void UpdateMusicOnOff();
    bool IsMusic(const engine::AudioSource& source) const;
    // Every source the switches and the music reach.
    void FindSources(std::vector<engine::AudioSource*>& out) const;
    // Every source on an active object.
    void ScenePauseList(std::vector<engine::AudioSource*>& out) const;
    void record(const engine::AudioSource& source, bool playing);
    // Pauses every source on an active object, keeping the music's place; `recordOthers`
    // notes what each other source was doing, for a resume to bring back.
    void pauseScene(bool recordOthers);
    void updateFade();
    PlayerSounds* findPlayerSounds();
    TimeSource* master() const;
    bool masterPaused() const;

    std::unordered_map<uint64_t, bool> wasPlaying;
};

}  // namespace game
