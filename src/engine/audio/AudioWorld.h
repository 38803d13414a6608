// The engine's audio service: the clips by name, the sources and the listener of the live
// scenes, and the backend that plays them (OpenAL Soft when a device opens, else silent).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioWorld {
  public:
    // A clip under its name; a second one of the same name replaces the first.
    void defineClip(ClipRef clip);
    // Null for an unknown name.
    ClipRef clip(std::string_view name) const;
    size_t clipCount() const { return clips_.size(); }

  private:
    std::unordered_map<std::string, ClipRef> clips_;
};

}  // namespace engine
