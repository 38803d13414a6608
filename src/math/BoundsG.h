// Axis-aligned box for culling, collision broad phase and the level registry.
// Stored as center and extents (half the size); every test treats the box as closed.
#pragma once

#include "math/Vector3G.h"

namespace Tessel {

struct BoundsG {
    Vector3G center;
    Vector3G extents;

    constexpr BoundsG() = default;
    // Takes the full size, not the extents.
    constexpr BoundsG(const Vector3G& inCenter, const Vector3G& size)
        : center(inCenter), extents(size * 0.5f) {}

    static constexpr BoundsG fromMinMax(const Vector3G& min, const Vector3G& max) {
        BoundsG b;
        b.setMinMax(min, max);
        return b;
    }

    constexpr Vector3G size() const { return extents * 2.0f; }
    constexpr Vector3G min() const { return center - extents; }
    constexpr Vector3G max() const { return center + extents; }

    constexpr void setMinMax(const Vector3G& min, const Vector3G& max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    // Grows the box just enough to hold the point / the other box.
    constexpr void encapsulate(const Vector3G& point) {
        setMinMax(Vector3G::min(min(), point), Vector3G::max(max(), point));
    }
    constexpr void encapsulate(const BoundsG& other) {
        setMinMax(Vector3G::min(min(), other.min()), Vector3G::max(max(), other.max()));
    }

    // Grows the size by amount on every axis (half of it on each side).
    constexpr void expand(float amount) { extents += Vector3G{amount, amount, amount} * 0.5f; }
    constexpr void expand(const Vector3G& amount) { extents += amount * 0.5f; }

    // Points on the faces count as inside.
    constexpr bool contains(const Vector3G& p) const {
        const Vector3G lo = min();
        const Vector3G hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }

    // Boxes touching on a face, edge or corner intersect.
    constexpr bool intersects(const BoundsG& other) const { return Intersect(*this, other); }

    // a contains b: a's min strictly below b's min on every axis, a's max at or above b's max.
    // The level registry depends on this asymmetry: a box sharing its min face with its parent
    // does not count as contained.
    static constexpr bool Contains(const BoundsG& a, const BoundsG& b) {
        const Vector3G aMin = a.min();
        const Vector3G aMax = a.max();
        const Vector3G bMin = b.min();
        const Vector3G bMax = b.max();
        return aMin.x < bMin.x && aMin.y < bMin.y && aMin.z < bMin.z && aMax.x >= bMax.x &&
               aMax.y >= bMax.y && aMax.z >= bMax.z;
    }

    // The closed boxes share at least one point.
    static constexpr bool Intersect(const BoundsG& a, const BoundsG& b) {
        const Vector3G aMin = a.min();
        const Vector3G aMax = a.max();
        const Vector3G bMin = b.min();
        const Vector3G bMax = b.max();
        return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.y <= bMax.y && aMax.y >= bMin.y &&
               aMin.z <= bMax.z && aMax.z >= bMin.z;
    }

    // The point itself when inside, otherwise the nearest point on the surface.
    constexpr Vector3G closestPoint(const Vector3G& p) const {
        return Vector3G::min(Vector3G::max(p, min()), max());
    }
    // Squared distance from the point to the box; 0 inside.
    constexpr float sqrDistance(const Vector3G& p) const {
        return (closestPoint(p) - p).sqrMagnitude();
    }

    friend constexpr bool operator==(const BoundsG&, const BoundsG&) = default;
};

}  // namespace Tessel
