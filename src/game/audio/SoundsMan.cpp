/*
 * Creates the shared audio sources and decides what is heard under the two switches and the pause.
 * Effects take an idle source from a pool and start through PlaySource(), which applies the pause
 * and the sounds switch; music starts through PlayMusicSource() and is recognised by its clip,
 * musicClip, whichever source carries it. awake() reads the saved switches and builds the sources
 * before start() begins the menu music. A pause records which other sources were playing, and a
 * resume restarts those and sets the music back to lastMusicTime.
 */
#include "game/audio/SoundsMan.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioWorld.h"
#include "engine/events/EventTable.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/audio/PlayerSounds.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/base/links/RaceLevel.h"
#include "game/ui/Tgl.h"

namespace game {

namespace {

// Effect objects are heard from where the effect happens, fading over this range.
constexpr float kFxMinDistance = 25;
constexpr float kFxMaxDistance = 150;

}  // namespace

void SoundsMan::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnPause, &SoundsMan::OnPause);
    t.on(GameEvents::OnResume, &SoundsMan::OnResume);
    t.on(GameEvents::PlayerIsDead, &SoundsMan::PlayerIsDead);
}

// ---- creation ---------------------------------------------------------------------------------

engine::AudioSource& SoundsMan::addSource(engine::GameObject& on, float volume, bool loop) {
    auto& s = on.addComponent<engine::AudioSource>();
    s.playOnAwake = false;
    // Stopped explicitly as well, so a new source is silent until something asks for it.
    s.stop();
    s.volume = volume;
    s.loop = loop;
    return s;
}

void SoundsMan::createFxSources() {
    fxSources.clear();
    for (int i = 0; i < fxSourcesNum; ++i) {
        // Under the manager, so the sounds switch reaches them like every other source.
        engine::GameObject& o =
            engine().createObject("FxSoundSource_" + std::to_string(i), &gameObject());
        engine::AudioSource& s = addSource(o, 1, false);
        s.minDistance = kFxMinDistance;
        s.maxDistance = kFxMaxDistance;
        s.spatialBlend = 1;
        fxSources.push_back({&o, &s});
    }
}

void SoundsMan::awake() {
    engine::PreferenceStore& prefs = engine().prefs();
    // A missing preference counts as on. The toggles are set from the stored values here, before
    // any sound is played.
    musicOn = prefs.getInt(kMusicKey, 1) == 1;
    soundsOn = prefs.getInt(kSoundsKey, 1) == 1;
    if (Tgl* t = musicTgl.get()) t->SetOn(musicOn);
    if (Tgl* t = soundTgl.get()) t->SetOn(soundsOn);
    createFxSources();
    engine::GameObject& me = gameObject();
    for (auto& s : interfaceSources)
        s = &addSource(me, 1, false);
    musicSource = &addSource(me, 1, true);
    jingleSource = &addSource(me, 1, false);
    endingTimeSource = &addSource(me, 1, false);
    endingTimeSource->clip = timeOutClip;
    bgSource = &addSource(me, 1, false);
    bonusSource = &addSource(me, 1, false);
    metersSource = &addSource(me, 1, false);
    // The fade's start and target get defined values here, though no fade runs until
    // bgVolumeControl() asks for one.
    startVolume = bgSource->volume;
    finalVolume = kMusicDownVolume;
    gameSoundsSources.clear();
    for (int i = 0; i < gameSourcesNumber; ++i)
        gameSoundsSources.emplace_back(&addSource(me, 1, false));
    warningSource = &addSource(me, 1, true);
    warningSource->clip = falshCar;
}

void SoundsMan::start() {
    if (engine::AudioSource* bg = bgSource.get()) startVolume = bg->volume;
    PlayOffGameMusic();
}

// ---- helpers --------------------------------------------------------------------------------

TimeSource* SoundsMan::master() const {
    TimeManager* tm = TimeManager::Existing();
    return tm ? &tm->MasterSource() : nullptr;
}

