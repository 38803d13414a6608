#include "engine/ui/UiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiShapes.h"
#include "engine/ui/UiSprites.h"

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

// The part of a bar that shows: from the left, or upwards from the bottom.
UiRect filledPart(const UiDrawItem& item) {
    UiRect r = item.rect;
    if (item.fillMethod == Image::FillMethod::Horizontal) {
        r.width *= item.fill;
    } else {
        const float h = r.height * item.fill;
        r.y += r.height - h;
        r.height = h;
    }
    return r;
}

// A sprite shows whole, cut to its filled part; a round one fills like a clock, other sprites
// show whole under a round fill.
void paintSpriteImage(ImDrawList& dl, const UiDrawItem& item) {
    if (item.fillMethod == Image::FillMethod::Radial360) {
        if (item.sprite == UiSprite::Round && item.fill < 1) {
            paintRadial(dl, item, packed(item.color));
        } else {
            paintSprite(dl, item.sprite, item.rect, item.color);
        }
        return;
    }
    const bool cut = item.fill < 1;
    if (cut) {
        const UiRect r = filledPart(item);
        dl.PushClipRect(ImVec2(r.x, r.y), ImVec2(r.right(), r.bottom()), true);
    }
    paintSprite(dl, item.sprite, item.rect, item.color);
    if (cut) dl.PopClipRect();
}

void paintImage(ImDrawList& dl, const UiDrawItem& item) {
    if (item.fill <= 0) return;
    if (item.sprite != UiSprite::None) {
        paintSpriteImage(dl, item);
        return;
    }
    const ImU32 color = packed(item.color);
    if (item.fillMethod == Image::FillMethod::Radial360) {
        paintRadial(dl, item, color);
        return;
    }
    const UiRect r = filledPart(item);
    fillRoundedRect(dl, ImVec2(r.x, r.y), ImVec2(r.right(), r.bottom()), color, item.rounding);
}

// Consecutive shapes share one draw command: the texture change merges into the previous
// command when that one is solid too. Lines are built from polygons with their own soft edges,
// as the atlas's baked line texture is not at hand.
void paintSolidImage(ImDrawList& dl, const UiDrawItem& item, void* solid) {
    if (!solid) {
        paintImage(dl, item);
        return;
    }
    const ImDrawListFlags flags = dl.Flags;
    dl.Flags &= ~ImDrawListFlags_AntiAliasedLinesUseTex;
    dl.PushTextureID(solid);
    paintImage(dl, item);
    dl.PopTextureID();
    dl.Flags = flags;
}

// A shadow down and to the right, or an outline of eight copies round the letters.
void paintTextEffect(ImDrawList& dl, const UiDrawItem& item, ImFont* font, ImVec2 at) {
    const char* begin = item.text.data();
    const char* end = begin + item.text.size();
    const ImU32 color = packed(item.effectColor);
    if (item.effect == Text::Effect::Shadow) {
        const float o = std::max(1.0f, item.fontSize / 14);
        dl.AddText(font, item.fontSize, ImVec2(at.x + o, at.y + o), color, begin, end);
        return;
    }
    const float o = std::max(1.0f, item.fontSize / 18);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const ImVec2 p(at.x + o * static_cast<float>(dx), at.y + o * static_cast<float>(dy));
            dl.AddText(font, item.fontSize, p, color, begin, end);
        }
    }
}

void paintText(ImDrawList& dl, const UiDrawItem& item, ImFont* font) {
    const char* begin = item.text.data();
    const char* end = begin + item.text.size();
    const ImVec2 size = font->CalcTextSizeA(item.fontSize, FLT_MAX, 0, begin, end);
    float x = item.rect.x;
    if (item.align == Text::Align::Centre) x += (item.rect.width - size.x) * 0.5f;
    if (item.align == Text::Align::Right) x += item.rect.width - size.x;
    const float y = item.rect.y + (item.rect.height - size.y) * 0.5f;
    if (item.effect != Text::Effect::None) paintTextEffect(dl, item, font, ImVec2(x, y));
    dl.AddText(font, item.fontSize, ImVec2(x, y), packed(item.color), begin, end);
}

}  // namespace

void paintUi(const UiDrawList& list, const UiFonts& fonts) {
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    ImFont* fallback = ImGui::GetFont();
    for (const UiDrawItem& item : list.items()) {
        if (item.kind == UiDrawItem::Kind::Image) {
            paintSolidImage(dl, item, fonts.solid);
        } else {
            ImFont* font =
                fonts.small && item.fontSize <= fonts.small->FontSize ? fonts.small : fonts.large;
            paintText(dl, item, font ? font : fallback);
        }
    }
}

}  // namespace engine
