// Press feedback of a driving control: its image fades while the control is held.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace game {

class Ispress : public engine::Component, public engine::PointerHandler {
  public:
    // Feedback only: the control it sits on takes the pointer, and Ispress hears it too.
    bool Interactable() const override { return false; }

    static constexpr float kPressedAlpha = 0.196f;

    bool pressing = false;
    float RRange = 1, GRange = 1, BRange = 1, ARange = 1;
    engine::Ref<engine::GameObject> Mybutton;  // empty: its own object

    void start() override;
    void OnPointerDown() override;
    void OnPointerUp() override;
};

}  // namespace game
