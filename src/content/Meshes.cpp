/*
 * Builds low-poly geometry by appending vertices, normals, colours and triangle indices to a mesh,
 * so several shapes can share one. Closed solids pass their faces through a helper that turns them
 * outwards and then through appendPolygon, while flat ground shapes are made of up-facing
 * triangles. Faces don't share vertices, which keeps shading flat and lets each have its own
 * colour. All shapes wind their triangles so that the cross product of the first two edges points
 * along the normal. Only appendBox refreshes the mesh's bounds; after the other append functions
 * that is left to the caller.
 */
#include "content/Meshes.h"

#include <algorithm>
#include <cmath>

namespace content {

using engine::Color;
using engine::Mesh;
using Tessel::Matrix4x4G;
using Tessel::Vector3G;

namespace {

constexpr float kMeshPi = 3.14159265f;

// Newell's normal: robust for any planar polygon, zero for a degenerate one.
Vector3G meshNewellNormal(std::span<const Vector3G> p) {
    // The length of the sum is twice the polygon's area: a unit square gives 2. Its direction
    // follows the corner order, so reversing the corners negates it.
    Vector3G n = Vector3G::zero;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector3G& a = p[i];
        const Vector3G& b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

Vector3G meshCentroid(std::span<const Vector3G> p) {
    Vector3G c = Vector3G::zero;
    for (const Vector3G& v : p)
        c += v;
    // This is the mean of the corners, not the area's centre, which is enough for telling the
    // sides of a plane apart. An empty polygon gives zero instead of a division by zero.
    return p.empty() ? c : c / static_cast<float>(p.size());
}

void meshPush(Mesh& mesh, const Vector3G& p, const Vector3G& n, const Color& color) {
    // The three arrays grow together, so one index serves a vertex, its normal and its colour.
    mesh.vertices.push_back(p);
    mesh.normals.push_back(n);
    mesh.colors.push_back(color);
}

uint32_t meshBase(const Mesh& mesh) {
    // Must be read before a face's vertices are pushed, as its triangle indices count from here.
    return static_cast<uint32_t>(mesh.vertices.size());
}

// A convex polygon turned so that it faces away from `interior` (closed solids).
void meshFacetOutward(Mesh& mesh, std::vector<Vector3G> corners, const Color& color,
                      const Vector3G& interior) {
    // Only the sign of the dot product matters, so `interior` can be any point on the inner side
    // of the face's plane. The corners are taken by value because they may be reversed here. Faces
    // with next to no area are dropped, which lets callers pass collapsed ones.
    const Vector3G n = meshNewellNormal(corners);
    if (n.sqrMagnitude() < 1e-10f) return;
    if (Vector3G::dot(n, meshCentroid(corners) - interior) < 0)
        std::reverse(corners.begin(), corners.end());
    appendPolygon(mesh, corners, color);
}

// Each corner moved inwards by d within the polygon's plane (convex, ordered around normal n).
std::vector<Vector3G> meshInset(std::span<const Vector3G> p, const Vector3G& n, float d) {
    std::vector<Vector3G> out;
    out.reserve(p.size());
    const size_t count = p.size();
    for (size_t i = 0; i < count; ++i) {
        const Vector3G& prev = p[(i + count - 1) % count];
        const Vector3G& next = p[(i + 1) % count];
        // With unit n and corners ordered around it, the cross product of n and an edge direction
        // points into the polygon. These are the inward directions of the two edges that meet at
        // this corner.
        const Vector3G in0 = Vector3G::cross(n, (p[i] - prev).normalized());
        const Vector3G in1 = Vector3G::cross(n, (next - p[i]).normalized());
        // Dividing by k moves both edges by exactly d, whatever the angle. In a unit square,
        // corner (1, 0) has inward directions (0, 1) and (-1, 0), so k is 1 and d = 0.1 gives
        // (0.9, 0.1). When the edges nearly fold back on each other k nears zero and the corner
        // stays put, as it would otherwise shoot far away.
        const float k = 1 + Vector3G::dot(in0, in1);
        out.push_back(k > 1e-3f ? p[i] + (in0 + in1) * (d / k) : p[i]);
    }
    return out;
}

// Whether an inset polygon still lies inside the original (its edges kept their direction).
bool meshInsetFits(std::span<const Vector3G> outer, std::span<const Vector3G> inner) {
    for (size_t i = 0; i < outer.size(); ++i) {
        const size_t j = (i + 1) % outer.size();
        // An inset that is too deep makes edges cross over and run backwards: a unit square inset
        // by 0.6 has sides from 0.6 to 0.4. A collapsed edge also fails. Both polygons must have
        // the same number of corners in the same order.
        if (Vector3G::dot(outer[j] - outer[i], inner[j] - inner[i]) <= 0) return false;
    }
    return true;
}

// Up-facing triangle with a colour per corner.
void meshUpTriangle(Mesh& mesh, const Vector3G& a, const Color& ca, const Vector3G& b,
                    const Color& cb, const Vector3G& c, const Color& cc) {
    // The normal is up whatever the slope, so this suits flat shapes only. When b and c are
    // swapped their colours are swapped with them, or a fade would run the wrong way.
    const uint32_t base = meshBase(mesh);
    // Order the corners so the face points up.
    const bool flip = Vector3G::cross(b - a, c - a).y < 0;
    meshPush(mesh, a, Vector3G::up, ca);
    meshPush(mesh, flip ? c : b, Vector3G::up, flip ? cc : cb);
    meshPush(mesh, flip ? b : c, Vector3G::up, flip ? cb : cc);
    mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 2});
}

}  // namespace

