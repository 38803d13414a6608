#include "engine/ui/UiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;

ImU32 packed(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// A clock-like fill from twelve o'clock, clockwise, in two halves so each stays convex.
void paintRadial(ImDrawList& dl, const UiDrawItem& item, ImU32 color) {
    const ImVec2 c(item.rect.x + item.rect.width * 0.5f, item.rect.y + item.rect.height * 0.5f);
    const float r = std::min(item.rect.width, item.rect.height) * 0.5f;
    const float start = -kPi / 2, sweep = 2 * kPi * item.fill;
    for (float from = 0; from < sweep; from += kPi) {
        const float to = std::min(sweep, from + kPi);
        dl.PathLineTo(c);
        dl.PathArcTo(c, r, start + from, start + to, 24);
        dl.PathFillConvex(color);
    }
}

void paintImage(ImDrawList& dl, const UiDrawItem& item) {
    if (item.fill <= 0) return;
    const ImU32 color = packed(item.color);
    if (item.fillMethod == Image::FillMethod::Radial360) {
        paintRadial(dl, item, color);
        return;
    }
    UiRect r = item.rect;
    if (item.fillMethod == Image::FillMethod::Horizontal) {
        r.width *= item.fill;
    } else {
        const float h = r.height * item.fill;  // a bar filling upwards
        r.y += r.height - h;
        r.height = h;
    }
    dl.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.right(), r.bottom()), color, item.rounding);
}

void paintText(ImDrawList& dl, const UiDrawItem& item, ImFont* font) {
    const char* begin = item.text.data();
    const char* end = begin + item.text.size();
    const ImVec2 size = font->CalcTextSizeA(item.fontSize, FLT_MAX, 0, begin, end);
    float x = item.rect.x;
    if (item.align == Text::Align::Centre) x += (item.rect.width - size.x) * 0.5f;
    if (item.align == Text::Align::Right) x += item.rect.width - size.x;
    const float y = item.rect.y + (item.rect.height - size.y) * 0.5f;
    dl.AddText(font, item.fontSize, ImVec2(x, y), packed(item.color), begin, end);
}

}  // namespace

void paintUi(const UiDrawList& list, const UiFonts& fonts) {
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    ImFont* fallback = ImGui::GetFont();
    for (const UiDrawItem& item : list.items()) {
        if (item.kind == UiDrawItem::Kind::Image) {
            paintImage(dl, item);
        } else {
            ImFont* font =
                fonts.small && item.fontSize <= fonts.small->FontSize ? fonts.small : fonts.large;
            paintText(dl, item, font ? font : fallback);
        }
    }
}

}  // namespace engine