bool SoundsMan::masterPaused() const {
    const TimeSource* m = master();
    return m && m->IsPaused();
}

// Packs the handle into one map key, index in the high half and generation in the low: index 3,
// generation 2 gives 3 * 2^32 + 2 = 12884901890. With the generation in the key, a later source in
// the same slot doesn't inherit an old record.
uint64_t SoundsMan::keyOf(const engine::AudioSource& source) {
    const engine::Handle h = source.handle();
    return (static_cast<uint64_t>(h.index) << 32) | h.generation;
}

void SoundsMan::record(const engine::AudioSource& source, bool playing) {
    // The map would otherwise grow with every source that ever lived. Once it reaches the limit,
    // each key is unpacked back into a handle and dropped if it no longer resolves; records of
    // living sources stay, so the map may remain above the limit.
    if (wasPlaying.size() >= kRecordsBeforePrune) {
        std::erase_if(wasPlaying, [](const auto& entry) {
            const engine::Handle h{static_cast<uint32_t>(entry.first >> 32),
                                   static_cast<uint32_t>(entry.first)};
            return engine::HandleTable::resolve(h) == nullptr;
        });
    }
    wasPlaying[keyOf(source)] = playing;
}

// A source with no record counts as not playing, so OnResume() leaves it silent.
bool SoundsMan::WasPlaying(const engine::AudioSource& source) const {
    auto it = wasPlaying.find(keyOf(source));
    return it != wasPlaying.end() && it->second;
}

engine::AudioSource* SoundsMan::FreeSource(const engine::Ref<engine::AudioSource>* pool,
                                           size_t count) {
    for (size_t i = 0; i < count; ++i) {
        engine::AudioSource* s = pool[i].get();
        if (s && !s->isPlaying()) return s;
    }
    return nullptr;
}

// Compares clips, not sources, so a second source with the same clip is music too. While musicClip
// is empty nothing is music, and pause and resume treat each source as an ordinary sound.
bool SoundsMan::IsMusic(const engine::AudioSource& source) const {
    return musicClip && source.clip == musicClip;
}

void SoundsMan::FindSources(std::vector<engine::AudioSource*>& out) const {
    out.clear();
    // The search is narrowed to the race level's objects when that is switched on and a level with
    // a root exists; in the menus it falls through to the search of all objects.
    if (useLevelRootToFindSources) {
        if (RaceLevel* level = engine::findRole<RaceLevel>()) {
            if (engine::GameObject* root = level->RootObject()) {
                root->getComponentsInChildren(out, true);
                return;
            }
        }
    }
    engine().findObjectsOfType(out, true);
}

void SoundsMan::ScenePauseList(std::vector<engine::AudioSource*>& out) const {
    const auto& listed = engine().audio().sources();
    // The caller walks a copy, so a change to the audio world's own list can't upset its loop.
    out.assign(listed.begin(), listed.end());
}

// ---- playback -------------------------------------------------------------------------------

void SoundsMan::PlaySource(engine::AudioSource& source, bool bPlayInPause) {
    // Outside a pause the source is started from the beginning, even if it was already playing.
    // During a pause it isn't started at all, and only a request with bPlayInPause is heard.
    if (!masterPaused()) {
        source.stop();
        source.play();
    } else if (bPlayInPause && soundsOn && source.clip) {
        // The source itself stays paused with the game; the click is heard once at the camera.
        Tessel::Vector3G at = Tessel::Vector3G::zero;
        if (engine::GameObject* cam = engine().findWithTag("MainCamera"))
            at = cam->transform().position();
        engine().audio().playClipAtPoint(source.clip, at, 1);
    }
    // With sounds off the source still runs, but muted, so a loop can be heard again when the
    // switch is turned back on. Mute is only ever set here; ToggleSoundsOnOff() is what clears it.
    if (!soundsOn) source.mute = true;
}

