// Where a widget sits: a rectangle placed against its parent's rectangle (or the canvas) by
// anchors, a pivot, a size and an offset, in canvas units; its scale grows it about the pivot.
// Anchors that differ stretch the widget with its parent; equal anchors pin it to one point.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
  public:
    // Fractions of the parent's rectangle, (0, 0) its top left and (1, 1) its bottom right.
    UiVec anchorMin{0.5f, 0.5f};
    UiVec anchorMax{0.5f, 0.5f};
    // The point of the widget that sits at its anchored position, a fraction of its own size.
    UiVec pivot{0.5f, 0.5f};
    // From the anchors' reference point to the pivot, in canvas units.
    UiVec anchoredPosition{0, 0};
    // The size beyond the anchors' span: the whole size when the anchors meet.
    UiVec sizeDelta{100, 100};
    UiVec scale{1, 1};
    // Fades the widget and everything below it (0 invisible, 1 as drawn).
    float alpha = 1;

    // Pins the widget to one point of its parent (anchors equal) with the given size.
    void place(UiVec anchor, UiVec at, UiVec size, UiVec pivotAt = {0.5f, 0.5f});
    // Stretches it over its parent, inset by the given margins (left, top, right, bottom).
    void stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

    // The rectangle within a parent rectangle, scale included.
    UiRect rectIn(const UiRect& parent) const;
    // The rectangle in canvas units: through the parents' RectTransforms up to the canvas,
    // whose safe area is the outermost rectangle. Without a canvas above, the parent chain
    // alone (the outermost parent taken as a 0-sized rectangle at the origin).
    UiRect canvasRect() const;
    // The canvas this widget is drawn on: the nearest above it (or on its own object).
    Canvas* canvas() const;
};

}  // namespace engine
