// A widget that does something when clicked: its listeners run on a click while it is
// interactable. It tints its image while pressed or switched off.
#pragma once

#include <functional>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/ResetOnCopy.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Button : public Component, public PointerHandler {
  public:
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Listeners are set up with the page, not while playing: adding one may allocate.
    // A copy of a button starts without them: they belong to the page that set them up.
    void addListener(std::function<void()> listener) {
        run_->listeners.push_back(std::move(listener));
    }
    void removeAllListeners() { run_->listeners.clear(); }
    size_t listenerCount() const { return run_->listeners.size(); }
    // What a click does: every listener, in the order added; nothing while not interactable.
    void Click();

    bool pressed() const { return run_->pressed; }
    // The tint of its state: disabled, pressed or normal.
    Color tint() const;

    bool Interactable() const override { return interactable; }
    void OnPointerDown() override;
    void OnPointerUp() override;
    void OnPointerClick() override { Click(); }
    void onDisable() override;

  private:
    struct Runtime {
        std::vector<std::function<void()>> listeners;
        bool pressed = false;
    };
    ResetOnCopy<Runtime> run_;
};

}  // namespace engine
