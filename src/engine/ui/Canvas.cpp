/*
 * Converts between screen pixels and canvas units through one scale factor, worked out afresh on
 * each call from the screen size and reference resolution. The canvas and safe rectangles both
 * divide by it.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Canvas::setScreenSize(UiVec pixels) {
    // NaN fails these tests too, so the size stays positive and the logarithms in scaleFactor()
    // have a valid input.
    if (pixels.x >= 1 && pixels.y >= 1) screen_ = pixels;
}

void Canvas::setSafeInsets(float left, float top, float right, float bottom) {
    const float in[4] = {left, top, right, bottom};
    for (int i = 0; i < 4; ++i)
        insets_[i] = in[i] > 0 ? in[i] : 0;
}

float Canvas::scaleFactor() const {
    const float w = referenceResolution.x > 0 ? screen_.x / referenceResolution.x : 1;
    const float h = referenceResolution.y > 0 ? screen_.y / referenceResolution.y : 1;
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // A 2560x720 screen against 1280x720 gives w = 2 and h = 1; a match of 0.5 yields about 1.41.
    return std::exp2(std::log2(w) * (1 - m) + std::log2(h) * m);
}

UiVec Canvas::toCanvas(UiVec pixel) const {
    const float s = scaleFactor();
    return {pixel.x / s, pixel.y / s};
}

UiRect Canvas::canvasRect() const {
    const UiVec size = toCanvas(screen_);
    return {0, 0, size.x, size.y};
}

UiRect Canvas::safeRect() const {
    const float s = scaleFactor();
    const UiRect whole = canvasRect();
    // Insets wider than the screen leave an empty rectangle, never a negative one.
    const float left = insets_[0] / s, top = insets_[1] / s;
    const float width = std::max(0.0f, whole.width - left - insets_[2] / s);
    const float height = std::max(0.0f, whole.height - top - insets_[3] / s);
    return {left, top, width, height};
}

}  // namespace engine
