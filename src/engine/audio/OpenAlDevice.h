// Plays the AudioWorld's sources on the default OpenAL Soft device in a window: each source's
// state is mirrored to a device voice every frame, clips uploaded once. Headless never opens it.
#pragma once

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
    // Brings every voice in line with its source (gain after distance, pitch, loop, state)
    // and starts the new one-shots and clips at a point.
    void sync(const std::vector<AudioSource*>& sources, AudioWorld& world);
    // The source's voice is given back (the source leaves the world).
    void release(AudioSource& s);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