void appendBox(Mesh& mesh, const Vector3G& size, const Color& color, const Vector3G& center) {
    const Vector3G h{size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    // Faces with their own vertices so normals stay flat: the low-poly look.
    struct Face {
        Vector3G n, u, v;
    };
    const Face faces[6] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                           {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                           {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    for (const Face& f : faces) {
        const auto base = static_cast<uint32_t>(mesh.vertices.size());
        // The face's centre lies half the size along its normal, and du and dv reach from there to
        // its edges. For size (2, 1, 4) the +x face is at x = 1 and spans z ±2 and y ±0.5 about
        // the box's centre.
        const Vector3G c = center + Vector3G::scale(f.n, h);
        const Vector3G du = Vector3G::scale(f.u, h), dv = Vector3G::scale(f.v, h);
        mesh.vertices.push_back(c - du - dv);
        mesh.vertices.push_back(c + du - dv);
        mesh.vertices.push_back(c + du + dv);
        mesh.vertices.push_back(c - du + dv);
        for (int i = 0; i < 4; ++i) {
            mesh.normals.push_back(f.n);
            mesh.colors.push_back(color);
        }
        // The order 0, 2, 1 rather than 0, 1, 2 fits the u and v chosen in the table: v cross u is
        // the face normal in every row. A changed axis there must keep this, or the face turns
        // inwards.
        for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u})
            mesh.triangles.push_back(base + i);
    }
    mesh.recalculateBounds();
}

std::shared_ptr<Mesh> boxMesh(const Vector3G& size, const Color& color, const Vector3G& center) {
    auto mesh = std::make_shared<Mesh>();
    appendBox(*mesh, size, color, center);
    return mesh;
}

void paint(Mesh& mesh, const Color& color) {
    // Resizes the colours to the vertex count as well, so it also repairs a mesh that had none.
    mesh.colors.assign(mesh.vertices.size(), color);
}

void appendTriangle(Mesh& mesh, const Vector3G& a, const Vector3G& b, const Vector3G& c,
                    const Color& color) {
    const Vector3G corners[3] = {a, b, c};
    appendPolygon(mesh, corners, color);
}

void appendQuad(Mesh& mesh, const Vector3G& a, const Vector3G& b, const Vector3G& c,
                const Vector3G& d, const Color& color) {
    const Vector3G corners[4] = {a, b, c, d};
    appendPolygon(mesh, corners, color);
}

void appendPolygon(Mesh& mesh, std::span<const Vector3G> corners, const Color& color) {
    if (corners.size() < 3) return;
    const Vector3G n = meshNewellNormal(corners);
    // Returns before anything is pushed, so a degenerate polygon leaves no stray vertices and is
    // never normalised.
    if (n.sqrMagnitude() < 1e-10f) return;
    const Vector3G unit = n.normalized();
    const uint32_t base = meshBase(mesh);
    for (const Vector3G& p : corners)
        meshPush(mesh, p, unit, color);
    // A fan from the first corner: four corners give (0, 1, 2) and (0, 2, 3), n corners give n - 2
    // triangles. This is right for convex polygons; a concave one could be covered outside its
    // outline.
    for (uint32_t i = 1; i + 1 < corners.size(); ++i)
        mesh.triangles.insert(mesh.triangles.end(), {base, base + i, base + i + 1});
}

void appendPolygonFacing(Mesh& mesh, std::span<const Vector3G> corners, const Color& color,
                         const Vector3G& towards) {
    std::vector<Vector3G> turned(corners.begin(), corners.end());
    // A polygon edge-on to `towards` gives zero and keeps the order it came in.
    if (Vector3G::dot(meshNewellNormal(turned), towards) < 0)
        std::reverse(turned.begin(), turned.end());
    appendPolygon(mesh, turned, color);
}

void appendTaperedBox(Mesh& mesh, float bottomX, float bottomZ, float topX, float topZ,
                      float height, const Color& color, const Vector3G& base, float topShiftZ) {
    // `base` is the middle of the bottom face, not of the box. Only the top corners get the height
    // and the shift along z, so a shift leans the box without moving its foot.
    auto corner = [&](bool top, float sx, float sz) {
        const float hx = (top ? topX : bottomX) * 0.5f * sx;
        const float hz = (top ? topZ : bottomZ) * 0.5f * sz;
        return Vector3G{base.x + hx, base.y + (top ? height : 0),
                        base.z + (top ? topShiftZ : 0) + hz};
    };
    Vector3G b[4], t[4];
    // The signs walk round the rectangle, so neighbours i and i + 1 share a side and the loop
    // below can join them into a wall. If the top shrinks to a point or a line, its own face is
    // dropped and the walls still close.
    const float sx[4] = {-1, 1, 1, -1}, sz[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        b[i] = corner(false, sx[i], sz[i]);
        t[i] = corner(true, sx[i], sz[i]);
    }
    const Vector3G interior = base + Vector3G{0, height * 0.5f, topShiftZ * 0.5f};
    meshFacetOutward(mesh, {b[0], b[1], b[2], b[3]}, color, interior);
    meshFacetOutward(mesh, {t[0], t[1], t[2], t[3]}, color, interior);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        meshFacetOutward(mesh, {b[i], b[j], t[j], t[i]}, color, interior);
    }
}