void SoundsMan::StopSource(engine::AudioSource& source) {
    // Recorded before the stop, because afterwards the source would read as not playing.
    // OnResume() goes by this record unless a later one replaces it.
    record(source, source.isPlaying());
    source.stop();
}

void SoundsMan::playPooled(engine::AudioSource* source, const engine::ClipRef& clip,
                           bool playInPause) {
    if (!source) return;  // a full pool drops the request
    // An empty clip leaves the source with the one it had.
    if (clip) source->clip = clip;
    PlaySource(*source, playInPause);
}

namespace {

// The clip each request plays; a request missing from its table keeps the source's last clip.
template <class Key>
struct ClipFor {
    Key key;
    engine::ClipRef SoundsMan::*clip;
};
// The tables hold pointers to members, not clips, so they can be constants while the clips
// themselves are set on the manager at run time.
constexpr ClipFor<SFXType> kSfxClips[] = {{SFXType::Click, &SoundsMan::click},
                                          {SFXType::Go, &SoundsMan::go},
                                          {SFXType::Nitro, &SoundsMan::nitroExplosion}};
constexpr ClipFor<GeneralGameSounds> kGameClips[] = {
    {GeneralGameSounds::BackFromBoost, &SoundsMan::backToNormal},
    {GeneralGameSounds::RoadBlockSmash, &SoundsMan::roadBlockHit},
    {GeneralGameSounds::MissionCompleted, &SoundsMan::missionCompleted},
    {GeneralGameSounds::TankFire, &SoundsMan::tankFire}};
constexpr ClipFor<ObjectType> kBonusClips[] = {
    {ObjectType::BonusCoin, &SoundsMan::pickupCoin},
    {ObjectType::BonusCoinSpecial, &SoundsMan::pickupCoinS},
    {ObjectType::BonusMagnet, &SoundsMan::pickupMagnet},
    {ObjectType::BonusShield, &SoundsMan::pickupShield},
    {ObjectType::BonusNitro, &SoundsMan::pickupNitro},
    {ObjectType::BonusGallon, &SoundsMan::pickupGallon},
    {ObjectType::Explosion, &SoundsMan::explosion},
    {ObjectType::TankCrack, &SoundsMan::tankBlast}};

template <class Key, size_t N>
engine::ClipRef clipFor(const SoundsMan& sm, const ClipFor<Key> (&table)[N], Key key) {
    for (const ClipFor<Key>& entry : table) {
        if (entry.key == key) return sm.*entry.clip;
    }
    return nullptr;
}

}  // namespace

// Only the click may be heard during a pause, since the pause menu's buttons need it; the other
// requests are dropped then.
void SoundsMan::PlaySFX(SFXType soundType) {
    playPooled(FreeSource(interfaceSources.data(), interfaceSources.size()),
               clipFor(*this, kSfxClips, soundType), soundType == SFXType::Click);
}

void SoundsMan::playGameSound(engine::AudioSource* source, const engine::ClipRef& clip) {
    if (!source) return;
    // Set on every play because pooled sources keep the volume of their last use: half while the
    // music is lowered, full otherwise.
    source->volume = isMusicDownActive ? 0.5f : 1.0f;
    playPooled(source, clip, false);
}

void SoundsMan::PlayGeneralGameSound(GeneralGameSounds soundType) {
    playGameSound(FreeSource(gameSoundsSources.data(), gameSoundsSources.size()),
                  clipFor(*this, kGameClips, soundType));
}

void SoundsMan::PlayBonusCollected(ObjectType bonusType) {
    // These two share the bonus table but belong to a place in the world, so they are left to
    // PlayFxSoundInPosition().
    if (bonusType == ObjectType::Explosion || bonusType == ObjectType::TankCrack) return;
    playGameSound(FreeSource(gameSoundsSources.data(), gameSoundsSources.size()),
                  clipFor(*this, kBonusClips, bonusType));
}

