// Where the sounds are placed: the sound manager and its clips, the car's sounds and the
// police siren.
#include <string>

#include "content/Sounds.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioWorld.h"
#include "engine/scene/GameObject.h"
#include "game/audio/PlaySound.h"
#include "game/audio/PlayerSounds.h"
#include "game/audio/SoundsMan.h"

namespace content {

namespace {

void assignClips(game::SoundsMan& sm, const engine::AudioWorld& audio) {
    auto c = [&audio](const char* name) { return audio.clip(name); };
    sm.tankFire = c("tankFire");
    sm.tankBlast = c("tankCrack");
    sm.reachedMileStone = c("checkpoint");
    sm.missionCompleted = c("missionCompleted");
    sm.pickupGallon = c("pickupGallon");
    sm.pickupBackwash = c("slipstream");
    sm.pickupCoin = c("pickupCoin");
    sm.pickupCoinS = c("pickupCoinS");
    sm.pickupMagnet = c("pickupMagnet");
    sm.pickupShield = c("pickupShield");
    sm.pickupNitro = c("pickupNitro");
    sm.nitroStartClip = c("nitroStart");
    sm.nitroExplosion = c("nitroBurst");
    sm.metersGood = c("metersGood");
    sm.backToNormal = c("backToNormal");
    sm.musicMainMenu = c("music_menu");
    sm.click = c("uiClick");
    sm.go = c("countdownGo");
    sm.horn = c("horn");
    sm.timeOutClip = c("endingTimeWarning");
    sm.falshCar = c("warningBeep");
    sm.explosion = c("explosion");
    sm.roadBlockHit = c("roadBlockSmash");
    sm.engineLoop = c("engineLoop");
    sm.bangs.clear();
    for (int i = 0; i < kCrashSoundCount; ++i)
        sm.bangs.push_back(audio.clip(crashSoundName(i)));
}

}  // namespace

void buildSoundManager(engine::GameObject& parent) {
    engine::Engine& engine = parent.engine();
    engine::GameObject& o = engine.createObject("SoundsMan", &parent);
    // Its sources are made on creation from the clips it is given first.
    o.setActive(false);
    auto& sm = o.addComponent<game::SoundsMan>();
    assignClips(sm, engine.audio());
    // Every source of the scene, not only those under the level root: the pooled police cars'
    // sirens sit under the pools and must hear the sounds switch too.
    sm.useLevelRootToFindSources = false;
    o.setActive(true);
}

void addCarSounds(engine::GameObject& car, int index) {
    engine::Engine& engine = car.engine();
    engine::GameObject& voice = engine.createObject("CallSound", &car);
    auto& call = voice.addComponent<engine::AudioSource>();
    call.playOnAwake = false;
    call.clip = engine.audio().clip(flashCallName(index % kFlashCallCount));
    call.rolloffMode = engine::AudioRolloffMode::Linear;
    call.minDistance = 10;
    call.maxDistance = 150;
    call.spatialBlend = 1;
    car.addComponent<game::PlayerSounds>().animalSound = &call;
}

void addSiren(engine::GameObject& on) {
    engine::Engine& engine = on.engine();
    engine::GameObject& siren = engine.createObject("Siren", &on);
    auto& s = siren.addComponent<engine::AudioSource>();
    s.playOnAwake = false;
    s.loop = true;
    s.clip = engine.audio().clip("policeSiren");
    s.volume = 0.6f;
    s.minDistance = 8;
    s.maxDistance = 250;
    s.spatialBlend = 1;
    siren.addComponent<game::PlaySound>();
}

}  // namespace content
