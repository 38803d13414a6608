/*
 * Keeps a value and a handle size within 0 to 1 and shows both through the handle's anchors.
 * Dragging converts the pointer to a value and goes through setValue(), which snaps, moves the
 * handle and then tells the listeners.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SliderMath.h"

namespace engine {

namespace {
float unit(float v) {
    return v >= 1 ? 1 : (v > 0 ? v : 0);  // NaN lands on 0
}
}  // namespace

void Scrollbar::placeHandle() {
    RectTransform* handle = handleRect.get();
    if (!handle) return;
    // The handle travels over what its own size leaves of the track.
    const float start = value_ * (1 - size_);
    // Size 0.2 at value 0.5 starts at 0.4 and ends at 0.6.
    handle->anchorMin = {start, 0};
    handle->anchorMax = {start + size_, 1};
}

void Scrollbar::setValue(float v) {
    v = unit(v);
    if (numberOfSteps > 1) {
        const float steps = static_cast<float>(numberOfSteps - 1);
        // Five positions make four intervals: 0.3 becomes 1.2, rounds to 1 and lands on 0.25.
        v = std::round(v * steps) / steps;
    }
    const float before = value_;
    value_ = v;
    placeHandle();
    if (value_ == before) return;
    auto& listeners = run_->listeners;
    const size_t n = listeners.size();
    for (size_t i = 0; i < n && i < listeners.size(); ++i) {
        if (listeners[i]) listeners[i](value_);
    }
}

void Scrollbar::setSize(float s) {
    size_ = unit(s);
    placeHandle();
}

void Scrollbar::OnPointerAt(UiVec canvasPoint) {
    if (!interactable) return;
    const RectTransform* track = gameObject().getComponent<RectTransform>();
    if (!track) return;
    // The pointer holds the handle by its middle.
    const UiRect r = track->canvasRect();
    const float travel = r.width * (1 - size_);
    // A handle filling the track has nowhere to go, and dividing by its travel would fail.
    if (!(travel > 0)) return;
    const float f = (canvasPoint.x - r.x - r.width * size_ * 0.5f) / travel;
    setValue(f);
}

}  // namespace engine
