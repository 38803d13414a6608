#include "engine/ui/UiSprites.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace engine {

// Named inside the unnamed namespace: the build joins this file with the painter's.
namespace {
namespace art {

constexpr float kPi = 3.14159265f;

// clang-format off
constexpr std::array<std::string_view, static_cast<size_t>(UiSprite::Count)> kNames = {
    "",
    "icon_pause", "icon_play", "icon_nitro", "icon_horn", "icon_flash",
    "icon_left", "icon_right", "icon_up", "icon_down",
    "icon_coin", "icon_back", "icon_gear", "icon_close", "icon_fire", "icon_lock", "icon_music",
    "icon_sound", "icon_heart", "icon_clock", "icon_flag", "icon_star", "icon_speed",
    "icon_fuel", "icon_car", "icon_gift", "icon_coins", "icon_globe", "icon_hourglass",
    "world_coast", "world_desert", "world_mountain", "world_city",
    "toggle_on", "toggle_off", "round", "gradient_v", "card", "card_lit",
};
// clang-format on

ImU32 packed(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// The same colour, darker (k < 1) for the details drawn over it.
Color darker(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Towards white, for the heart of a flame.
Color lighter(const Color& c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

// Up to a few dozen points of one shape, on the stack.
struct Points {
    std::array<ImVec2, 64> p;
    int n = 0;
    void add(ImVec2 v) {
        if (n < static_cast<int>(p.size())) p[static_cast<size_t>(n++)] = v;
    }
};

// An icon's square in the middle of the rectangle, addressed in fractions of its side
// (u to the right, v down, 0 .. 1), so every icon is written once for any size.
struct Pen {
    ImDrawList& dl;
    ImVec2 origin;
    float side;
    Color color;

    ImVec2 at(float u, float v) const { return {origin.x + u * side, origin.y + v * side}; }
    float len(float k) const { return k * side; }

    // A convex shape given either way round: ImGui's smoothed edges want it clockwise.
    void fill(Points& pts, const Color& c) const {
        float area = 0;
        for (int i = 0; i < pts.n; ++i) {
            const ImVec2 a = pts.p[static_cast<size_t>(i)];
            const ImVec2 b = pts.p[static_cast<size_t>((i + 1) % pts.n)];
            area += a.x * b.y - b.x * a.y;
        }
        if (area < 0) std::reverse(pts.p.begin(), pts.p.begin() + pts.n);
        dl.AddConvexPolyFilled(pts.p.data(), pts.n, packed(c));
    }
    // A shape of convex pieces that meet edge to edge: each smoothed piece fades out along the
    // edges it shares too, so the pieces go down once more unsmoothed to close those seams.
    void pieces(std::initializer_list<Points*> parts) const {
        for (Points* part : parts)
            fill(*part, color);
        const ImDrawListFlags saved = dl.Flags;
        dl.Flags &= ~ImDrawListFlags_AntiAliasedFill;
        for (Points* part : parts)
            fill(*part, color);
        dl.Flags = saved;
    }
    void poly(std::initializer_list<ImVec2> unit, const Color& c) const {
        Points pts;
        for (const ImVec2& u : unit)
            pts.add(at(u.x, u.y));
        fill(pts, c);
    }
    void poly(std::initializer_list<ImVec2> unit) const { poly(unit, color); }
    void rect(float u0, float v0, float u1, float v1, float round = 0) const {
        rect(u0, v0, u1, v1, color, round);
    }
    void rect(float u0, float v0, float u1, float v1, const Color& c, float round = 0) const {
        dl.AddRectFilled(at(u0, v0), at(u1, v1), packed(c), len(round));
    }
    void disc(float u, float v, float r, const Color& c) const {
        dl.AddCircleFilled(at(u, v), len(r), packed(c));
    }
    void disc(float u, float v, float r) const { disc(u, v, r, color); }
    void ring(float u, float v, float r, float thick) const {
        dl.AddCircle(at(u, v), len(r), packed(color), 0, len(thick));
    }
    void line(float u0, float v0, float u1, float v1, float thick) const {
        dl.AddLine(at(u0, v0), at(u1, v1), packed(color), len(thick));
    }
    // Angles in degrees, clockwise on the screen from the right.
    void arcPoints(Points& pts, float u, float v, float r, float from, float to) const {
        constexpr int kSegments = 20;
        for (int i = 0; i <= kSegments; ++i) {
            const float a = (from + (to - from) * static_cast<float>(i) / kSegments) * kPi / 180;
            pts.add(at(u + r * std::cos(a), v + r * std::sin(a)));
        }
    }
    void arc(float u, float v, float r, float from, float to, float thick) const {
        Points pts;
        arcPoints(pts, u, v, r, from, to);
        dl.AddPolyline(pts.p.data(), pts.n, packed(color), 0, len(thick));
    }
};

// ---- the icons -------------------------------------------------------------------------------

void pause(const Pen& p) {
    p.rect(0.2f, 0.14f, 0.4f, 0.86f, 0.04f);
    p.rect(0.6f, 0.14f, 0.8f, 0.86f, 0.04f);
}

void play(const Pen& p) {
    p.poly({{0.24f, 0.12f}, {0.88f, 0.5f}, {0.24f, 0.88f}});
}

// A lightning bolt in two convex halves.
void nitro(const Pen& p) {
    const ImVec2 a = p.at(0.62f, 0.04f), b = p.at(0.2f, 0.56f), c = p.at(0.48f, 0.56f);
    const ImVec2 d = p.at(0.38f, 0.96f), e = p.at(0.8f, 0.42f), f = p.at(0.52f, 0.42f);
    Points upper, lower;
    for (const ImVec2& v : {a, b, c, f})
        upper.add(v);
    for (const ImVec2& v : {f, c, d, e})
        lower.add(v);
    p.pieces({&upper, &lower});
}

// A trumpet horn: mouthpiece, tube and bell.
void horn(const Pen& p) {
    p.disc(0.13f, 0.5f, 0.1f);
    p.rect(0.13f, 0.42f, 0.5f, 0.58f);
    p.poly({{0.46f, 0.42f}, {0.84f, 0.14f}, {0.84f, 0.86f}, {0.46f, 0.58f}});
    p.rect(0.82f, 0.12f, 0.92f, 0.88f, 0.03f);
}

// A headlamp with three beams dipping ahead.
void flash(const Pen& p) {
    Points lamp;
    p.arcPoints(lamp, 0.4f, 0.5f, 0.28f, 90, 270);
    p.fill(lamp, p.color);
    for (int i = 0; i < 3; ++i) {
        const float v = 0.28f + 0.22f * static_cast<float>(i);
        p.line(0.52f, v, 0.94f, v + 0.08f, 0.08f);
    }
}

// A fat arrow pointing right, turned a quarter at a time for the other directions.
void arrow(const Pen& p, int quarterTurns) {
    const auto turn = [quarterTurns](float u, float v) {
        for (int i = 0; i < quarterTurns; ++i) {
            const float du = u - 0.5f, dv = v - 0.5f;  // clockwise on the screen
            u = 0.5f - dv;
            v = 0.5f + du;
        }
        return ImVec2(u, v);
    };
    p.poly({turn(0.1f, 0.38f), turn(0.56f, 0.38f), turn(0.56f, 0.62f), turn(0.1f, 0.62f)});
    p.poly({turn(0.5f, 0.12f), turn(0.92f, 0.5f), turn(0.5f, 0.88f)});
}

void coin(const Pen& p) {
    p.disc(0.5f, 0.5f, 0.46f);
    const Color rim = darker(p.color, 0.7f);
    p.dl.AddCircle(p.at(0.5f, 0.5f), p.len(0.33f), packed(rim), 0, p.len(0.06f));
    p.rect(0.45f, 0.3f, 0.55f, 0.7f, rim, 0.03f);
}

// A hook-shaped return arrow: the head points left, the shaft turns back under it.
void back(const Pen& p) {
    p.poly({{0.08f, 0.34f}, {0.38f, 0.1f}, {0.38f, 0.58f}});
    Points shaft;
    shaft.add(p.at(0.36f, 0.34f));
    p.arcPoints(shaft, 0.6f, 0.58f, 0.24f, -90, 90);
    shaft.add(p.at(0.3f, 0.82f));
    p.dl.AddPolyline(shaft.p.data(), shaft.n, packed(p.color), 0, p.len(0.12f));
}

// A ring with eight teeth.
void gear(const Pen& p) {
    p.ring(0.5f, 0.5f, 0.26f, 0.16f);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4;
        const float c = std::cos(a), s = std::sin(a);
        const auto point = [&](float r, float w) {
            return ImVec2(0.5f + c * r - s * w, 0.5f + s * r + c * w);
        };
        p.poly(
            {point(0.3f, -0.08f), point(0.47f, -0.06f), point(0.47f, 0.06f), point(0.3f, 0.08f)});
    }
}

void close(const Pen& p) {
    p.line(0.2f, 0.2f, 0.8f, 0.8f, 0.16f);
    p.line(0.8f, 0.2f, 0.2f, 0.8f, 0.16f);
}

// A teardrop: a point and the arc the lines from it touch.
void drop(const Pen& p, float tipV, float u, float v, float r, const Color& c) {
    const float reach = std::acos(std::min(1.0f, r / (v - tipV))) * 180 / kPi;
    Points pts;
    pts.add(p.at(u, tipV));
    p.arcPoints(pts, u, v, r, -90 + reach, 270 - reach);
    p.fill(pts, c);
}

// Three tongues of flame round a bright heart.
void fire(const Pen& p) {
    drop(p, 0.26f, 0.3f, 0.7f, 0.2f, p.color);
    drop(p, 0.26f, 0.7f, 0.7f, 0.2f, p.color);
    drop(p, 0.04f, 0.5f, 0.64f, 0.3f, p.color);
    drop(p, 0.44f, 0.5f, 0.76f, 0.15f, lighter(p.color, 0.55f));
}

void lock(const Pen& p) {
    p.arc(0.5f, 0.42f, 0.19f, 180, 360, 0.09f);
    p.line(0.31f, 0.42f, 0.31f, 0.5f, 0.09f);
    p.line(0.69f, 0.42f, 0.69f, 0.5f, 0.09f);
    p.rect(0.18f, 0.46f, 0.82f, 0.92f, 0.08f);
    const Color hole = darker(p.color, 0.45f);
    p.disc(0.5f, 0.64f, 0.07f, hole);
    p.rect(0.47f, 0.64f, 0.53f, 0.8f, hole);
}

// Two beamed quavers.
void music(const Pen& p) {
    p.disc(0.28f, 0.76f, 0.13f);
    p.disc(0.7f, 0.68f, 0.13f);
    p.line(0.4f, 0.76f, 0.4f, 0.24f, 0.07f);
    p.line(0.82f, 0.68f, 0.82f, 0.16f, 0.07f);
    p.poly({{0.365f, 0.18f}, {0.855f, 0.08f}, {0.855f, 0.22f}, {0.365f, 0.32f}});
}

// A loudspeaker and two waves.
void sound(const Pen& p) {
    p.rect(0.08f, 0.38f, 0.26f, 0.62f);
    p.poly({{0.26f, 0.38f}, {0.5f, 0.16f}, {0.5f, 0.84f}, {0.26f, 0.62f}});
    p.arc(0.5f, 0.5f, 0.2f, -45, 45, 0.07f);
    p.arc(0.5f, 0.5f, 0.36f, -45, 45, 0.07f);
}

void heart(const Pen& p) {
    p.disc(0.31f, 0.36f, 0.21f);
    p.disc(0.69f, 0.36f, 0.21f);
    p.poly({{0.11f, 0.42f}, {0.5f, 0.36f}, {0.89f, 0.42f}, {0.5f, 0.9f}});
}

void clock(const Pen& p) {
    p.ring(0.5f, 0.5f, 0.42f, 0.08f);
    p.line(0.5f, 0.5f, 0.5f, 0.22f, 0.07f);
    p.line(0.5f, 0.5f, 0.72f, 0.5f, 0.07f);
    p.disc(0.5f, 0.5f, 0.06f);
}

// A chequered flag on its pole.
void flag(const Pen& p) {
    p.rect(0.14f, 0.06f, 0.22f, 0.96f, 0.02f);
    p.rect(0.22f, 0.1f, 0.86f, 0.58f);
    const Color square = darker(p.color, 0.3f);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            if ((row + col) % 2 == 0) continue;
            const float u = 0.22f + 0.16f * static_cast<float>(col);
            const float v = 0.1f + 0.16f * static_cast<float>(row);
            p.rect(u, v, u + 0.16f, v + 0.16f, square);
        }
    }
}

// Five points round a pentagon, as a fan of ten triangles from the middle.
void star(const Pen& p) {
    const auto corner = [&p](int k) {
        const float a = (-90 + 36 * static_cast<float>(k)) * kPi / 180;
        const float r = k % 2 ? 0.2f : 0.48f;
        return p.at(0.5f + r * std::cos(a), 0.54f + r * std::sin(a));
    };
    Points fan[10];
    for (int k = 0; k < 10; ++k) {
        fan[k].add(p.at(0.5f, 0.54f));
        fan[k].add(corner(k));
        fan[k].add(corner(k + 1));
    }
    p.pieces(
        {&fan[0], &fan[1], &fan[2], &fan[3], &fan[4], &fan[5], &fan[6], &fan[7], &fan[8], &fan[9]});
}

// A speedometer's dial with its needle well to the right.
void speed(const Pen& p) {
    p.arc(0.5f, 0.62f, 0.38f, 180, 360, 0.09f);
    const float a = -40 * kPi / 180;
    p.line(0.5f, 0.62f, 0.5f + 0.32f * std::cos(a), 0.62f + 0.32f * std::sin(a), 0.07f);
    p.disc(0.5f, 0.62f, 0.08f);
}

// A jerry can: the body with its embossed cross, the handle and the spout.
void fuel(const Pen& p) {
    p.rect(0.22f, 0.24f, 0.8f, 0.94f, 0.06f);
    p.rect(0.48f, 0.08f, 0.78f, 0.2f, 0.04f);
    p.poly({{0.2f, 0.32f}, {0.1f, 0.16f}, {0.18f, 0.1f}, {0.34f, 0.26f}});
    const ImU32 emboss = packed(darker(p.color, 0.6f));
    p.dl.AddLine(p.at(0.34f, 0.42f), p.at(0.68f, 0.82f), emboss, p.len(0.07f));
    p.dl.AddLine(p.at(0.68f, 0.42f), p.at(0.34f, 0.82f), emboss, p.len(0.07f));
}

// A car from the side: body, cabin with its windows and two wheels.
void car(const Pen& p) {
    p.rect(0.06f, 0.46f, 0.94f, 0.72f, 0.08f);
    p.poly({{0.24f, 0.47f}, {0.36f, 0.26f}, {0.66f, 0.26f}, {0.8f, 0.47f}});
    const Color glass = darker(p.color, 0.45f);
    p.poly({{0.33f, 0.45f}, {0.4f, 0.32f}, {0.49f, 0.32f}, {0.49f, 0.45f}}, glass);
    p.poly({{0.53f, 0.45f}, {0.53f, 0.32f}, {0.63f, 0.32f}, {0.71f, 0.45f}}, glass);
    for (float u : {0.28f, 0.72f}) {
        p.disc(u, 0.74f, 0.13f, glass);
        p.disc(u, 0.74f, 0.05f);
    }
}

// A parcel tied with a ribbon and a bow.
void gift(const Pen& p) {
    p.rect(0.14f, 0.44f, 0.86f, 0.94f, 0.03f);
    p.rect(0.08f, 0.3f, 0.92f, 0.44f, 0.03f);
    const Color ribbon = darker(p.color, 0.55f);
    p.rect(0.44f, 0.3f, 0.56f, 0.94f, ribbon);
    p.poly({{0.5f, 0.3f}, {0.22f, 0.1f}, {0.24f, 0.3f}}, ribbon);
    p.poly({{0.5f, 0.3f}, {0.78f, 0.1f}, {0.76f, 0.3f}}, ribbon);
}

// A small pile of coins.
void coins(const Pen& p) {
    const Color rim = darker(p.color, 0.7f);
    const auto one = [&](float u, float v, float r) {
        p.disc(u, v, r + 0.03f, rim);
        p.disc(u, v, r);
        p.rect(u - 0.03f, v - r * 0.5f, u + 0.03f, v + r * 0.5f, rim, 0.02f);
    };
    one(0.62f, 0.34f, 0.2f);
    one(0.34f, 0.6f, 0.22f);
    one(0.7f, 0.7f, 0.19f);
}

// A globe with its lines of latitude and longitude.
void globe(const Pen& p) {
    p.disc(0.5f, 0.5f, 0.44f);
    const ImU32 lines = packed(darker(p.color, 0.55f));
    const float w = p.len(0.05f);
    p.dl.AddLine(p.at(0.06f, 0.5f), p.at(0.94f, 0.5f), lines, w);
    p.dl.AddLine(p.at(0.5f, 0.06f), p.at(0.5f, 0.94f), lines, w);
    p.dl.AddLine(p.at(0.14f, 0.28f), p.at(0.86f, 0.28f), lines, w);
    p.dl.AddLine(p.at(0.14f, 0.72f), p.at(0.86f, 0.72f), lines, w);
    Points meridian;
    for (int i = 0; i <= 24; ++i) {
        const float a = static_cast<float>(i) * 2 * kPi / 24;
        meridian.add(p.at(0.5f + 0.2f * std::cos(a), 0.5f + 0.44f * std::sin(a)));
    }
    p.dl.AddPolyline(meridian.p.data(), meridian.n, lines, ImDrawFlags_Closed, w);
}

// An hourglass in its frame: what is not here yet.
void hourglass(const Pen& p) {
    p.rect(0.2f, 0.06f, 0.8f, 0.14f, 0.02f);
    p.rect(0.2f, 0.86f, 0.8f, 0.94f, 0.02f);
    p.poly({{0.28f, 0.14f}, {0.72f, 0.14f}, {0.5f, 0.5f}});
    p.poly({{0.5f, 0.5f}, {0.72f, 0.86f}, {0.28f, 0.86f}});
}

// A rounded hill or dune: the arc of a circle closed down to `bottom`.
void mound(const Pen& p, float u, float v, float r, float from, float to, float bottom,
           const Color& c) {
    Points pts;
    p.arcPoints(pts, u, v, r, from, to);
    const ImVec2 first = pts.p[0], last = pts.p[static_cast<size_t>(pts.n - 1)];
    pts.add({last.x, p.at(0, bottom).y});
    pts.add({first.x, p.at(0, bottom).y});
    p.fill(pts, c);
}

// A coast road: the sun over three rolling waves.
void worldCoast(const Pen& p) {
    p.disc(0.68f, 0.3f, 0.17f, lighter(p.color, 0.6f));
    for (int k = 0; k < 3; ++k) {
        const float v = 0.62f + 0.13f * static_cast<float>(k);
        for (float u : {0.22f, 0.5f, 0.78f})
            p.arc(u, v, 0.14f, 180, 360, 0.06f);
    }
}

// A desert: the sun, two dunes and a cactus.
void worldDesert(const Pen& p) {
    p.disc(0.72f, 0.26f, 0.14f, lighter(p.color, 0.6f));
    mound(p, 0.7f, 1.3f, 0.6f, 215, 300, 0.96f, darker(p.color, 0.7f));
    mound(p, 0.4f, 1.2f, 0.6f, 230, 330, 0.96f, p.color);
    const Color green = darker(p.color, 0.45f);
    p.rect(0.24f, 0.36f, 0.32f, 0.74f, green, 0.04f);
    p.rect(0.14f, 0.46f, 0.2f, 0.58f, green, 0.03f);
    p.rect(0.14f, 0.54f, 0.28f, 0.6f, green);
    p.rect(0.36f, 0.42f, 0.42f, 0.54f, green, 0.03f);
    p.rect(0.28f, 0.5f, 0.42f, 0.56f, green);
}

// Mountains: two peaks, the higher one capped with snow.
void worldMountain(const Pen& p) {
    p.poly({{0.5f, 0.9f}, {0.72f, 0.42f}, {0.94f, 0.9f}}, darker(p.color, 0.7f));
    p.poly({{0.06f, 0.9f}, {0.44f, 0.16f}, {0.82f, 0.9f}});
    p.poly({{0.44f, 0.16f}, {0.555f, 0.38f}, {0.325f, 0.38f}}, lighter(p.color, 0.75f));
}

// A city by night: the moon over towers with lit windows.
void worldCity(const Pen& p) {
    p.disc(0.8f, 0.18f, 0.1f, lighter(p.color, 0.7f));
    const float towers[][3] = {
        {0.06f, 0.5f, 0.26f}, {0.28f, 0.24f, 0.46f}, {0.48f, 0.4f, 0.66f}, {0.68f, 0.56f, 0.94f}};
    const Color window = lighter(p.color, 0.55f);
    for (const auto& t : towers) {
        p.rect(t[0], t[1], t[2], 0.94f);
        for (float v = t[1] + 0.08f; v < 0.86f; v += 0.12f)
            p.rect(t[0] + 0.05f, v, t[0] + 0.09f, v + 0.05f, window);
    }
}

// ---- the sprites that take the whole rectangle -----------------------------------------------

// A rounded track in the colour with a white knob at its end.
void toggle(ImDrawList& dl, const UiRect& r, const Color& c, bool on) {
    const float h = r.height;
    dl.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.right(), r.bottom()), packed(c), h * 0.5f);
    const float knob = h * 0.4f;
    const float x = on ? r.right() - h * 0.5f : r.x + h * 0.5f;
    dl.AddCircleFilled(ImVec2(x, r.y + h * 0.5f), knob, packed({1, 1, 1, c.a}));
}

