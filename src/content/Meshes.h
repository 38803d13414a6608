// Procedural low-poly meshes for the content, vertex-coloured. Every face has its own vertices,
// so normals stay flat and the models look faceted. A face points along cross(b - a, c - a)
// of its first three corners, as the road strips are built.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/render/Mesh.h"
#include "math/Matrix4x4G.h"
#include "math/Vector3G.h"

namespace content {

// A point of a side profile: z along the car or the road, y up.
struct ProfilePoint {
    float z, y;
};

// An axis-aligned box centred on `center`, one colour.
std::shared_ptr<engine::Mesh> boxMesh(const Tessel::Vector3G& size, const engine::Color& color,
                                      const Tessel::Vector3G& center = Tessel::Vector3G::zero);
// Adds a box to a mesh (for building several boxes into one).
void appendBox(engine::Mesh& mesh, const Tessel::Vector3G& size, const engine::Color& color,
               const Tessel::Vector3G& center);
// Paints every vertex of a mesh one colour.
void paint(engine::Mesh& mesh, const engine::Color& color);

// One flat triangle or convex polygon (corners in order), facing along cross(p1 - p0, p2 - p0).
void appendTriangle(engine::Mesh& mesh, const Tessel::Vector3G& a, const Tessel::Vector3G& b,
                    const Tessel::Vector3G& c, const engine::Color& color);
void appendQuad(engine::Mesh& mesh, const Tessel::Vector3G& a, const Tessel::Vector3G& b,
                const Tessel::Vector3G& c, const Tessel::Vector3G& d, const engine::Color& color);
void appendPolygon(engine::Mesh& mesh, std::span<const Tessel::Vector3G> corners,
                   const engine::Color& color);
// The same polygon turned, if need be, to face along `towards`.
void appendPolygonFacing(engine::Mesh& mesh, std::span<const Tessel::Vector3G> corners,
                         const engine::Color& color, const Tessel::Vector3G& towards);

// A box whose top face may be smaller than its bottom and shifted along z: bottom face of
// bottomSize (x, z) centred on `base`, top face of topSize (x, z) `height` above, its centre
// moved by topShiftZ. A top of zero depth makes a wedge.
void appendTaperedBox(engine::Mesh& mesh, float bottomX, float bottomZ, float topX, float topZ,
                      float height, const engine::Color& color, const Tessel::Vector3G& base,
                      float topShiftZ = 0);

// A side profile (a convex polygon in z, y) extruded across x: half width bottomHalfWidth at the
// profile's lowest point narrowing linearly to topHalfWidth at its highest. With a glass colour,
// every face that is not a roof or a floor gets an inset pane of it (windows with pillars).
struct LoftOptions {
    float centerX = 0;
    const engine::Color* glass = nullptr;
    float glassInset = 0.07f;
};
void appendLoft(engine::Mesh& mesh, std::span<const ProfilePoint> profile, float bottomHalfWidth,
                float topHalfWidth, const engine::Color& color, const LoftOptions& options = {});

// A cylinder along x (a wheel), centred on `center`: a faceted tread and two caps whose hub
// sectors alternate between hubA and hubB, so a spinning wheel shows it.
void appendWheel(engine::Mesh& mesh, float radius, float width, int segments,
                 const engine::Color& tire, const engine::Color& hubA, const engine::Color& hubB,
                 const Tessel::Vector3G& center = Tessel::Vector3G::zero);

// A vertical frustum (a pole, a trunk; a cone with topRadius 0) standing on `base`.
void appendFrustum(engine::Mesh& mesh, float bottomRadius, float topRadius, float height,
                   int segments, const engine::Color& color, const Tessel::Vector3G& base,
                   bool bottomCap = false);

// Flat, facing up, at `center`: a disc, a ring whose colour runs from inner to outer (for glows
// that fade), and a soft-edged blob: a rounded rectangle opaque inside, fading to the colour's
// transparent version over `rim` at the border.
void appendDisc(engine::Mesh& mesh, float radius, int segments, const engine::Color& color,
                const Tessel::Vector3G& center);
void appendRing(engine::Mesh& mesh, float innerRadius, float outerRadius, int segments,
                const engine::Color& inner, const engine::Color& outer,
                const Tessel::Vector3G& center);
void appendSoftBlob(engine::Mesh& mesh, float sizeX, float sizeZ, float rim,
                    const engine::Color& color, const Tessel::Vector3G& center);

// A faceted ellipsoid of the given radii.
void appendEllipsoid(engine::Mesh& mesh, const Tessel::Vector3G& radii, int slices, int stacks,
                     const engine::Color& color, const Tessel::Vector3G& center);

// Adds a copy of `part` taken through `placement` (positions, normals; a mirroring placement
// keeps the faces pointing outwards). This is how one block's scenery becomes one mesh.
void appendMesh(engine::Mesh& mesh, const engine::Mesh& part,
                const Tessel::Matrix4x4G& placement = Tessel::Matrix4x4G::identity);

}  // namespace content
