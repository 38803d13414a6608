// A value chosen by dragging along a track, left to right from minValue to maxValue: its fill
// and handle follow the value, and its listeners hear every change.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class RectTransform;

class Slider : public Component, public PointerHandler {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    // Stretched from the left up to the value; the handle is pinned at it.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float value() const { return value_; }
    // Kept within the range (rounded when wholeNumbers); the listeners hear it only when it
    // changed.
    void setValue(float v);
    // Set without telling the listeners (a page showing a stored setting).
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float f) { setValue(minValue + (maxValue - minValue) * f); }

    void addListener(std::function<void(float)> listener) {
        run_->listeners.push_back(std::move(listener));
    }

    bool Interactable() const override { return interactable; }
    void OnPointerAt(UiVec canvasPoint) override;

  private:
    float clamped(float v) const;
    void placeParts();

    float value_ = 0;
    struct Runtime {
        std::vector<std::function<void(float)>> listeners;
    };
    ResetOnCopy<Runtime> run_;
};

}  // namespace engine