void paintIcon(const Pen& p, UiSprite sprite) {
    switch (sprite) {
        // clang-format off
        case UiSprite::Pause: pause(p); break;
        case UiSprite::Play: play(p); break;
        case UiSprite::Nitro: nitro(p); break;
        case UiSprite::Horn: horn(p); break;
        case UiSprite::Flash: flash(p); break;
        case UiSprite::Right: arrow(p, 0); break;
        case UiSprite::Down: arrow(p, 1); break;
        case UiSprite::Left: arrow(p, 2); break;
        case UiSprite::Up: arrow(p, 3); break;
        case UiSprite::Coin: coin(p); break;
        case UiSprite::Back: back(p); break;
        case UiSprite::Gear: gear(p); break;
        case UiSprite::Close: close(p); break;
        case UiSprite::Fire: fire(p); break;
        case UiSprite::Lock: lock(p); break;
        case UiSprite::Music: music(p); break;
        case UiSprite::Sound: sound(p); break;
        case UiSprite::Heart: heart(p); break;
        case UiSprite::Clock: clock(p); break;
        case UiSprite::Flag: flag(p); break;
        case UiSprite::Star: star(p); break;
        case UiSprite::Speed: speed(p); break;
        case UiSprite::Fuel: fuel(p); break;
        case UiSprite::Car: car(p); break;
        case UiSprite::Gift: gift(p); break;
        case UiSprite::Coins: coins(p); break;
        case UiSprite::Globe: globe(p); break;
        case UiSprite::Hourglass: hourglass(p); break;
        case UiSprite::WorldCoast: worldCoast(p); break;
        case UiSprite::WorldDesert: worldDesert(p); break;
        case UiSprite::WorldMountain: worldMountain(p); break;
        case UiSprite::WorldCity: worldCity(p); break;
        default: break;
            // clang-format on
    }
}

}  // namespace art
}  // namespace

