/*
 * Gives the player's car three one-shot sources and one engine loop, made in awake() on the car
 * itself. Events ask for one-shots, which take the first idle source and are dropped when all are
 * busy. The engine is driven by update(), which starts the loop once the car moves and sets its
 * pitch from the speed; resets only stop it and leave the restart to update(). The dynamics
 * component is looked up in start(), and until then update() does nothing.
 */
#include "game/audio/PlayerSounds.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/events/EventTable.h"
#include "engine/scene/GameObject.h"
#include "game/audio/SoundsMan.h"
#include "game/base/GameEvents.h"
#include "game/base/TimeManager.h"
#include "game/vehicles/PlayerDynamics.h"

namespace game {

namespace {

engine::AudioSource& carSource(engine::GameObject& car, float volume, bool loop, float minD,
                               float maxD) {
    auto& s = car.addComponent<engine::AudioSource>();
    s.playOnAwake = false;
    s.stop();
    s.volume = volume;
    s.loop = loop;
    s.rolloffMode = engine::AudioRolloffMode::Linear;
    s.minDistance = minD;
    s.maxDistance = maxD;
    // Heard from the car, which the camera follows closely.
    s.spatialBlend = 1;
    return s;
}

const TimeSource* masterSource() {
    TimeManager* tm = TimeManager::Existing();
    return tm ? &tm->MasterSource() : nullptr;
}

}  // namespace

void PlayerSounds::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::PlayPlayerSound, &PlayerSounds::PlayPlayerSound);
    t.on(GameEvents::OnNitroActive, &PlayerSounds::OnNitroActive);
    t.on(GameEvents::OnStartGame, &PlayerSounds::OnStartGame);
    t.on(GameEvents::OnChangePlayerCar, &PlayerSounds::OnChangePlayerCar);
}

void PlayerSounds::awake() {
    engine::GameObject& car = gameObject();
    for (auto& s : playerSources)
        s = &carSource(car, 1, false, 10, 150);
    // The engine starts at volume 0; resetEngine(), the car-change timer or the sound manager's
    // fade raises it later.
    engine::AudioSource& e = carSource(car, 0, true, 1, 60);
    e.pitch = minEnginePitch;
    if (SoundsMan* sm = SoundsMan::Existing()) e.clip = sm->engineLoop;
    engineSource = &e;
}

void PlayerSounds::start() {
    playerKinematics = gameObject().getComponent<PlayerDynamics>();
}

engine::AudioSource* PlayerSounds::FreeAudioSource(
    const std::array<engine::Ref<engine::AudioSource>, 3>& sources) {
    for (const auto& r : sources) {
        engine::AudioSource* s = r.get();
        if (s && !s->isPlaying()) return s;
    }
    return nullptr;
}

void PlayerSounds::PlayPlayerSound(PlayerSoundsType type) {
    SoundsMan* sm = SoundsMan::Existing();
    // The call has a source of its own, so it neither needs a free pool source nor fails when the
    // pool is busy.
    if (type == PlayerSoundsType::Dipper) {
        // The car's call plays on its own source; with sounds off it stays silent.
        engine::AudioSource* call = animalSound.get();
        if (!call) return;
        if (sm && !sm->soundsOn) call->mute = true;
        // Stopping first makes a repeated flash start the call again from its beginning.
        call->stop();
        call->play();
        return;
    }
    engine::AudioSource* s = FreeAudioSource(playerSources);
    if (!s || !sm) return;
    switch (type) {
        case PlayerSoundsType::Hit:
            if (sm->bangs.empty()) return;  // no crash sound to play
            s->clip = sm->bangs.front();
            break;
        case PlayerSoundsType::Nitro:
            s->clip = sm->nitroStartClip;
            break;
        case PlayerSoundsType::Horn:
            s->clip = sm->horn;
            break;
        case PlayerSoundsType::Dipper:
            return;
    }
    sm->PlaySource(*s, false);
}

void PlayerSounds::OnNitroActive(bool active) {
    // Only the start of the boost has a sound; its end is ignored.
    if (active) PlayPlayerSound(PlayerSoundsType::Nitro);
}

void PlayerSounds::OnBackwashActive(bool active) {
    if (active) PlayPlayerSound(PlayerSoundsType::Nitro);
}

void PlayerSounds::UpdatePlayerEngineVolume(float vol) {
    if (engine::AudioSource* e = engineSource.get()) e->volume = vol;
}

// Leaves the engine silent at idle pitch and full volume. The next update() with speed above 0, a
// living player and no pause starts the loop again.
void PlayerSounds::resetEngine() {
    engine::AudioSource* e = engineSource.get();
    if (!e) return;
    e->stop();
    e->volume = 1;
    e->pitch = minEnginePitch;
}

void PlayerSounds::OnStartGame() {
    resetEngine();
}

void PlayerSounds::OnChangePlayerCar() {
    resetEngine();
    // Any value from 0 up means the timer runs, and -1 means idle. It counts down in master time,
    // so a pause holds it.
    engineSourceDelayTimer = kCarChangeDelay;
}

void PlayerSounds::update() {
    engine::AudioSource* e = engineSource.get();
    const PlayerDynamics* car = playerKinematics.get();
    if (!e || !car) return;
    const TimeSource* master = masterSource();
    const bool paused = master && master->IsPaused();
    const bool dead = car->PlayerIsDead();
    const float speed = car->Speed();
    SoundsMan* sm = SoundsMan::Existing();
    if (!e->clip && sm) e->clip = sm->engineLoop;  // the manager came after the car
    // Tried only while the loop is silent, since PlaySource() restarts its source and would
    // otherwise cut the engine back to its start each frame.
    if (speed > 0 && !e->isPlaying() && !dead && !paused && sm) sm->PlaySource(*e, false);
    if (dead) {
        e->pitch = minEnginePitch;
    } else if (e->isPlaying()) {
        // Speed 60 gives 0.5 + 60 * 0.015 = 1.4 with the default minimum; from about 127 on the
        // pitch stays at 2.4.
        e->pitch =
            std::clamp(minEnginePitch + speed * kPitchPerSpeed, minEnginePitch, kMaxEnginePitch);
    }
    if (engineSourceDelayTimer >= 0 && !paused) {
        // Without a time manager nothing is subtracted, so the delay never runs out.
        engineSourceDelayTimer -= master ? master->DeltaTime() : 0.0f;
        if (engineSourceDelayTimer < 0) {
            engineSourceDelayTimer = -1;
            e->volume = 1;
        }
    }
}

}  // namespace game
