// Takes the pointer to the interface: each frame it reads the mouse's left button and every
// touch, finds the topmost interactable widget under each press (canvases by sorting order,
// then the order widgets are drawn in: parents before children, siblings in order) and sends
// the press, the release and the click to every enabled pointer handler of its object, so press
// feedback beside a control hears them too. Fingers are followed one by one, so steering and
// nitro can be held at once. The arrows and the d-pad move a focus over the widgets of the
// topmost navigable canvas; Enter or the gamepad's A presses the focused one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/ResetOnCopy.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class Input;
class PointerHandler;

class UiEventSystem : public Component {
  public:
    // After scripted input has been fed, before anything reads what the interface did.
    static constexpr int kExecutionOrder = -500000;
    static constexpr int64_t kMouse = -1;
    static constexpr size_t kMaxPointers = 11;  // the mouse and ten fingers

    // The topmost interactable widget under a point in pixels, or null.
    PointerHandler* hitTest(UiVec pixel);
    // What the pointer with this id pressed and still holds, or null.
    PointerHandler* pressedBy(int64_t id) const;

    // The focused widget, or null; the focus goes to the first widget (top left) on the first
    // move. A widget that went away or stopped being interactable loses it.
    PointerHandler* selected();
    void select(PointerHandler* widget);
    // Moves the focus to the nearest widget in that direction (canvas axes: +y is down), if any.
    void navigate(UiVec direction);
    // Presses and clicks the focused widget.
    void submit();

    void awake() override;
    void update() override;

  private:
    struct Pointer {
        int64_t id = 0;
        bool down = false;
        Ref<Component> target;
        UiVec last{};
    };
    void press(int64_t id, UiVec at);
    void move(int64_t id, UiVec at);
    void tellPosition(PointerHandler& h, Component& c, UiVec pixel);
    void release(int64_t id, UiVec at, bool click);
    Pointer* slot(int64_t id);
    void visit(GameObject& o, const Canvas& canvas, UiVec point, Component*& best);
    // The interactable widgets of the topmost navigable canvas, with their centres.
    void gatherFocusable();
    void collect(GameObject& o);
    void readNavigation(const Input& in);

    struct Focusable {
        Component* widget;
        UiVec centre;
    };
    struct Runtime {
        std::vector<Canvas*> canvases;
        std::array<Pointer, kMaxPointers> pointers{};
        std::vector<Focusable> focusable;
        Ref<Component> selected;
    };
    ResetOnCopy<Runtime> run_;
};

}  // namespace engine
