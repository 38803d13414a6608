// What one frame draws, worked out from the render world without touching the GPU: the
// renderers inside the camera's frustum; opaque and additive meshes grouped by (mesh, unlit)
// so that each group is one instanced draw, opaque groups nearest first so that what they hide
// is not shaded; alpha meshes back to front, neighbours of the same mesh merged; billboards and
// particles as camera-facing quads, one batch per blend mode.
// Lists are kept between frames, so a steady frame allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RenderWorld.h"
#include "math/BoundsG.h"
#include "math/Matrix4x4G.h"
#include "math/Vector3G.h"

namespace engine {

class Camera;
class MeshCache;
class MeshRenderer;

// The six planes of a view-projection matrix (row-vector form), pointing inwards.
struct Frustum {
    struct Plane {
        Tessel::Vector3G n;
        float d = 0;
    };
    Plane planes[6];

    static Frustum fromViewProjection(const Tessel::Matrix4x4G& vp);
    // Conservative: a box that only touches the frustum counts as inside.
    bool intersects(const Tessel::BoundsG& box) const;
};

// One object's data for an instanced draw: the model matrix as the three rows that make world
// x, y and z from (local, 1), the tint and the emission.
struct MeshInstance {
    float worldX[4];
    float worldY[4];
    float worldZ[4];
    Color tint;
    Color emission;
};
static_assert(sizeof(MeshInstance) == 80, "the instance buffer layout is fixed");

struct MeshBatch {
    uint32_t mesh = 0;  // MeshCache slot
    bool unlit = false;
    uint32_t first = 0;  // into instances()
    uint32_t count = 0;
    float nearest = 0;  // view depth of the nearest instance's box
};

struct Quad {
    Tessel::Vector3G center;
    float size = 1;  // world units across
    Color color;
};
static_assert(sizeof(Quad) == 32, "the quad buffer layout is fixed");

struct QuadBatch {
    BlendMode blend = BlendMode::Alpha;
    uint32_t first = 0;  // into quads()
    uint32_t count = 0;
};

struct ViewSetup {
    Tessel::Matrix4x4G view;
    Tessel::Matrix4x4G projection;
    Tessel::Matrix4x4G viewProjection;  // view first, then projection
    Tessel::Vector3G position;
    Tessel::Vector3G right, up, forward;
    float aspect = 1;
    float tanHalfFov = 1;
};

class DrawList {
  public:
    // Fills the lists for the camera.
    void build(const RenderWorld& world, const Camera& camera, float aspect, MeshCache& meshes);
    void clear();

    const ViewSetup& view() const { return view_; }
    const std::vector<MeshInstance>& instances() const { return instances_; }
    const std::vector<MeshBatch>& opaque() const { return opaque_; }
    const std::vector<MeshBatch>& alpha() const { return alpha_; }
    const std::vector<MeshBatch>& additive() const { return additive_; }
    const std::vector<Quad>& quads() const { return quads_; }
    const std::vector<QuadBatch>& quadBatches() const { return quadBatches_; }
    // Renderers left out by the frustum this frame.
    uint32_t culled() const { return culled_; }
    // What drawing these lists costs, the sky's full-screen triangle included.
    const RenderStats& stats() const { return stats_; }

  private:
    struct MeshItem {
        uint64_t key;   // mesh slot and unlit flag
        float depth;    // of the box's centre
        float nearest;  // of the box's nearest corner
        const MeshRenderer* renderer;
    };
    struct QuadItem {
        float depth;
        Quad quad;
    };

    void collectMeshes(const RenderWorld& world, const Frustum& frustum, MeshCache& meshes);
    void collectQuads(const RenderWorld& world, const Frustum& frustum);
    void emitGrouped(std::vector<MeshItem>& items, std::vector<MeshBatch>& out, bool sorted);
    void emitQuads(std::vector<QuadItem>& items, BlendMode blend);
    void countStats(const MeshCache& meshes);
    float depthOf(const Tessel::Vector3G& p) const;
    float nearestDepthOf(const Tessel::BoundsG& box) const;

    ViewSetup view_;
    std::vector<MeshItem> opaqueItems_, alphaItems_, additiveItems_;
    std::vector<QuadItem> alphaQuads_, additiveQuads_;
    std::vector<MeshInstance> instances_;
    std::vector<MeshBatch> opaque_, alpha_, additive_;
    std::vector<Quad> quads_;
    std::vector<QuadBatch> quadBatches_;
    uint32_t culled_ = 0;
    uint32_t quadRenderers_ = 0;
    RenderStats stats_;
};

}  // namespace engine
