// Filled rounded rectangles for the interface, built for a software rasteriser. ImGui fills
// one as a fan of long thin triangles from a corner and smooths every edge with a one-pixel
// fringe; llvmpipe pays for such slivers along their whole length. A rectangle on whole
// pixels needs no smoothing along its straight edges, so it goes down as three plain
// rectangles and four smoothed corners instead, which gives the same pixels.
#pragma once

#include <imgui.h>

namespace engine {

// From min to max with corners of `rounding` pixels, clamped as ImGui clamps them. Off whole
// pixels (or below half a pixel of rounding) ImGui draws it.
void fillRoundedRect(ImDrawList& dl, ImVec2 min, ImVec2 max, ImU32 color, float rounding);

}  // namespace engine
