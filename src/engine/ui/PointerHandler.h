// What a widget that answers the pointer implements: the event system sends it a press, the
// release and, when the release is over it too, a click. Only a widget that is interactable
// takes the pointer; the topmost such widget under it does.
#pragma once

#include "engine/ui/UiRect.h"

namespace engine {

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual bool Interactable() const { return true; }
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
    virtual void OnPointerClick() {}
    // Where the pointer is, in canvas units, when it presses and each time it moves while
    // pressed: sliders and scrollbars follow it.
    virtual void OnPointerAt(UiVec /*canvasPoint*/) {}
};

}  // namespace engine
