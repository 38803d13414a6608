/*
 * Turns mouse, touch, keyboard and gamepad input into calls on pointer handlers. For pointers,
 * update leads to press, move and release; press takes a slot in run_->pointers and stores the
 * widget hitTest found, and the later steps go to that stored widget wherever the pointer is by
 * then. For the focus, readNavigation leads to navigate and submit, which work on run_->selected.
 * Widgets are held through Ref between frames and checked for null on use, while the canvas and
 * focusable lists are refilled for each search.
 */
#include "engine/ui/UiEventSystem.h"

#include <algorithm>
#include <cmath>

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

// Every enabled handler on the object of the widget that took the pointer hears it, so that a
// press-feedback component beside a control follows the control. By index: a handler may add
// components as it runs.
template <class F>
void forEachHandler(Component& chosen, F&& tell) {
    const GameObject& o = chosen.gameObject();
    for (size_t i = 0; i < o.componentCount(); ++i) {
        Component* c = o.component(i);
        PointerHandler* h = handlerOf(c);
        // Only active and enabled are asked here, not Interactable, and they are asked just before
        // each call, so a handler switched off by an earlier one is passed over.
        if (h && c->isActiveAndEnabled()) tell(*h);
    }
}
}  // namespace

void UiEventSystem::awake() {
    // Both lists are cleared and refilled on use, so room reserved once spares them growing during
    // play.
    run_->canvases.reserve(16);
    run_->focusable.reserve(64);
}