// Extrudes a side outline in the y-z plane across x. The outline must be convex, because each
// flank is one fanned polygon and the mean of its points serves as the inside point.
void appendLoft(Mesh& mesh, std::span<const ProfilePoint> profile, float bottomHalfWidth,
                float topHalfWidth, const Color& color, const LoftOptions& options) {
    if (profile.size() < 3) return;
    float lo = profile[0].y, hi = profile[0].y, meanY = 0, meanZ = 0;
    for (const ProfilePoint& p : profile) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
        meanY += p.y;
        meanZ += p.z;
    }
    const float count = static_cast<float>(profile.size());
    const Vector3G interior{options.centerX, meanY / count, meanZ / count};
    auto halfWidth = [&](float y) {
        // The half width changes linearly with height, which keeps the flanks flat. With y from
        // 0.5 to 1.5 and half widths 0.9 and 0.7, a point at y = 1 gets 0.8. An outline without
        // height uses the bottom width.
        const float t = hi > lo ? (y - lo) / (hi - lo) : 0;
        return bottomHalfWidth + (topHalfWidth - bottomHalfWidth) * t;
    };
    std::vector<Vector3G> left, right;
    for (const ProfilePoint& p : profile) {
        const float w = halfWidth(p.y);
        left.push_back({options.centerX - w, p.y, p.z});
        right.push_back({options.centerX + w, p.y, p.z});
    }
    // A pane just outside a face, inset from its border.
    auto glassOn = [&](std::vector<Vector3G> face) {
        if (!options.glass) return;
        Vector3G n = meshNewellNormal(face);
        if (n.sqrMagnitude() < 1e-10f) return;
        // meshInset needs corners ordered around the outward normal, so the order and the normal
        // are turned together.
        if (Vector3G::dot(n, meshCentroid(face) - interior) < 0) {
            std::reverse(face.begin(), face.end());
            n = -n;
        }
        n = n.normalized();
        // Roofs and floors stay painted.
        if (n.y > 0.97f || n.y < -0.5f) return;
        std::vector<Vector3G> pane = meshInset(face, n, options.glassInset);
        if (!meshInsetFits(face, pane)) return;
        // The pane would otherwise share the painted face's plane and flicker against it in the
        // depth test.
        for (Vector3G& p : pane)
            p += n * 0.012f;
        appendPolygon(mesh, pane, *options.glass);
    };
    meshFacetOutward(mesh, left, color, interior);
    meshFacetOutward(mesh, right, color, interior);
    glassOn(left);
    glassOn(right);
    for (size_t i = 0; i < profile.size(); ++i) {
        // Wraps round, so the last strip joins the final point to the first and closes the body.
        const size_t j = (i + 1) % profile.size();
        std::vector<Vector3G> face = {left[i], left[j], right[j], right[i]};
        meshFacetOutward(mesh, face, color, interior);
        glassOn(face);
    }
}

