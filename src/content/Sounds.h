// The game's sounds, synthesised in the process and kept in the audio world by name.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
class AudioWorld;
class GameObject;
}  // namespace engine

namespace content {

// The engine loop's fundamental (hertz) at pitch 1: the car's sound manager bends it.
inline constexpr float kEngineLoopHz = 55.0f;
// The looping clips (their end runs into their start).
inline constexpr std::array<const char*, 9> kLoopingSounds = {
    "engineLoop", "music_menu",        "music_coast", "music_desert", "music_mountain",
    "music_city", "endingTimeWarning", "policeSiren", "warningBeep"};

// "flash_call_1" ... "flash_call_9": player car `index`'s call.
inline constexpr int kFlashCallCount = 9;
std::string flashCallName(int index);
// "crash_1" ... "crash_4".
inline constexpr int kCrashSoundCount = 4;
std::string crashSoundName(int index);

// Every clip, freshly generated; the music loops (most of the work) are made when first read.
std::vector<engine::ClipRef> synthesiseSounds();
// Defines every clip. The clips are immutable, so they are generated once per process and
// shared by every engine made after (tests make many).
void registerSounds(engine::AudioWorld& audio);

// The sound manager under `parent` (the level root), its clips taken from `audio`.
void buildSoundManager(engine::GameObject& parent);
// The player car's sounds on a car template: the engine and one-shots, and car `index`'s call.
void addCarSounds(engine::GameObject& car, int index);
// A looping siren that starts whenever `on` is shown.
void addSiren(engine::GameObject& on);

}  // namespace content
