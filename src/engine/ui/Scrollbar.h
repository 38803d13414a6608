// A scroll position from 0 to 1 chosen by dragging a handle of a given size along a track;
// with steps, the value lands on one of them.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class RectTransform;

class Scrollbar : public Component, public PointerHandler {
  public:
    bool interactable = true;
    // 0 or 1: any position; 2 and more: that many positions, ends included.
    int numberOfSteps = 0;
    Ref<RectTransform> handleRect;

    float value() const { return value_; }
    void setValue(float v);
    // The handle's share of the track (0 .. 1).
    float size() const { return size_; }
    void setSize(float s);

    void addListener(std::function<void(float)> listener) {
        run_->listeners.push_back(std::move(listener));
    }

    bool Interactable() const override { return interactable; }
    void OnPointerAt(UiVec canvasPoint) override;

  private:
    void placeHandle();

    float value_ = 0;
    float size_ = 0.2f;
    struct Runtime {
        std::vector<std::function<void(float)>> listeners;
    };
    ResetOnCopy<Runtime> run_;
};

}  // namespace engine
