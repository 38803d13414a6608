// What the interface draws this frame, in order and in pixels: the images (filled rectangles,
// rounded, partly filled) and the labels of every active canvas, lowest sorting order first,
// parents before children. Built without a GPU, so tests read it headless; the window replays
// it through ImGui's draw lists.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class Engine;
class GameObject;

struct UiDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    UiRect rect;  // pixels
    Color color;
    // Images.
    float rounding = 0;  // pixels
    float fill = 1;
    Image::FillMethod fillMethod = Image::FillMethod::Horizontal;
    // Labels: the text stays the component's, valid until it changes.
    std::string_view text;
    float fontSize = 0;  // pixels
    Text::Align align = Text::Align::Centre;
};

class UiDrawList {
  public:
    // Fills the list from the engine's canvases; every canvas takes the render world's screen
    // size first. Keeps its capacity from frame to frame.
    void build(Engine& engine);
    const std::vector<UiDrawItem>& items() const { return items_; }

  private:
    void visit(const GameObject& o, const Canvas& canvas, float alpha);

    std::vector<UiDrawItem> items_;
    // The canvases of the scene, looked for again only when the scene has changed since.
    std::vector<Canvas*> found_;
    std::vector<Ref<Canvas>> canvases_;
    uint64_t revision_ = ~uint64_t{0};
};

}  // namespace engine
