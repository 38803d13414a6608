// Plays a clip from its object: the state the game reads (playing, paused, time position)
// advances with the engine's unscaled frame time, so a paused game leaves sounds running.
// Headless the state is the same as in a window; a device, when open, only mirrors it.
#pragma once

#include <array>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/ResetOnCopy.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic, Linear };

class AudioSource : public Component {
  public:
    // A one-shot plays over whatever the source plays; this many may overlap, the oldest
    // gives way to a new one beyond that.
    static constexpr size_t kMaxOneShots = 8;
    struct OneShot {
        ClipRef clip;
        float volume = 0;
        double time = 0;           // seconds into the clip
        uint32_t deviceVoice = 0;  // the device voice it was started on; 0: not yet
    };

    // A copy is listed when it is enabled, never through the original's place.

    ClipRef clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float minDistance = 1;
    float maxDistance = 500;
    // 0: heard the same everywhere; 1: attenuated by the distance to the listener.
    float spatialBlend = 0;

    // From the time position set before (0 after a stop or an end); a null clip plays nothing.
    void play();
    void pause();
    void unPause();
    // Rewinds to the start.
    void stop();
    void playOneShot(ClipRef shot, float volumeScale = 1);
    // False when paused, stopped, finished or without a clip.
    bool isPlaying() const { return run_->playing && !run_->paused && clip != nullptr; }
    bool isPaused() const { return run_->paused; }
    // Seconds into the clip.
    float time() const { return static_cast<float>(run_->time); }
    void setTime(float seconds);
    const std::array<OneShot, kMaxOneShots>& oneShots() const { return run_->shots; }
    size_t playingOneShots() const;

    // Moves the state on by a frame's unscaled seconds; called by the AudioWorld.
    void advance(float unscaledSeconds);
    // The gain distance alone gives at `distance` from the listener.
    float attenuation(float distance) const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class AudioWorld;
    friend class OpenAlDevice;
    static constexpr uint32_t kUnlisted = UINT32_MAX;
    // What one playing instance holds; a copy starts silent.
    struct Runtime {
        uint32_t listSlot = kUnlisted;
        uint32_t deviceVoice = 0;               // 0: none on the device
        const AudioClip* deviceClip = nullptr;  // the clip the voice was given
        bool playing = false;
        bool paused = false;
        bool deviceSeek = false;  // the time was set: a playing voice jumps there
        double time = 0;
        std::array<OneShot, kMaxOneShots> shots{};
    };
    ResetOnCopy<Runtime> run_;
};

}  // namespace engine
