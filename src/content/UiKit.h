// Small builders for the interface's layout: panels, labels, buttons and bars on widget
// objects, in one look (dark glass panels, amber actions, large touch targets).
#pragma once

#include <functional>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {
class Button;
class GameObject;
class Image;
class PointerEvents;
}  // namespace engine

namespace content::ui {

namespace colors {
inline constexpr engine::Color kShade{0.03f, 0.04f, 0.07f, 0.78f};
inline constexpr engine::Color kPanel{0.08f, 0.10f, 0.15f, 0.90f};
inline constexpr engine::Color kPanelLight{0.16f, 0.19f, 0.26f, 0.95f};
inline constexpr engine::Color kAmber{1.0f, 0.74f, 0.05f, 1};
inline constexpr engine::Color kCyan{0.15f, 0.80f, 1.0f, 1};
inline constexpr engine::Color kGreen{0.30f, 0.86f, 0.42f, 1};
inline constexpr engine::Color kRed{0.95f, 0.27f, 0.25f, 1};
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kMuted{0.72f, 0.76f, 0.84f, 1};
inline constexpr engine::Color kInk{0.07f, 0.07f, 0.09f, 1};
inline constexpr engine::Color kTrack{1, 1, 1, 0.14f};
}  // namespace colors

// Where a widget goes: a point of its parent (anchor), an offset from it, a size, and the
// point of the widget that sits there (pivot; the anchor when left out).
struct Place {
    engine::UiVec anchor{0.5f, 0.5f};
    engine::UiVec at{0, 0};
    engine::UiVec size{100, 100};
    engine::UiVec pivot{-1, -1};
};

// An empty widget (a group, a page): stretched over its parent when `place` is left out.
engine::GameObject& group(engine::GameObject& parent, std::string name);
engine::GameObject& group(engine::GameObject& parent, std::string name, const Place& place);
// A filled, rounded rectangle.
engine::Image& panel(engine::GameObject& parent, std::string name, const Place& place,
                     engine::Color color, float radius = 18);
// A full-size shade behind a page or popup.
engine::Image& backdrop(engine::GameObject& parent, engine::Color color = colors::kShade);
engine::Text& label(engine::GameObject& parent, std::string name, const Place& place,
                    std::string text, float size, engine::Color color = colors::kWhite,
                    engine::Text::Align align = engine::Text::Align::Centre);
engine::Image& icon(engine::GameObject& parent, std::string name, const Place& place,
                    std::string sprite, engine::Color color = colors::kWhite);

struct ButtonStyle {
    engine::Color fill = colors::kAmber;
    engine::Color ink = colors::kInk;
    float fontSize = 34;
    std::string sprite;  // an icon left of the caption, or alone without one
    float radius = 20;
};
inline ButtonStyle secondary() {
    return {colors::kPanelLight, colors::kWhite, 30, {}, 20};
}
// A button with a caption (and icon); the caption is the child "Label".
engine::Button& button(engine::GameObject& parent, std::string name, const Place& place,
                       std::string caption, std::function<void()> onClick,
                       const ButtonStyle& style = {});
// A round control held down (steering keys): press and release reach the listeners.
engine::PointerEvents& holdControl(engine::GameObject& parent, std::string name, const Place& place,
                                   std::string sprite, std::function<void(bool)> onHold);
// A bar: a track and its fill (returned), filling left to right.
engine::Image& bar(engine::GameObject& parent, std::string name, const Place& place,
                   engine::Color fill, float radius = 6);

// The caption label of a button made above.
engine::Text* captionOf(engine::Button& b);

}  // namespace content::ui
