/*
 * Looks at the sounds switch once, as the object is enabled; with no sound manager the source
 * stays silent.
 */
#include "game/audio/PlaySound.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "game/audio/SoundsMan.h"

namespace game {

void PlaySound::onEnable() {
    SoundsMan* sm = SoundsMan::Existing();
    if (!sm || !sm->soundsOn) return;
    if (engine::AudioSource* s = gameObject().getComponent<engine::AudioSource>()) s->play();
}

}  // namespace game