// Takes the first idle effect object, moves it to the position and only then plays, so the sound
// starts in the right place. With all of them busy the request is dropped.
void SoundsMan::PlayFxSoundInPosition(const Tessel::Vector3G& pos, ObjectType type) {
    for (FxSoundSource& fx : fxSources) {
        engine::AudioSource* s = fx.s.get();
        if (!s || s->isPlaying()) continue;
        // Heard from the crash, not from where the run began.
        if (engine::GameObject* o = fx.go.get()) o->transform().setPosition(pos);
        const bool effect = type == ObjectType::Explosion || type == ObjectType::TankCrack;
        playGameSound(s, effect ? clipFor(*this, kBonusClips, type) : nullptr);
        return;
    }
}

void SoundsMan::PlayCheckpointSound() {
    playPooled(FreeSource(interfaceSources.data(), interfaceSources.size()), reachedMileStone,
               false);
}

void SoundsMan::PlayMetersOk() {
    engine::AudioSource* s = metersSource.get();
    if (!s) return;
    s->clip = metersGood;
    PlaySource(*s, false);
}

// ---- the ending-time warning ----------------------------------------------------------------

void SoundsMan::PlayEndingTimeSound() {
    engine::AudioSource* s = endingTimeSource.get();
    if (!s) return;
    s->setTime(0);
    PlaySource(*s, false);
}

void SoundsMan::StopEndingTimeSound() {
    if (engine::AudioSource* s = endingTimeSource.get()) StopSource(*s);
}

void SoundsMan::PauseEndingTimeSound(bool inPause) {
    engine::AudioSource* s = endingTimeSource.get();
    if (!s) return;
    if (inPause) {
        // The time is read before the stop, which may lose it. Paused at 7.5 seconds, the warning
        // continues from 7.5 when called with false.
        endingTimeTime = s->time();
        StopSource(*s);
        return;
    }
    // Zero means there is nothing to continue, so a resume without a pause before it, or a second
    // resume, does nothing.
    if (endingTimeTime == 0) return;
    // On from where it was, not from the start.
    s->setTime(endingTimeTime);
    if (!masterPaused()) s->play();
    if (!soundsOn) s->mute = true;
    endingTimeTime = 0;
}

// ---- music ----------------------------------------------------------------------------------

void SoundsMan::PlayMusicSource(engine::AudioSource& source) {
    // One music source plays at a time: the previous one is stopped before the new one starts. The
    // caller sets the source's clip and musicClip first, or pause and the music switch won't
    // recognise it.
    if (engine::AudioSource* old = oldMusic.get()) old->stop();
    source.stop();
    source.play();
    oldMusic = &source;
    lastMusicTime = 0;
    // Music started during a pause is paused at once, ready for OnResume() to play it, unless
    // music is meant to run through pauses.
    if (masterPaused() && pauseMusic) source.pause();
    source.mute = !musicOn;
}

void SoundsMan::StopMusicSource() {
    // The position has to be read before the loop below stops the source.
    if (engine::AudioSource* old = oldMusic.get()) lastMusicTime = old->time();
    if (!musicClip) return;
    std::vector<engine::AudioSource*> found;
    FindSources(found);
    for (engine::AudioSource* s : found) {
        if (IsMusic(*s)) s->stop();
    }
    // Cleared last, since IsMusic() needs it in the loop above. From here until a new track is
    // set, no source counts as music.
    musicClip.reset();
}

void SoundsMan::PlayOffGameMusic() {
    // The old track must be stopped before musicClip changes, or its sources could no longer be
    // found by clip.
    StopMusicSource();
    engine::AudioSource* s = musicSource.get();
    if (!s) return;
    s->clip = musicMainMenu;
    musicClip = musicMainMenu;
    PlayMusicSource(*s);
    musicVol = offGameBaseVolume;
    // Applies the volume just set to the source now playing, which needs musicClip to be in place.
    UpdateMusicOnOff();
}

