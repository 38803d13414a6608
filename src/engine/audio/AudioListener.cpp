/*
 * Lists the listener with the engine's AudioWorld while it is enabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/app/Engine.h"

namespace engine {

void AudioListener::onEnable() {
    engine().audio().attach(*this);
}

void AudioListener::onDisable() {
    engine().audio().detach(*this);
}

}  // namespace engine
