// Draws an interface's draw list with ImGui, over the 3D picture and under the console. Window
// only: headless runs build the list and draw nothing.
#pragma once

namespace engine {

class UiDrawList;

// Into the current ImGui frame's background draw list; call between NewFrame and Render.
void paintUi(const UiDrawList& list);

}  // namespace engine
