/*
 * Stores a toggle's state and paints it on an image by picking the matching sprite and colour.
 */
#include "game/ui/Tgl.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace game {

void Tgl::SetOn(bool on) {
    on_ = on;
    engine::Image* img = image ? image.get() : gameObject().getComponent<engine::Image>();
    // The state is stored by now, so IsOn is right even without an image.
    if (!img) return;
    img->sprite = on ? onSprite : offSprite;
    img->color = on ? onColor : offColor;
}

}  // namespace game