void appendWheel(Mesh& mesh, float radius, float width, int segments, const Color& tire,
                 const Color& hubA, const Color& hubB, const Vector3G& center) {
    segments = std::max(segments, 6);
    const float hw = width * 0.5f;
    const float hub = radius * 0.62f;
    auto at = [&](float x, float r, int k) {
        const float a = 2 * kMeshPi * static_cast<float>(k) / static_cast<float>(segments);
        // The axle runs along x and the circle lies in the y-z plane, centred on `center`.
        return center + Vector3G{x, r * std::cos(a), r * std::sin(a)};
    };
    for (int k = 0; k < segments; ++k) {
        meshFacetOutward(
            mesh,
            {at(-hw, radius, k), at(hw, radius, k), at(hw, radius, k + 1), at(-hw, radius, k + 1)},
            tire, center);
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * hw;
            // The side faces are judged from a point one unit back along the axle, which lies
            // behind them for any width. The wheel's centre would lie in their plane if the width
            // were zero.
            const Vector3G inside = center - Vector3G{side, 0, 0};
            meshFacetOutward(
                mesh, {at(x, radius, k), at(x, radius, k + 1), at(x, hub, k + 1), at(x, hub, k)},
                tire, inside);
            // The hub is a fan of triangles in alternating colours, which makes the spin visible.
            // An odd segment count puts two of hubA side by side where the circle closes.
            meshFacetOutward(mesh, {center + Vector3G{x, 0, 0}, at(x, hub, k), at(x, hub, k + 1)},
                             k % 2 ? hubB : hubA, inside);
        }
    }
}

