#include "engine/ui/Button.h"

namespace engine {

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // A listener may add or remove listeners: walk by index over what was there at the start.
    auto& listeners = run_->listeners;
    const size_t n = listeners.size();
    for (size_t i = 0; i < n && i < listeners.size(); ++i) {
        if (listeners[i]) listeners[i]();
    }
}

Color Button::tint() const {
    if (!interactable) return disabledColor;
    return run_->pressed ? pressedColor : normalColor;
}

void Button::OnPointerDown() {
    run_->pressed = true;
}

void Button::OnPointerUp() {
    run_->pressed = false;
}

void Button::onDisable() {
    run_->pressed = false;
}

}  // namespace engine
