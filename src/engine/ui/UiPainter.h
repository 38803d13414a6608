// Draws an interface's draw list with ImGui, over the 3D picture and under the console. Window
// only: headless runs build the list and draw nothing.
#pragma once

struct ImFont;

namespace engine {

class UiDrawList;

// The fonts of the labels: a label of up to small's size uses small, a bigger one large.
// Filled shapes are drawn with `solid`, a plain white texture (an ImTextureID) when the window
// has one: sampled without filtering, it costs a software renderer far less than the font
// atlas. Without it they use the atlas's white texel, which looks the same.
struct UiFonts {
    ImFont* small = nullptr;
    ImFont* large = nullptr;
    void* solid = nullptr;
};

// Into the current ImGui frame's background draw list; call between NewFrame and Render. A
// missing font falls back on the current one.
void paintUi(const UiDrawList& list, const UiFonts& fonts = {});

}  // namespace engine
