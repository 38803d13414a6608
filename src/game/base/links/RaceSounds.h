// The race controller's sound requests, and the warning loop of the last seconds of nitro.
#pragma once

#include <string>

#include "game/base/PoolTypes.h"
#include "game/base/SoundTypes.h"
#include "math/Vector3G.h"

namespace game {

class RaceSounds {
  public:
    virtual ~RaceSounds() = default;
    virtual void ResetRaceMusic() = 0;
    virtual void PlayOffgameMusic() = 0;
    virtual void PlayEndingTimeSound() = 0;
    virtual void StopEndingTimeSound() = 0;
    virtual void PlayPickupSound(ObjectType type) = 0;
    virtual void PlaySFX(SFXType type) = 0;
    virtual void PlayGeneralGameSound(GeneralGameSounds sound) = 0;
    virtual void PlayCheckpointSound() = 0;
    // An effect sound placed at its point (a crash, an explosion).
    virtual void PlayFxSoundInPosition(const Tessel::Vector3G& pos, SFXType type) = 0;
    // Asks whether the device plays its own music again (after the application resumes).
    virtual void RecheckDeviceMusic() = 0;
    // The race music of the world about to be raced (a clip name; empty: none).
    virtual void SetInGameMusic(const std::string& clip) = 0;

    // The looping warning of the last seconds of nitro.
    virtual void SetWarningVolume(float volume) = 0;
    virtual void PlayWarning() = 0;
    virtual void StopWarning() = 0;
    virtual bool IsWarningPlaying() const = 0;
};

}  // namespace game