UiSprite spriteNamed(std::string_view name) {
    using art::kNames;
    if (name.empty()) return UiSprite::None;
    for (size_t i = 1; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<UiSprite>(i);
    }
    return UiSprite::None;
}

std::string_view spriteName(UiSprite sprite) {
    const auto i = static_cast<size_t>(sprite);
    return i < art::kNames.size() ? art::kNames[i] : std::string_view();
}

void paintSprite(ImDrawList& dl, UiSprite sprite, const UiRect& r, const Color& color) {
    using art::packed;
    const ImVec2 min(r.x, r.y), max(r.right(), r.bottom());
    switch (sprite) {
        case UiSprite::None:
            dl.AddRectFilled(min, max, packed(color));
            return;
        case UiSprite::ToggleOn:
        case UiSprite::ToggleOff:
            art::toggle(dl, r, color, sprite == UiSprite::ToggleOn);
            return;
        case UiSprite::Round:
            dl.AddCircleFilled(ImVec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f),
                               std::min(r.width, r.height) * 0.5f, packed(color));
            return;
        case UiSprite::Card:
        case UiSprite::CardLit: {
            const float round = std::min(r.width, r.height) * 0.12f;
            dl.AddRectFilled(min, max, packed(color), round);
            if (sprite == UiSprite::CardLit) {
                const float edge = std::max(2.0f, std::min(r.width, r.height) * 0.04f);
                const ImVec2 in(edge * 0.5f, edge * 0.5f);
                dl.AddRect(ImVec2(min.x + in.x, min.y + in.y), ImVec2(max.x - in.x, max.y - in.y),
                           packed(art::lighter(color, 0.65f)), round, 0, edge);
            }
            return;
        }
        case UiSprite::GradientV: {
            const ImU32 top = packed(color), bottom = packed({color.r, color.g, color.b, 0});
            dl.AddRectFilledMultiColor(min, max, top, top, bottom, bottom);
            return;
        }
        default: {
            const float side = std::min(r.width, r.height);
            const ImVec2 origin(r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f);
            art::paintIcon(art::Pen{dl, origin, side, color}, sprite);
            return;
        }
    }
}

}  // namespace engine
