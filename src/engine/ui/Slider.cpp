/*
 * Holds a value within two bounds and mirrors it in the anchors of an optional fill and handle.
 * Pointer moves are turned into a fraction of the track; listeners hear only of real changes.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SliderMath.h"

namespace engine {

float Slider::clamped(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!(v == v)) v = lo;  // NaN
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    const float span = maxValue - minValue;
    // Reversed bounds work as well: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
    return span == 0 ? 0 : std::clamp((value_ - minValue) / span, 0.0f, 1.0f);
}

void Slider::placeParts() {
    const float f = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin = {0, 0};
        fill->anchorMax = {f, 1};
    }
    if (RectTransform* handle = handleRect.get()) {
        // Both anchors meet at f across the track, so the handle's width comes from its own
        // sizeDelta.
        handle->anchorMin = {f, 0};
        handle->anchorMax = {f, 1};
    }
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clamped(v);
    placeParts();
}

void Slider::setValue(float v) {
    const float before = value_;
    setValueWithoutNotify(v);
    // Compared after clamping, so pushing past a bound already reached notifies nobody.
    if (value_ == before) return;
    auto& listeners = run_->listeners;
    const size_t n = listeners.size();
    for (size_t i = 0; i < n && i < listeners.size(); ++i) {
        if (listeners[i]) listeners[i](value_);
    }
}

void Slider::OnPointerAt(UiVec canvasPoint) {
    if (!interactable) return;
    const RectTransform* track = gameObject().getComponent<RectTransform>();
    if (track) setNormalizedValue(fractionAlong(track->canvasRect(), canvasPoint));
}

}  // namespace engine
