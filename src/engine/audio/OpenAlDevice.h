// Plays the AudioWorld's sources on the default OpenAL Soft device in a window: each source's
// state is mirrored to a device voice every frame. Short clips are uploaded once; long ones
// (music) are streamed through a few small buffers refilled each frame. Headless never opens it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioSource;
class AudioWorld;

class OpenAlDevice {
  public:
    OpenAlDevice();
    ~OpenAlDevice();
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    // False, with the reason in `error`, when no device opens.
    bool open(std::string& error);
    // The name of the device it opened; empty before.
    const std::string& name() const;
    // Brings every voice in line with its source (gain after distance, pan, pitch, loop,
    // state, a new time position), refills the streamed ones and starts the new one-shots and
    // clips at a point.
    void sync(const std::vector<AudioSource*>& sources, AudioWorld& world);
    // The source's voice is given back (the source leaves the world).
    void release(AudioSource& s);

    // What the device does with a source's voice, for diagnostics and tests.
    struct VoiceState {
        bool exists = false;
        bool playing = false;
        bool paused = false;
        bool streamed = false;
        float seconds = 0;  // the clip position being heard
    };
    VoiceState voiceState(const AudioSource& s) const;
    // OpenAL errors seen after a frame's calls; the first is logged.
    uint32_t errors() const;

  private:
    void syncVoice(unsigned voice, AudioSource& s, AudioWorld& world);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
