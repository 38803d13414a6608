// Pointer notifications for widgets that are not buttons: listeners for the press, the
// release and the click (held controls such as the HUD's steering keys).
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ResetOnCopy.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class PointerEvents : public Component, public PointerHandler {
  public:
    bool interactable = true;

    // Listeners are set up with the page (adding one may allocate); a copy starts without them.
    void onDown(std::function<void()> f) { run_->down.push_back(std::move(f)); }
    void onUp(std::function<void()> f) { run_->up.push_back(std::move(f)); }
    void onClick(std::function<void()> f) { run_->click.push_back(std::move(f)); }
    bool held() const { return run_->held; }

    bool Interactable() const override { return interactable; }
    void OnPointerDown() override {
        run_->held = true;
        for (auto& f : run_->down)
            f();
    }
    void OnPointerUp() override {
        run_->held = false;
        for (auto& f : run_->up)
            f();
    }
    void OnPointerClick() override {
        for (auto& f : run_->click)
            f();
    }
    // A control switched off while held lets go, so a steering key is never stuck down.
    void onDisable() override {
        if (run_->held) OnPointerUp();
    }

  private:
    struct Runtime {
        std::vector<std::function<void()>> down, up, click;
        bool held = false;
    };
    ResetOnCopy<Runtime> run_;
};

}  // namespace engine