void UiEventSystem::visit(GameObject& o, const Canvas& canvas, UiVec point, Component*& best) {
    if (!o.activeInHierarchy()) return;
    if (const RectTransform* rt = o.getComponent<RectTransform>()) {
        for (size_t i = 0; i < o.componentCount(); ++i) {
            Component* c = o.component(i);
            PointerHandler* h = handlerOf(c);
            if (!h || !c->enabled() || !h->Interactable()) continue;
            // Children are visited after their parent and later siblings after earlier ones, so
            // the last hit to overwrite best is the topmost. A child counts even where it reaches
            // outside its parent's rectangle.
            if (rt->canvasRect().contains(point)) best = c;  // drawn later: on top
            // The first willing handler stands for the whole object; the others share its
            // rectangle.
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
    // Lowest sorting order first, so that a later hit is a higher one.
    sortBySortingOrder(canvases, [](const Canvas* c) { return c; });
    Component* best = nullptr;
    for (Canvas* canvas : canvases) {
        if (!canvas->isActiveAndEnabled()) continue;
        // The pixel is converted for each canvas by itself, as each has its own scale.
        visit(canvas->gameObject(), *canvas, canvas->toCanvas(pixel), best);
    }
    return handlerOf(best);
}

UiEventSystem::Pointer* UiEventSystem::slot(int64_t id) {
    for (Pointer& p : run_->pointers) {
        // A released slot keeps its old id, so the id means something only while down is set.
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
    // A second press with an id that is still down is ignored, and so is a press when all slots
    // are taken.
    if (slot(id)) return;
    auto free = std::find_if(run_->pointers.begin(), run_->pointers.end(),
                             [](const Pointer& p) { return !p.down; });
    if (free == run_->pointers.end()) return;
    PointerHandler* h = hitTest(at);
    free->id = id;
    // The slot is taken even when nothing was hit. A finger that lands beside a button and slides
    // onto it therefore does not press it.
    free->down = true;
    free->target = dynamic_cast<Component*>(h);
    free->last = at;
    Component* c = free->target.get();
    if (!h || !c) return;
    forEachHandler(*c, [](PointerHandler& each) { each.OnPointerDown(); });
    // Only the widget that took the pointer follows it (a slider's handle).
    tellPosition(*h, *c, at);
}

void UiEventSystem::tellPosition(PointerHandler& h, Component& c, UiVec pixel) {
    const RectTransform* rt = c.gameObject().getComponent<RectTransform>();
    const Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (canvas) h.OnPointerAt(canvas->toCanvas(pixel));
}

void UiEventSystem::move(int64_t id, UiVec at) {
    Pointer* p = slot(id);
    // A held mouse comes here every frame, the frame of its press included; only a changed
    // position is passed on. No hit test is made, so a slider keeps following a pointer that has
    // left its track.
    if (!p || p->last == at) return;
    p->last = at;
    Component* c = p->target.get();
    if (PointerHandler* h = handlerOf(c)) tellPosition(*h, *c, at);
}

void UiEventSystem::release(int64_t id, UiVec at, bool click) {
    Pointer* p = slot(id);
    if (!p) return;
    // The slot is freed before any handler runs, so pressedBy no longer reports this pointer
    // during OnPointerUp and OnPointerClick.
    p->down = false;
    Component* c = p->target.get();
    PointerHandler* h = handlerOf(c);
    p->target.reset();
    if (!h) return;
    forEachHandler(*c, [](PointerHandler& each) { each.OnPointerUp(); });
    // A click is a release over the widget that was pressed, still willing to take it.
    if (click && hitTest(at) == h)
        forEachHandler(*c, [](PointerHandler& each) { each.OnPointerClick(); });
}

void UiEventSystem::collect(GameObject& o) {
    if (!o.activeInHierarchy()) return;
    if (const RectTransform* rt = o.getComponent<RectTransform>()) {
        for (size_t i = 0; i < o.componentCount(); ++i) {
            Component* c = o.component(i);
            PointerHandler* h = handlerOf(c);
            if (!h || !c->enabled() || !h->Interactable()) continue;
            const UiRect r = rt->canvasRect();
            // The centre is in canvas units. Distances between entries make sense because
            // gatherFocusable takes them all from one canvas.
            run_->focusable.push_back({c, r.at({0.5f, 0.5f})});
            break;
        }
    }
    for (GameObject* child : o.children()) {
        if (!child->getComponent<Canvas>()) collect(*child);
    }
}

void UiEventSystem::gatherFocusable() {
    std::vector<Canvas*>& canvases = run_->canvases;
    canvases.clear();
    engine().findObjectsOfType(canvases);
    run_->focusable.clear();
    // The topmost canvas that offers something to focus: a popup over a page takes the focus.
    sortBySortingOrder(
        canvases, [](const Canvas* c) { return c; }, true);
    for (Canvas* canvas : canvases) {
        if (!canvas->isActiveAndEnabled() || !canvas->navigable) continue;
        collect(canvas->gameObject());
        // Stopping at the first canvas with a widget keeps the focus from wandering to the page
        // underneath; an empty canvas lets the search go on.
        if (!run_->focusable.empty()) return;
    }
}

PointerHandler* UiEventSystem::selected() {
    Component* c = run_->selected.get();
    PointerHandler* h = handlerOf(c);
    // Checked on each read, so a widget that was hidden or turned off loses the focus for good and
    // does not regain it when it returns.
    if (h && (!c->isActiveAndEnabled() || !h->Interactable())) {
        run_->selected.reset();
        return nullptr;
    }
    return h;
}

void UiEventSystem::select(PointerHandler* widget) {
    run_->selected = dynamic_cast<Component*>(widget);
}

void UiEventSystem::navigate(UiVec direction) {
    gatherFocusable();
    const auto& all = run_->focusable;
    if (all.empty()) return;
    Component* current = dynamic_cast<Component*>(selected());
    const Focusable* from = nullptr;
    for (const Focusable& f : all) {
        if (f.widget == current) from = &f;
    }
    // The first move only places the focus, whatever its direction. With +y down, the smallest y
    // wins and the smallest x breaks a tie.
    if (!from) {
        // Nothing focused yet, or it is on another canvas: the top left widget.
        const Focusable* first = &all.front();
        for (const Focusable& f : all) {
            if (f.centre.y < first->centre.y ||
                (f.centre.y == first->centre.y && f.centre.x < first->centre.x))
                first = &f;
        }
        run_->selected = first->widget;
        return;
    }
    // Straight ahead counts, sideways twice as much.
    const Focusable* best = nullptr;
    float bestScore = 0;
    for (const Focusable& f : all) {
        if (&f == from) continue;
        const UiVec d = f.centre - from->centre;
        const float along = d.x * direction.x + d.y * direction.y;
        // Widgets behind or exactly level are no candidates, so the focus stays put at an edge and
        // does not wrap round.
        if (along <= 0) continue;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // Moving right, a widget at offset (100, 0) scores 100, while one at (40, 50) scores 40 +
        // 2 * 50 = 140. The one straight ahead wins although it is farther away.
        const float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = &f;
            bestScore = score;
        }
    }
    if (best) run_->selected = best->widget;
}

void UiEventSystem::submit() {
    PointerHandler* h = selected();
    Component* c = dynamic_cast<Component*>(h);
    if (!c) return;
    // The widget is looked up once, so all three calls go to the same object even if a handler
    // moves the focus. No position is sent, so a focused slider keeps its value.
    forEachHandler(*c, [](PointerHandler& each) { each.OnPointerDown(); });
    forEachHandler(*c, [](PointerHandler& each) { each.OnPointerUp(); });
    forEachHandler(*c, [](PointerHandler& each) { each.OnPointerClick(); });
}

void UiEventSystem::readNavigation(const Input& in) {
    using GB = GamepadButton;
    if (in.GetKeyDown(Key::Left) || in.GetGamepadButtonDown(GB::DPadLeft)) navigate({-1, 0});
    if (in.GetKeyDown(Key::Right) || in.GetGamepadButtonDown(GB::DPadRight)) navigate({1, 0});
    if (in.GetKeyDown(Key::Up) || in.GetGamepadButtonDown(GB::DPadUp)) navigate({0, -1});
    if (in.GetKeyDown(Key::Down) || in.GetGamepadButtonDown(GB::DPadDown)) navigate({0, 1});
    // Read after the directions, so Enter in the same frame as an arrow acts on the newly focused
    // widget.
    if (in.GetKeyDown(Key::Enter) || in.GetGamepadButtonDown(GB::A)) submit();
}

void UiEventSystem::update() {
    const Input& in = engine().input();
    readNavigation(in);
    const ScreenPoint m = in.mousePosition();
    // Press, move, release: in this order a button that goes down and up within one frame still
    // makes a full click.
    if (in.GetMouseButtonDown(0)) press(kMouse, {m.x, m.y});
    if (in.GetMouseButton(0)) move(kMouse, {m.x, m.y});
    if (in.GetMouseButtonUp(0)) release(kMouse, {m.x, m.y}, true);
    for (const Touch& t : in.touches()) {
        const UiVec at{t.position.x, t.position.y};
        if (t.phase == TouchPhase::Began) press(t.id, at);
        if (t.phase == TouchPhase::Moved) move(t.id, at);
        if (t.phase == TouchPhase::Ended) release(t.id, at, true);
        // A cancelled touch still sends OnPointerUp, so the widget does not stay pressed, but no
        // click.
        if (t.phase == TouchPhase::Canceled) release(t.id, at, false);
    }
}

}  // namespace engine
