#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::place(UiVec anchor, UiVec at, UiVec size, UiVec pivotAt) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = at;
    sizeDelta = size;
    pivot = pivotAt;
}

void RectTransform::stretch(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(top + bottom)};
    anchoredPosition = {(left - right) * 0.5f, (top - bottom) * 0.5f};
}

UiRect RectTransform::rectIn(const UiRect& parent) const {
    const UiVec lo = parent.at(anchorMin), hi = parent.at(anchorMax);
    const UiVec size = (hi - lo) + sizeDelta;
    // The reference point is where the pivot would fall on the anchors' span.
    const UiVec reference{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    const UiVec pivotAt = reference + anchoredPosition;
    const UiVec scaled{size.x * scale.x, size.y * scale.y};
    return {pivotAt.x - scaled.x * pivot.x, pivotAt.y - scaled.y * pivot.y, scaled.x, scaled.y};
}

Canvas* RectTransform::canvas() const {
    for (GameObject* o = &gameObject(); o; o = o->parent()) {
        if (Canvas* c = o->getComponent<Canvas>()) return c;
    }
    return nullptr;
}

UiRect RectTransform::canvasRect() const {
    // The chain from the canvas (or the top) down to this widget, walked back outwards in; an
    // interface is never nearly 64 levels deep.
    const GameObject* chain[64];
    int n = 0;
    UiRect outer{};
    for (const GameObject* o = &gameObject(); o && n < 64; o = o->parent()) {
        if (const Canvas* c = o->getComponent<Canvas>()) {
            outer = c->safeRect();
            if (o == &gameObject()) return outer;
            break;
        }
        chain[n++] = o;
    }
    UiRect r = outer;
    for (int i = n - 1; i >= 0; --i) {
        if (const RectTransform* t = chain[i]->getComponent<RectTransform>()) r = t->rectIn(r);
    }
    return r;
}

}  // namespace engine
