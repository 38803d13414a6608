#include "engine/ui/UiEventSystem.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
PointerHandler* handlerOf(Component* c) {
    return c ? dynamic_cast<PointerHandler*>(c) : nullptr;
}
}  // namespace

void UiEventSystem::awake() {
    run_->canvases.reserve(16);
}

void UiEventSystem::visit(GameObject& o, const Canvas& canvas, UiVec point, Component*& best) {
    if (!o.activeInHierarchy()) return;
    if (const RectTransform* rt = o.getComponent<RectTransform>()) {
        for (size_t i = 0; i < o.componentCount(); ++i) {
            Component* c = o.component(i);
            PointerHandler* h = handlerOf(c);
            if (!h || !c->enabled() || !h->Interactable()) continue;
            if (rt->canvasRect().contains(point)) best = c;  // drawn later: on top
            break;
        }
    }
    for (GameObject* child : o.children()) {
        // A canvas below draws on its own; its widgets are found with it.
        if (!child->getComponent<Canvas>()) visit(*child, canvas, point, best);
    }
}

PointerHandler* UiEventSystem::hitTest(UiVec pixel) {
    std::vector<Canvas*>& canvases = run_->canvases;
    canvases.clear();
    engine().findObjectsOfType(canvases);
    // Lowest sorting order first, so that a later hit is a higher one; stable for ties.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    Component* best = nullptr;
    for (Canvas* canvas : canvases) {
        if (!canvas->isActiveAndEnabled()) continue;
        visit(canvas->gameObject(), *canvas, canvas->toCanvas(pixel), best);
    }
    return handlerOf(best);
}

UiEventSystem::Pointer* UiEventSystem::slot(int64_t id) {
    for (Pointer& p : run_->pointers) {
        if (p.down && p.id == id) return &p;
    }
    return nullptr;
}

PointerHandler* UiEventSystem::pressedBy(int64_t id) const {
    for (const Pointer& p : run_->pointers) {
        if (p.down && p.id == id) return handlerOf(p.target.get());
    }
    return nullptr;
}

void UiEventSystem::press(int64_t id, UiVec at) {
    if (slot(id)) return;
    auto free = std::find_if(run_->pointers.begin(), run_->pointers.end(),
                             [](const Pointer& p) { return !p.down; });
    if (free == run_->pointers.end()) return;
    PointerHandler* h = hitTest(at);
    free->id = id;
    free->down = true;
    free->target = dynamic_cast<Component*>(h);
    if (h) h->OnPointerDown();
}

void UiEventSystem::release(int64_t id, UiVec at, bool click) {
    Pointer* p = slot(id);
    if (!p) return;
    p->down = false;
    PointerHandler* h = handlerOf(p->target.get());
    p->target.reset();
    if (!h) return;
    h->OnPointerUp();
    // A click is a release over the widget that was pressed, still willing to take it.
    if (click && hitTest(at) == h) h->OnPointerClick();
}

void UiEventSystem::update() {
    const Input& in = engine().input();
    const ScreenPoint m = in.mousePosition();
    if (in.GetMouseButtonDown(0)) press(kMouse, {m.x, m.y});
    if (in.GetMouseButtonUp(0)) release(kMouse, {m.x, m.y}, true);
    for (const Touch& t : in.touches()) {
        const UiVec at{t.position.x, t.position.y};
        if (t.phase == TouchPhase::Began) press(t.id, at);
        if (t.phase == TouchPhase::Ended) release(t.id, at, true);
        if (t.phase == TouchPhase::Canceled) release(t.id, at, false);
    }
}

}  // namespace engine