void appendFrustum(Mesh& mesh, float bottomRadius, float topRadius, float height, int segments,
                   const Color& color, const Vector3G& base, bool bottomCap) {
    segments = std::max(segments, 3);
    const Vector3G interior = base + Vector3G{0, height * 0.5f, 0};
    auto at = [&](float r, float y, int k) {
        const float a = 2 * kMeshPi * static_cast<float>(k) / static_cast<float>(segments);
        return base + Vector3G{r * std::cos(a), y, r * std::sin(a)};
    };
    std::vector<Vector3G> top, bottom;
    for (int k = 0; k < segments; ++k) {
        const Vector3G b0 = at(bottomRadius, 0, k), b1 = at(bottomRadius, 0, k + 1);
        // A top radius of zero makes a cone, whose sides are triangles meeting at the tip and
        // which needs no top face.
        if (topRadius > 0) {
            meshFacetOutward(mesh, {b0, b1, at(topRadius, height, k + 1), at(topRadius, height, k)},
                             color, interior);
        } else {
            meshFacetOutward(mesh, {b0, b1, base + Vector3G{0, height, 0}}, color, interior);
        }
        top.push_back(at(topRadius, height, k));
        bottom.push_back(b0);
    }
    if (topRadius > 0) meshFacetOutward(mesh, top, color, interior);
    // The cap can be left out where the underside is not seen; the shape is then open at the
    // bottom.
    if (bottomCap) meshFacetOutward(mesh, bottom, color, interior);
}

void appendDisc(Mesh& mesh, float radius, int segments, const Color& color,
                const Vector3G& center) {
    appendRing(mesh, 0, radius, segments, color, color, center);
}

void appendRing(Mesh& mesh, float innerRadius, float outerRadius, int segments, const Color& inner,
                const Color& outer, const Vector3G& center) {
    segments = std::max(segments, 3);
    auto at = [&](float r, int k) {
        const float a = 2 * kMeshPi * static_cast<float>(k) / static_cast<float>(segments);
        return center + Vector3G{r * std::cos(a), 0, r * std::sin(a)};
    };
    for (int k = 0; k < segments; ++k) {
        const Vector3G o0 = at(outerRadius, k), o1 = at(outerRadius, k + 1);
        // Without a hole the inner edge is a single point, so one triangle per segment is enough;
        // the second one below would have no area.
        if (innerRadius <= 0) {
            meshUpTriangle(mesh, center, inner, o0, outer, o1, outer);
            continue;
        }
        const Vector3G i0 = at(innerRadius, k), i1 = at(innerRadius, k + 1);
        meshUpTriangle(mesh, i0, inner, o0, outer, o1, outer);
        meshUpTriangle(mesh, i0, inner, o1, outer, i1, inner);
    }
}

void appendSoftBlob(Mesh& mesh, float sizeX, float sizeZ, float rim, const Color& color,
                    const Vector3G& center) {
    // A superellipse reads as a rounded rectangle: the shape of a car's shadow.
    constexpr int kSegments = 28;
    // The rim is taken out of the size, so the faded edge ends at the requested outline: size 2
    // with rim 0.3 gives a core of 0.7 and an outer half width of 1. A rim wider than half the
    // size leaves a tiny core, and the blob then exceeds its size.
    const float ax = std::max(sizeX * 0.5f - rim, 0.01f), az = std::max(sizeZ * 0.5f - rim, 0.01f);
    auto outline = [&](float extra, int k) {
        const float a = 2 * kMeshPi * static_cast<float>(k) / kSegments;
        const float c = std::cos(a), s = std::sin(a);
        // The square root pushes points towards the corners: at 45 degrees it gives 0.84 where a
        // circle has 0.71. The root needs the absolute value, so copysign puts the quadrant's sign
        // back.
        const float px = std::copysign(std::sqrt(std::fabs(c)), c);
        const float pz = std::copysign(std::sqrt(std::fabs(s)), s);
        return center + Vector3G{(ax + extra) * px, 0, (az + extra) * pz};
    };
    // The same colour with zero alpha, so the rim fades out without shifting its hue.
    const Color clear{color.r, color.g, color.b, 0};
    for (int k = 0; k < kSegments; ++k) {
        const Vector3G i0 = outline(0, k), i1 = outline(0, k + 1);
        const Vector3G o0 = outline(rim, k), o1 = outline(rim, k + 1);
        meshUpTriangle(mesh, center, color, i0, color, i1, color);
        meshUpTriangle(mesh, i0, color, o0, clear, o1, clear);
        meshUpTriangle(mesh, i0, color, o1, clear, i1, color);
    }
}

