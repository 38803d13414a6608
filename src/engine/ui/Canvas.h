// The root of an interface: lays its widgets out in a reference resolution, scaled to the
// window by one factor (matching its width or its height, or between), and keeps them inside
// the screen's safe area (the part a notch or rounded corners leave free).
#pragma once

#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas : public Component {
  public:
    // The screen the layout was drawn for.
    UiVec referenceResolution{1280, 720};
    // 0: the canvas keeps the reference width; 1: the reference height; between, a blend (in
    // log space, so that 0.5 gives the geometric mean of the two factors).
    float matchWidthOrHeight = 0.5f;
    // Higher canvases draw over lower ones.
    int sortingOrder = 0;
    // Keyboard and gamepad focus moves over its widgets (a race's HUD, steered by the same
    // arrows, says no).
    bool navigable = true;

    // The window's size in pixels; ignored below 1.
    void setScreenSize(UiVec pixels);
    UiVec screenSize() const { return screen_; }
    // Margins the screen keeps free, in pixels (left, top, right, bottom); never negative.
    void setSafeInsets(float left, float top, float right, float bottom);

    // Pixels per canvas unit.
    float scaleFactor() const;
    // The whole canvas in canvas units: the screen divided by the scale factor.
    UiRect canvasRect() const;
    // The part of it inside the safe area, in canvas units.
    UiRect safeRect() const;
    // Canvas units to pixels and back.
    UiVec toScreen(UiVec canvasPoint) const { return canvasPoint * scaleFactor(); }
    UiVec toCanvas(UiVec pixel) const;

  private:
    UiVec screen_{1280, 720};
    float insets_[4] = {0, 0, 0, 0};
};

// Orders canvases by sorting order, lowest first (highest first when descending), keeping the
// order of ties; insertion sort, which allocates nothing, for the handful a scene has. get(x)
// gives the Canvas of an element, or null (treated as order 0).
template <class T, class Get>
void sortBySortingOrder(std::vector<T>& list, Get get, bool descending = false) {
    auto order = [&](const T& x) {
        const Canvas* c = get(x);
        const int o = c ? c->sortingOrder : 0;
        return descending ? -o : o;
    };
    for (size_t i = 1; i < list.size(); ++i) {
        for (size_t j = i; j > 0 && order(list[j]) < order(list[j - 1]); --j)
            std::swap(list[j], list[j - 1]);
    }
}

}  // namespace engine