void SoundsMan::PlayInGameMusic() {
    StopMusicSource();
    // Effects and the jingle left over from before are cut, so the race starts with its music
    // alone.
    for (FxSoundSource& fx : fxSources) {
        if (engine::AudioSource* s = fx.s.get()) s->stop();
    }
    if (engine::AudioSource* j = jingleSource.get()) j->stop();
    engine::AudioSource* bg = bgSource.get();
    if (!bg) return;
    bg->clip = ingameMusic;
    // awake() makes this source without looping, and the race music has to repeat.
    bg->loop = true;
    bg->mute = false;
    musicClip = ingameMusic;
    PlayMusicSource(*bg);
}

bool SoundsMan::IsInGameMusicPlaying() const {
    const engine::AudioSource* bg = bgSource.get();
    return bg && bg->isPlaying();
}

void SoundsMan::ResetIngameMusic() {
    // The fade is ended first; otherwise the next update() would move the volume away from 1
    // again.
    changeBgVolume = false;
    if (engine::AudioSource* bg = bgSource.get()) bg->volume = 1;
    StopMusicSource();
}

// Only chooses the track; PlayInGameMusic() puts it on the source, so music already playing goes
// on.
void SoundsMan::SetInGameMusic(const std::string& clip) {
    ingameMusic = clip.empty() ? nullptr : engine().audio().clip(clip);
}

void SoundsMan::SetMusicVolume(float volume) {
    musicVol = volume;
    UpdateMusicOnOff();
}

void SoundsMan::UpdateMusicOnOff() {
    if (!musicClip) return;
    std::vector<engine::AudioSource*> found;
    FindSources(found);
    for (engine::AudioSource* s : found) {
        if (!IsMusic(*s)) continue;
        // The volume is set along with the mute, so using the music switch also puts the music at
        // musicVol.
        s->volume = musicVol;
        s->mute = !musicOn;
    }
}

// ---- switches -------------------------------------------------------------------------------

void SoundsMan::ToggleMusicOnOff() {
    musicOn = !musicOn;
    engine().prefs().setInt(kMusicKey, musicOn ? 1 : 0);
    // Saved at once, so the choice survives a game that is closed straight afterwards.
    engine().prefs().save();
    if (Tgl* t = musicTgl.get()) t->SetOn(musicOn);
    UpdateMusicOnOff();
}

void SoundsMan::ToggleSoundsOnOff() {
    soundsOn = !soundsOn;
    engine().prefs().setInt(kSoundsKey, soundsOn ? 1 : 0);
    engine().prefs().save();
    if (Tgl* t = soundTgl.get()) t->SetOn(soundsOn);
    std::vector<engine::AudioSource*> found;
    FindSources(found);
    for (engine::AudioSource* s : found) {
        // Music follows its own switch and is passed over; the other sources found are muted or
        // unmuted without being stopped.
        if (!s->clip || !IsMusic(*s)) s->mute = !soundsOn;
    }
}

// ---- the warning loop -----------------------------------------------------------------------

void SoundsMan::SetWarningVolume(float volume) {
    if (engine::AudioSource* s = warningSource.get()) s->volume = volume;
}

// Each call starts the loop over, so a caller that asks every frame should check
// IsWarningPlaying() first.
void SoundsMan::PlayWarning() {
    if (engine::AudioSource* s = warningSource.get()) PlaySource(*s, false);
}

void SoundsMan::StopWarning() {
    if (engine::AudioSource* s = warningSource.get()) StopSource(*s);
}

bool SoundsMan::IsWarningPlaying() const {
    const engine::AudioSource* s = warningSource.get();
    return s && s->isPlaying();
}

// ---- the music fade -------------------------------------------------------------------------

