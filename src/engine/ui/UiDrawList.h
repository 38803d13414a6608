// What the interface draws this frame, in order and in pixels: the images (filled rectangles,
// rounded, partly filled, or one of our own sprites) and the labels (best fit already applied)
// of every active canvas, lowest sorting order first, parents before children. Built without a
// GPU, so tests read it headless; the window replays it through ImGui's draw lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSprites.h"

namespace engine {

class Canvas;
class Engine;
class GameObject;
class TextMetrics;

struct UiDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    UiRect rect;  // pixels
    Color color;
    // Images.
    float rounding = 0;  // pixels
    float fill = 1;
    Image::FillMethod fillMethod = Image::FillMethod::Horizontal;
    UiSprite sprite = UiSprite::None;
    // Labels: the text stays the component's, valid until it changes.
    std::string_view text;
    float fontSize = 0;  // pixels, after best fit
    Text::Align align = Text::Align::Centre;
    Text::Effect effect = Text::Effect::None;
    Color effectColor;
};

class UiDrawList {
  public:
    // Fills the list from the engine's canvases; every canvas takes the render world's screen
    // size first. Keeps its capacity from frame to frame.
    void build(Engine& engine);
    const std::vector<UiDrawItem>& items() const { return items_; }
    // Gives every canvas the render world's screen size, as build does: the window calls it
    // before each frame, so the pointer meets a resized layout at once.
    void fitCanvases(Engine& engine);

  private:
    void visit(const GameObject& o, const Canvas& canvas, float alpha);
    void addImage(const GameObject& o, const Image& image, const UiRect& rect, float scale,
                  float alpha);
    void addText(const Text& text, const UiRect& rect, float scale, float alpha);
    UiSprite sprite(const std::string& name);

    TextMetrics* metrics_ = nullptr;
    // Sprite names drawn as plain rectangles, each logged once.
    std::vector<std::string> unknownSprites_;

    std::vector<UiDrawItem> items_;
    // The canvases of the scene, looked for again only when the scene has changed since.
    std::vector<Canvas*> found_;
    std::vector<Ref<Canvas>> canvases_;
    uint64_t revision_ = ~uint64_t{0};
};

}  // namespace engine
