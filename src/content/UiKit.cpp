/*
 * Creates the user interface's building blocks as child objects of a given parent. Each begins as
 * an object with a RectTransform, which is stretched or placed, and then receives its image, text
 * or input component. The larger ones are made from the smaller: a button, a hold control and a
 * bar all start from a panel, and icons are panels with a sprite. Functions return the component a
 * caller is likely to change later, not the object itself, except for group.
 */
#include "content/UiKit.h"

#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/Ispress.h"

namespace content::ui {

namespace {

// The RectTransform is added here because apply and the stretch calls use it without checking for
// null.
engine::GameObject& widget(engine::GameObject& parent, std::string name) {
    engine::GameObject& o = parent.engine().createObject(std::move(name), &parent);
    o.addComponent<engine::RectTransform>();
    return o;
}

void apply(engine::GameObject& o, const Place& p) {
    // A negative pivot x means "same as the anchor"; y is not looked at. With anchor (1, 0) the
    // pivot then becomes (1, 0), so the widget's own corner sits at that corner of the parent.
    const engine::UiVec pivot = p.pivot.x < 0 ? p.anchor : p.pivot;
    o.getComponent<engine::RectTransform>()->place(p.anchor, p.at, p.size, pivot);
}

}  // namespace

engine::GameObject& group(engine::GameObject& parent, std::string name) {
    engine::GameObject& o = widget(parent, std::move(name));
    o.getComponent<engine::RectTransform>()->stretch();
    return o;
}

engine::GameObject& group(engine::GameObject& parent, std::string name, const Place& place) {
    engine::GameObject& o = widget(parent, std::move(name));
    apply(o, place);
    return o;
}

engine::Image& panel(engine::GameObject& parent, std::string name, const Place& place,
                     engine::Color color, float radius) {
    engine::GameObject& o = group(parent, std::move(name), place);
    auto& image = o.addComponent<engine::Image>();
    image.color = color;
    image.cornerRadius = radius;
    return image;
}

engine::Image& backdrop(engine::GameObject& parent, engine::Color color) {
    engine::GameObject& o = group(parent, "Backdrop");
    auto& image = o.addComponent<engine::Image>();
    image.color = color;
    return image;
}

engine::Text& label(engine::GameObject& parent, std::string name, const Place& place,
                    std::string text, float size, engine::Color color, engine::Text::Align align) {
    engine::GameObject& o = group(parent, std::move(name), place);
    auto& t = o.addComponent<engine::Text>();
    // Set before the reserve below, since moving a string in may replace the buffer and lose room
    // made earlier. Texts longer than the reserved length can still allocate.
    t.text = std::move(text);
    t.fontSize = size;
    t.color = color;
    t.align = align;
    // Labels that change while playing keep room, so a refresh does not allocate.
    t.text.reserve(32);
    return t;
}

engine::Image& icon(engine::GameObject& parent, std::string name, const Place& place,
                    std::string sprite, engine::Color color) {
    engine::Image& image = panel(parent, std::move(name), place, color, 0);
    image.sprite = std::move(sprite);
    return image;
}

engine::Button& button(engine::GameObject& parent, std::string name, const Place& place,
                       std::string caption, std::function<void()> onClick,
                       const ButtonStyle& style) {
    engine::Image& face = panel(parent, std::move(name), place, style.fill, style.radius);
    engine::GameObject& o = face.gameObject();
    auto& b = o.addComponent<engine::Button>();
    // An empty function would throw when called, so it is not added and the button simply does
    // nothing of its own.
    if (onClick) b.addListener(std::move(onClick));
    const float h = place.size.y;
    float textLeft = 0;
    if (!style.sprite.empty()) {
        // All measures follow the height. For a button 100 high the icon is 56 wide with its
        // centre 50 from the left edge, and the caption's area starts at 75. Without a caption the
        // icon sits in the middle.
        const float side = h * 0.56f;
        const bool alone = caption.empty();
        const engine::UiVec anchor = alone ? engine::UiVec{0.5f, 0.5f} : engine::UiVec{0, 0.5f};
        const engine::UiVec at = alone ? engine::UiVec{0, 0} : engine::UiVec{h * 0.5f, 0};
        // The pivot is given outright, so that the offset is that of the icon's centre even when
        // the anchor is the left edge.
        icon(o, "Icon", {anchor, at, {side, side}, {0.5f, 0.5f}}, style.sprite, style.ink);
        textLeft = alone ? 0 : h * 0.75f;
    }
    if (!caption.empty()) {
        // captionOf looks for this name. A button without a caption gets no such child.
        engine::GameObject& l = widget(o, "Label");
        l.getComponent<engine::RectTransform>()->stretch(textLeft, 0, 0, 0);
        auto& t = l.addComponent<engine::Text>();
        t.text = std::move(caption);
        t.fontSize = style.fontSize;
        t.color = style.ink;
    }
    return b;
}

engine::PointerEvents& holdControl(engine::GameObject& parent, std::string name, const Place& place,
                                   std::string sprite, std::function<void(bool)> onHold) {
    engine::Image& face = panel(parent, std::move(name), place, {1, 1, 1, 0.22f}, 0);
    face.sprite = "round";
    engine::GameObject& o = face.gameObject();
    auto& events = o.addComponent<engine::PointerEvents>();
    // Each handler keeps its own copy of onHold, so state held by value inside the callable is not
    // shared between press and release. It must not be empty, as it is called unchecked.
    events.onDown([onHold] { onHold(true); });
    events.onUp([onHold] { onHold(false); });
    // The face fades while held.
    o.addComponent<game::Ispress>();
    // Taken from the width alone, so the icon is square even if the control is not.
    const float side = place.size.x * 0.5f;
    icon(o, "Icon", {{0.5f, 0.5f}, {0, 0}, {side, side}}, std::move(sprite), colors::kWhite);
    return events;
}

engine::Image& bar(engine::GameObject& parent, std::string name, const Place& place,
                   engine::Color fill, float radius) {
    engine::Image& track = panel(parent, std::move(name), place, colors::kTrack, radius);
    engine::GameObject& f = group(track.gameObject(), "Fill");
    auto& image = f.addComponent<engine::Image>();
    image.color = fill;
    image.cornerRadius = radius;
    // Returns the fill, not the track. It starts stretched over the whole track, and the caller
    // reaches the track through the fill's parent.
    return image;
}

// Null for a button that was made without a caption, so callers must check before they change the
// text.
engine::Text* captionOf(engine::Button& b) {
    engine::GameObject* l = b.gameObject().findChild("Label");
    return l ? l->getComponent<engine::Text>() : nullptr;
}

}  // namespace content::ui