void SoundsMan::bgVolumeControl(bool down) {
    isMusicDownActive = down;
    fadeStartTime = static_cast<float>(engine().time().time());
    changeBgVolume = true;
    // The fade starts from the present volume, not from a fixed end, so turning back halfway
    // causes no jump: lowered as far as 0.7, the music rises again from 0.7.
    if (engine::AudioSource* bg = bgSource.get()) startVolume = bg->volume;
    finalVolume = down ? kMusicDownVolume : 1.0f;
}

PlayerSounds* SoundsMan::findPlayerSounds() {
    PlayerSounds* ps = playerEngineSound.get();
    // A car change brings a new car and its own sounds.
    if (ps && ps->gameObject().tag() == "Player") return ps;
    engine::GameObject* player = engine().findWithTag("Player");
    ps = player ? player->getComponent<PlayerSounds>() : nullptr;
    playerEngineSound = ps;
    return ps;
}

void SoundsMan::updateFade() {
    engine::AudioSource* bg = bgSource.get();
    if (!bg) {
        changeBgVolume = false;
        return;
    }
    PlayerSounds* ps = findPlayerSounds();
    engine::AudioSource* car = ps ? ps->engineSource.get() : nullptr;
    // The volume is worked out from the total time since the fade began, not added up per frame,
    // so the frame rate doesn't alter its length.
    const float elapsed = static_cast<float>(engine().time().time()) - fadeStartTime;
    const bool down = startVolume > finalVolume;
    // Never past the target: the frame that reaches it holds it, the next one ends the fade.
    float volume = down ? std::max(finalVolume, startVolume - kFadeRate * elapsed)
                        : std::min(finalVolume, startVolume + kFadeRate * elapsed);
    // Tests the volume left by the previous frame. If start and target are equal, this holds on
    // the first frame and the fade ends there.
    if (down ? bg->volume <= finalVolume : bg->volume >= finalVolume) {
        volume = finalVolume;
        changeBgVolume = false;
    }
    bg->volume = volume;
    // The engine loop follows the same curve, so the car and the music sink and rise together.
    if (car) car->volume = volume;
}

void SoundsMan::update() {
    if (changeBgVolume && !masterPaused()) updateFade();
}

// ---- pause and resume -----------------------------------------------------------------------

void SoundsMan::OnPause() {
    if (engine::AudioSource* old = oldMusic.get()) lastMusicTime = old->time();
    pauseScene(true);
}

void SoundsMan::OnResume() {
    std::vector<engine::AudioSource*> list;
    ScenePauseList(list);
    for (engine::AudioSource* s : list) {
        if (IsMusic(*s)) {
            // Music that ran on through the pause keeps its place instead of being set back.
            if (s->isPlaying()) continue;
            s->setTime(lastMusicTime);
            if (pauseMusic) s->play();
            continue;
        }
        // Only sources recorded as playing are started, so idle pool sources stay quiet.
        if (WasPlaying(*s)) s->play();
    }
}

void SoundsMan::pauseScene(bool recordOthers) {
    std::vector<engine::AudioSource*> list;
    ScenePauseList(list);
    for (engine::AudioSource* s : list) {
        if (IsMusic(*s)) {
            if (!pauseMusic) continue;
            s->pause();
            lastMusicTime = s->time();
            continue;
        }
        // Recorded before pause() changes the state that is being read.
        if (recordOthers) record(*s, s->isPlaying());
        s->pause();
    }
}

void SoundsMan::onApplicationPause(bool paused) {
    // On return to the app with the game still paused, everything is paused again. No records are
    // made here, as they would replace those OnPause() took while the sources were still playing.
    if (paused || masterPaused()) pauseScene(false);
}

void SoundsMan::PauseMusicForced() {
    // Pauses the current music even when pauseMusic is off, a case in which pauseScene() would
    // leave it running.
    if (engine::AudioSource* old = oldMusic.get()) {
        old->pause();
        lastMusicTime = old->time();
    }
    pauseScene(true);
}

}  // namespace game
