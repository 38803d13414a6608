/*
 * Remembers an image's colour at start, then fades it while the pointer is down by writing the
 * stored colour with kPressedAlpha, and writes the stored alpha back on release. Both handlers
 * overwrite the whole colour, so a tint set elsewhere after start is lost at the next press.
 */
#include "game/ui/Ispress.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace game {

namespace {

engine::Image* controlImage(const engine::Ref<engine::GameObject>& button,
                            engine::GameObject& own) {
    // Unset: the control it sits on; set but gone: nothing to tint.
    engine::GameObject* target = button.isUnset() ? &own : button.get();
    return target ? target->getComponent<engine::Image>() : nullptr;
}

}  // namespace

void Ispress::start() {
    const engine::Image* image = controlImage(Mybutton, gameObject());
    // With no image the four fields keep their defaults of 1.
    if (!image) return;
    RRange = image->color.r;
    GRange = image->color.g;
    BRange = image->color.b;
    ARange = image->color.a;
}

void Ispress::OnPointerDown() {
    pressing = true;
    if (engine::Image* image = controlImage(Mybutton, gameObject()))
        image->color = {RRange, GRange, BRange, kPressedAlpha};
}

void Ispress::OnPointerUp() {
    pressing = false;
    if (engine::Image* image = controlImage(Mybutton, gameObject()))
        image->color = {RRange, GRange, BRange, ARange};
}

}  // namespace game