void appendEllipsoid(Mesh& mesh, const Vector3G& radii, int slices, int stacks, const Color& color,
                     const Vector3G& center) {
    slices = std::max(slices, 4);
    // With a single stack each face would keep only its two poles and nothing would be drawn.
    stacks = std::max(stacks, 2);
    auto at = [&](int i, int k) {
        // Latitude runs from -90 degrees at i = 0 to +90 at i = stacks, so the first and last
        // rings collapse to the poles.
        const float lat = kMeshPi * (static_cast<float>(i) / static_cast<float>(stacks) - 0.5f);
        const float lon = 2 * kMeshPi * static_cast<float>(k) / static_cast<float>(slices);
        return center + Vector3G{radii.x * std::cos(lat) * std::cos(lon), radii.y * std::sin(lat),
                                 radii.z * std::cos(lat) * std::sin(lon)};
    };
    for (int i = 0; i < stacks; ++i) {
        for (int k = 0; k < slices; ++k) {
            std::vector<Vector3G> face;
            face.push_back(at(i, k));
            // At a pole both corners of the ring coincide, so one is left out and the face becomes
            // a triangle.
            if (i > 0) face.push_back(at(i, k + 1));
            face.push_back(at(i + 1, k + 1));
            if (i + 1 < stacks) face.push_back(at(i + 1, k));
            meshFacetOutward(mesh, std::move(face), color, center);
        }
    }
}

// Adds a transformed copy of `part`, which must be a different mesh from `mesh`: the loop reads
// its size while the target grows.
void appendMesh(Mesh& mesh, const Mesh& part, const Matrix4x4G& placement) {
    // Normals go through the inverse transpose so that they stay perpendicular to their faces
    // under uneven scaling, which also changes their length; they are normalised again below.
    const Matrix4x4G normalMatrix = placement.inverse().transpose();
    // The signed volume of the transformed axes is negative when the placement mirrors: a scale of
    // (-1, 1, 1) gives -1. Mirroring reverses the winding, so two corners are swapped below to
    // keep the faces outward.
    const float det = Vector3G::dot(Vector3G::cross(placement.multiplyVector(Vector3G::right),
                                                    placement.multiplyVector(Vector3G::up)),
                                    placement.multiplyVector(Vector3G::forward));
    const uint32_t base = meshBase(mesh);
    for (size_t i = 0; i < part.vertices.size(); ++i) {
        // A part may lack normals or colours; the defaults keep the target's arrays aligned with
        // its vertices.
        const Vector3G n = i < part.normals.size() ? part.normals[i] : Vector3G::up;
        const Vector3G tn = normalMatrix.multiplyVector(n);
        mesh.vertices.push_back(placement.multiplyPoint3x4(part.vertices[i]));
        mesh.normals.push_back(tn.sqrMagnitude() > 0 ? tn.normalized() : Vector3G::up);
        mesh.colors.push_back(i < part.colors.size() ? part.colors[i] : Color{});
    }
    for (size_t t = 0; t + 2 < part.triangles.size(); t += 3) {
        const uint32_t a = base + part.triangles[t];
        const uint32_t b = base + part.triangles[t + 1];
        const uint32_t c = base + part.triangles[t + 2];
        if (det < 0) {
            mesh.triangles.insert(mesh.triangles.end(), {a, c, b});
        } else {
            mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
        }
    }
}

}  // namespace content
