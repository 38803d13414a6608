#include "engine/audio/AudioWorld.h"

namespace engine {

void AudioWorld::defineClip(ClipRef clip) {
    if (!clip) return;
    const std::string name = clip->name;
    clips_[name] = std::move(clip);
}

ClipRef AudioWorld::clip(std::string_view name) const {
    auto it = clips_.find(std::string(name));
    return it != clips_.end() ? it->second : nullptr;
}

}  // namespace engine
