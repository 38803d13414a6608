// The player car's sounds: the engine loop whose pitch follows the speed, and the car's
// one-shots (hit, nitro, horn) on a small pool of its own; the headlight flash plays the car's
// own call. Playback goes through the sound manager, so its switch and the pause apply.
#pragma once

#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/base/SoundTypes.h"

namespace engine {
class AudioSource;
}

namespace game {

class PlayerDynamics;

class PlayerSounds : public engine::Component {
  public:
    static constexpr float kMaxEnginePitch = 2.4f;
    static constexpr float kPitchPerSpeed = 0.015f;
    static constexpr float kCarChangeDelay = 1;

    float minEnginePitch = 0.5f;
    // The vehicle's own call, played for the headlight flash (set by the layout).
    engine::Ref<engine::AudioSource> animalSound;

    std::array<engine::Ref<engine::AudioSource>, 3> playerSources;
    engine::Ref<engine::AudioSource> engineSource;
    float engineSourceDelayTimer = -1;
    engine::Ref<PlayerDynamics> playerKinematics;

    void PlayPlayerSound(PlayerSoundsType type);
    void UpdatePlayerEngineVolume(float vol);
    void OnBackwashActive(bool active);
    // The first source that is not playing; null when all are.
    static engine::AudioSource* FreeAudioSource(
        const std::array<engine::Ref<engine::AudioSource>, 3>& sources);

    // ---- events ----
    static void registerEvents(engine::EventTable& t);
    void OnNitroActive(bool active);
    void OnStartGame();
    void OnChangePlayerCar();

    // ---- engine ----
    void awake() override;
    void start() override;
    void update() override;

  private:
    void resetEngine();
};

}  // namespace game
