// What the rest of the game asks of the sound manager: music, interface and game sounds,
// playing a part's own source under the sound switches, and the race controller's warning
// loop of the last seconds of a borrowed car.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "game/base/PoolTypes.h"
#include "game/base/SoundTypes.h"
#include "math/Vector3G.h"

namespace engine {
class AudioSource;
}

namespace game {

class RaceSounds {
  public:
    virtual ~RaceSounds() = default;
    virtual void ResetIngameMusic() = 0;
    virtual void PlayOffGameMusic() = 0;
    virtual void PlayInGameMusic() = 0;
    virtual bool IsInGameMusicPlaying() const = 0;
    virtual void PlayEndingTimeSound() = 0;
    virtual void StopEndingTimeSound() = 0;
    // True keeps the warning's place and stops it; false plays it on from there.
    virtual void PauseEndingTimeSound(bool inPause) = 0;
    virtual void PlayBonusCollected(ObjectType type) = 0;
    virtual void PlaySFX(SFXType type) = 0;
    virtual void PlayGeneralGameSound(GeneralGameSounds sound) = 0;
    virtual void PlayCheckpointSound() = 0;
    // An effect sound of a crash (Explosion) or of a tank shell landing (TankCrack).
    virtual void PlayFxSoundInPosition(const Tessel::Vector3G& pos, ObjectType type) = 0;
    // Plays a part's own source from its start (muted while sounds are off); while the game is
    // paused only a source allowed to play in the pause is heard, once.
    virtual void PlaySource(engine::AudioSource& source, bool playInPause) = 0;
    virtual void StopSource(engine::AudioSource& source) = 0;
    // The slipstream's whoosh, played on the car's own source.
    virtual engine::ClipRef BackwashClip() const = 0;
    // Asks whether the device plays its own music again (after the application resumes).
    virtual void UpdateDeviceMusicPlaying() = 0;
    // The race music of the world about to be raced (a clip name; empty: none).
    virtual void SetInGameMusic(const std::string& clip) = 0;

    // The looping warning of the last seconds of nitro.
    virtual void SetWarningVolume(float volume) = 0;
    virtual void PlayWarning() = 0;
    virtual void StopWarning() = 0;
    virtual bool IsWarningPlaying() const = 0;
};

}  // namespace game
