// Plain 2D values of the interface: a point or size, and an axis-aligned rectangle. Canvas
// units have their origin at the top left of the canvas, x to the right and y down, as
// screens and pointers do.
#pragma once

#include <algorithm>

namespace engine {

struct UiVec {
    float x = 0;
    float y = 0;

    friend constexpr UiVec operator+(UiVec a, UiVec b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr UiVec operator-(UiVec a, UiVec b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr UiVec operator*(UiVec a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(UiVec a, UiVec b) = default;
};

struct UiRect {
    float x = 0;  // left
    float y = 0;  // top
    float width = 0;
    float height = 0;

    constexpr float right() const { return x + width; }
    constexpr float bottom() const { return y + height; }
    constexpr UiVec at(UiVec fraction) const {
        return {x + width * fraction.x, y + height * fraction.y};
    }
    // Edges included on the top and left, excluded on the bottom and right: two rectangles that
    // touch never both hold a point.
    constexpr bool contains(UiVec p) const {
        return p.x >= x && p.y >= y && p.x < right() && p.y < bottom();
    }
    friend constexpr bool operator==(const UiRect& a, const UiRect& b) = default;
};

}  // namespace engine
