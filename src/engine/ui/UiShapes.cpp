/*
 * Fills a rounded rectangle by one of two paths: ImGui's own call, or three square-cornered
 * rectangles plus four corner fans written straight into the draw list's buffers. The public
 * function clamps the rounding first, since the clamped value decides the path. It then works out
 * one segment count and hands it to all four corners.
 */
#include "engine/ui/UiShapes.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// ImGui's arcs take samples of a 48-step circle, as many as the radius needs: a quarter is
// twelve steps or fewer.
int quarterSegments(const ImDrawList& dl, float radius) {
    constexpr int kQuarter = IM_DRAWLIST_ARCFAST_TABLE_SIZE / 4;
    // The step is how many table samples one segment skips. A circle of 20 segments gives 48 / 20
    // = 2, so a quarter has 6; rounding up keeps a step of 5 at 3.
    const int step = std::clamp(
        IM_DRAWLIST_ARCFAST_SAMPLE_MAX / dl._CalcCircleAutoSegmentCount(radius), 1, kQuarter);
    return (kQuarter + step - 1) / step;
}

bool onWholePixel(float v) {
    return std::fabs(v - std::round(v)) < 1e-3f;
}

// A quarter disc round `centre`, from straight up or down (sy) to straight left or right (sx):
// a fan from the centre, smoothed along the arc only, as its straight sides meet the
// rectangles next to it.
void fillCorner(ImDrawList& dl, ImVec2 centre, float sx, float sy, float radius, int segments,
                ImU32 color) {
    const bool smooth = (dl.Flags & ImDrawListFlags_AntiAliasedFill) != 0;
    const float fringe = smooth ? dl._FringeScale * 0.5f : 0;
    const int arc = segments + 1;
    // The reserved counts must match the writes below exactly: 3 smoothed segments take 27 indices
    // and 9 vertices.
    dl.PrimReserve(3 * segments + (smooth ? 6 * segments : 0), 1 + (smooth ? 2 * arc : arc));
    const ImVec2 uv = dl._Data->TexUvWhitePixel;
    // Read after PrimReserve, which may restart the vertex index at zero when 16-bit indices run
    // out.
    const auto base = static_cast<ImDrawIdx>(dl._VtxCurrentIdx);
    dl.PrimWriteVtx(centre, uv, color);
    for (int ring = 0; ring < (smooth ? 2 : 1); ++ring) {
        const float reach = ring == 0 ? radius - fringe : radius + fringe;
        // The outer ring keeps the colour but has zero alpha, so the edge fades across the fringe.
        const ImU32 c = ring == 0 ? color : color & ~IM_COL32_A_MASK;
        for (int j = 0; j < arc; ++j) {
            const float a = static_cast<float>(j) * (IM_PI / 2) / static_cast<float>(segments);
            dl.PrimWriteVtx(
                ImVec2(centre.x + sx * reach * std::sin(a), centre.y + sy * reach * std::cos(a)),
                uv, c);
        }
    }
    for (int j = 0; j < segments; ++j) {
        const auto in0 = static_cast<ImDrawIdx>(base + 1 + j);
        const auto in1 = static_cast<ImDrawIdx>(in0 + 1);
        for (ImDrawIdx i : {base, in0, in1})
            dl.PrimWriteIdx(i);
        if (!smooth) continue;
        // The outer ring's vertices follow the inner ring's, so a matching pair lies `arc` apart.
        const auto out0 = static_cast<ImDrawIdx>(in0 + arc),
                   out1 = static_cast<ImDrawIdx>(in1 + arc);
        for (ImDrawIdx i : {in0, in1, out1, in0, out1, out0})
            dl.PrimWriteIdx(i);
    }
}

}  // namespace

void fillRoundedRect(ImDrawList& dl, ImVec2 min, ImVec2 max, ImU32 color, float rounding) {
    // A side of 10 allows at most 4; tiny sides go negative and take ImGui's path.
    rounding = std::min(rounding, std::fabs(max.x - min.x) * 0.5f - 1.0f);
    rounding = std::min(rounding, std::fabs(max.y - min.y) * 0.5f - 1.0f);
    const bool whole = onWholePixel(min.x) && onWholePixel(min.y) && onWholePixel(max.x) &&
                       onWholePixel(max.y) && min.x < max.x && min.y < max.y;
    if (rounding < 0.5f || !whole) {
        dl.AddRectFilled(min, max, color, rounding);
        return;
    }
    // The corners write vertices directly, so an invisible colour has to stop here.
    if ((color & IM_COL32_A_MASK) == 0) return;
    const float r = rounding;
    const float left = min.x + r, right = max.x - r, top = min.y + r, bottom = max.y - r;
    // The three rectangles meet without overlapping, so a translucent colour isn't blended twice.
    dl.AddRectFilled(ImVec2(left, min.y), ImVec2(right, max.y), color);
    dl.AddRectFilled(ImVec2(min.x, top), ImVec2(left, bottom), color);
    dl.AddRectFilled(ImVec2(right, top), ImVec2(max.x, bottom), color);
    const int segments = quarterSegments(dl, r);
    fillCorner(dl, ImVec2(left, top), -1, -1, r, segments, color);
    fillCorner(dl, ImVec2(right, top), 1, -1, r, segments, color);
    fillCorner(dl, ImVec2(right, bottom), 1, 1, r, segments, color);
    fillCorner(dl, ImVec2(left, bottom), -1, 1, r, segments, color);
}

}  // namespace engine
