/*
 * Turns the render world into one camera's flat draw arrays. build() sets up the view first,
 * because culling and every depth value depend on it, then collects the visible renderers into
 * item lists and emits these as batches. A batch is only a range (first, count) into the shared
 * instance or quad array, so batches can be reordered without moving the data they point to. The
 * statistics come last, since they are counted from the finished batches.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/Billboard.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshCache.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkyGrid.h"
#include "engine/scene/GameObject.h"

namespace engine {

using Tessel::BoundsG;
using Tessel::Matrix4x4G;
using Tessel::Vector3G;

namespace {

constexpr float kDrawListDegToRad = 3.14159265f / 180;

Color drawListLerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Packs the slot above a one-bit unlit flag: slot 2 gives 4 when lit and 5 when unlit. Sorting by
// key therefore puts equal meshes with equal lighting side by side, and widening before the shift
// keeps the slot's top bit.
uint64_t drawListKey(uint32_t slot, bool unlit) {
    return (uint64_t(slot) << 1) | (unlit ? 1u : 0u);
}

}  // namespace

// A point is inside when -w <= x <= w, and likewise for y and z. Each bound gives one plane: w + x
// >= 0 and w - x >= 0 for the x pair.
Frustum Frustum::fromViewProjection(const Matrix4x4G& m) {
    // Clip coordinates are [p 1] * m, so each clip component is a column of m.
    auto column = [&m](int c) {
        return std::array<float, 4>{m.get(0, c), m.get(1, c), m.get(2, c), m.get(3, c)};
    };
    const auto x = column(0), y = column(1), z = column(2), w = column(3);
    Frustum f;
    const float signs[6] = {1, -1, 1, -1, 1, -1};
    const std::array<float, 4>* axes[6] = {&x, &x, &y, &y, &z, &z};
    for (int i = 0; i < 6; ++i) {
        const auto& a = *axes[i];
        const float s = signs[i];
        Plane& p = f.planes[i];
        // The normals are not scaled to unit length. intersects() needs only the sign of the
        // result, and a plane's scale affects all of its terms equally.
        p.n = {w[0] + s * a[0], w[1] + s * a[1], w[2] + s * a[2]};
        p.d = w[3] + s * a[3];
    }
    return f;
}

bool Frustum::intersects(const BoundsG& box) const {
    for (const Plane& p : planes) {
        // The box's half-width along the plane normal. With n = (1, 0, 0), d = 0 and a centre at x
        // = -2, an extent of 3 gives -2 + 3 = 1 and passes, while an extent of 1 gives -1 and is
        // rejected.
        const float reach = std::fabs(p.n.x) * box.extents.x + std::fabs(p.n.y) * box.extents.y +
                            std::fabs(p.n.z) * box.extents.z;
        if (Vector3G::dot(p.n, box.center) + p.d + reach < 0) return false;
    }
    return true;
}

// Clearing the vectors keeps their capacity for the next frame. The view setup is left as it was
// until build() overwrites it.
void DrawList::clear() {
    opaqueItems_.clear();
    alphaItems_.clear();
    additiveItems_.clear();
    alphaQuads_.clear();
    additiveQuads_.clear();
    instances_.clear();
    opaque_.clear();
    alpha_.clear();
    additive_.clear();
    quads_.clear();
    quadBatches_.clear();
    culled_ = 0;
    quadRenderers_ = 0;
    stats_ = RenderStats{};
}

// Signed distance along the camera's forward axis, negative behind it. It reads view_, so build()
// must have filled that in first.
float DrawList::depthOf(const Vector3G& p) const {
    return Vector3G::dot(p - view_.position, view_.forward);
}

float DrawList::nearestDepthOf(const BoundsG& box) const {
    const Vector3G& f = view_.forward;
    const float reach = std::fabs(f.x) * box.extents.x + std::fabs(f.y) * box.extents.y +
                        std::fabs(f.z) * box.extents.z;
    return depthOf(box.center) - reach;
}

void DrawList::build(const RenderWorld& world, const Camera& camera, float aspect,
                     MeshCache& meshes) {
    clear();
    const Transform& t = camera.transform();
    view_.view = camera.viewMatrix();
    view_.projection = camera.projectionMatrix(aspect);
    view_.viewProjection = view_.projection * view_.view;
    view_.position = t.position();
    view_.right = t.right();
    view_.up = t.up();
    view_.forward = t.forward();
    // Falls back to 1 just as projectionMatrix() does, so the stored aspect agrees with the
    // projection.
    view_.aspect = aspect > 0 ? aspect : 1;
    view_.tanHalfFov = std::tan(camera.fieldOfView * 0.5f * kDrawListDegToRad);
    const Frustum frustum = Frustum::fromViewProjection(view_.viewProjection);

    collectMeshes(world, frustum, meshes);
    // Instances go in draw order: opaque, alpha, additive.
    emitGrouped(opaqueItems_, opaque_, false);
    // Nearest first: what a group hides fails the depth test before it is shaded.
    std::sort(opaque_.begin(), opaque_.end(),
              [](const MeshBatch& a, const MeshBatch& b) { return a.nearest < b.nearest; });
    // These batches keep the depth order of their instances. Sorting them by nearest, as is done
    // for the opaque ones, would break back-to-front blending.
    emitGrouped(alphaItems_, alpha_, true);
    emitGrouped(additiveItems_, additive_, false);
    collectQuads(world, frustum);
    // Glows on top of smoke: alpha quads first.
    emitQuads(alphaQuads_, BlendMode::Alpha);
    emitQuads(additiveQuads_, BlendMode::Additive);
    countStats(meshes);
}

void DrawList::collectMeshes(const RenderWorld& world, const Frustum& frustum, MeshCache& meshes) {
    for (const MeshRenderer* r : world.meshRenderers()) {
        // Resolving comes before the frustum test because the box is taken from the cache, so even
        // a mesh that is then culled may be uploaded here. Renderers with nothing to draw are
        // skipped without counting as culled.
        const uint32_t slot = meshes.resolve(r->sharedMesh());
        if (slot == MeshCache::kNone) continue;
        const Matrix4x4G& m = r->transform().localToWorldMatrix();
        const BoundsG box = m.transformBounds(meshes.bounds(slot));
        if (!frustum.intersects(box)) {
            ++culled_;
            continue;
        }
        MeshItem item{drawListKey(slot, r->unlit), depthOf(box.center), nearestDepthOf(box), r};
        switch (r->blend) {
            case BlendMode::Opaque:
                opaqueItems_.push_back(item);
                break;
            case BlendMode::Alpha:
                alphaItems_.push_back(item);
                break;
            case BlendMode::Additive:
                additiveItems_.push_back(item);
                break;
        }
    }
}

// Appends one instance per item and opens a new batch whenever the key changes. Sorted by key, 4,
// 4, 5 becomes two batches with counts 2 and 1. Sorted by depth, 4, 6, 4 stays three batches,
// since joining the two 4s would draw one of them out of order. The output list must start empty,
// or the first item could join an old batch whose range ends elsewhere.
void DrawList::emitGrouped(std::vector<MeshItem>& items, std::vector<MeshBatch>& out,
                           bool backToFront) {
    if (backToFront) {
        std::sort(items.begin(), items.end(),
                  [](const MeshItem& a, const MeshItem& b) { return a.depth > b.depth; });
    } else {
        std::sort(items.begin(), items.end(),
                  [](const MeshItem& a, const MeshItem& b) { return a.key < b.key; });
    }
    for (const MeshItem& item : items) {
        if (out.empty() || drawListKey(out.back().mesh, out.back().unlit) != item.key) {
            MeshBatch b;
            b.mesh = static_cast<uint32_t>(item.key >> 1);
            b.unlit = (item.key & 1) != 0;
            b.first = static_cast<uint32_t>(instances_.size());
            b.nearest = item.nearest;
            out.push_back(b);
        }
        ++out.back().count;
        out.back().nearest = std::min(out.back().nearest, item.nearest);
        const Matrix4x4G& m = item.renderer->transform().localToWorldMatrix();
        // With row vectors a world coordinate comes from a matrix column: world x = x*m00 + y*m10
        // + z*m20 + m30. The columns are therefore stored as the instance's rows.
        MeshInstance inst{{m.m00, m.m10, m.m20, m.m30},
                          {m.m01, m.m11, m.m21, m.m31},
                          {m.m02, m.m12, m.m22, m.m32},
                          item.renderer->color,
                          item.renderer->emission};
        instances_.push_back(inst);
    }
}

void DrawList::collectQuads(const RenderWorld& world, const Frustum& frustum) {
    for (const Billboard* b : world.billboards()) {
        if (b->size <= 0 || !frustum.intersects(b->worldBounds())) {
            ++culled_;
            continue;
        }
        ++quadRenderers_;
        const Vector3G p = b->transform().position();
        QuadItem q{depthOf(p), Quad{p, b->size, b->color}};
        (b->blend == BlendMode::Additive ? additiveQuads_ : alphaQuads_).push_back(q);
    }
    for (const ParticleSystem* s : world.particleSystems()) {
        if (s->particleCount() == 0) continue;
        // A system is kept or culled as a whole; its particles are not tested one by one.
        if (!frustum.intersects(s->worldBounds())) {
            ++culled_;
            continue;
        }
        ++quadRenderers_;
        auto& out = s->blend == BlendMode::Additive ? additiveQuads_ : alphaQuads_;
        const Matrix4x4G& m = s->transform().localToWorldMatrix();
        for (const ParticleSystem::Particle& p : s->particles()) {
            // Fraction of life used up, from 0 to 1. A particle without a positive lifetime counts
            // as finished and takes the end size and colour.
            const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1;
            const Vector3G at = s->worldSpace ? p.position : m.multiplyPoint3x4(p.position);
            // The factor moves from 1 at birth to endSizeFactor at death: size 2 with factor 3 is
            // 2 * (1 + 2 * 0.5) = 4 at half life. A factor of 0 shrinks the particle to nothing,
            // and it is then skipped.
            const float size = p.size * (1 + (s->endSizeFactor - 1) * life);
            if (size <= 0) continue;
            out.push_back(
                {depthOf(at), Quad{at, size, drawListLerp(s->startColor, s->endColor, life)}});
        }
    }
}

void DrawList::emitQuads(std::vector<QuadItem>& items, BlendMode blend) {
    if (items.empty()) return;
    // Only alpha blending depends on order. Additive quads give the same sum either way, so they
    // skip the sort.
    if (blend == BlendMode::Alpha) {
        std::sort(items.begin(), items.end(),
                  [](const QuadItem& a, const QuadItem& b) { return a.depth > b.depth; });
    }
    QuadBatch batch;
    batch.blend = blend;
    batch.first = static_cast<uint32_t>(quads_.size());
    batch.count = static_cast<uint32_t>(items.size());
    for (const QuadItem& q : items)
        quads_.push_back(q.quad);
    quadBatches_.push_back(batch);
}

// A billboard or a whole particle system counts as one instance, however many quads it makes. Ten
// instances of a 12-triangle mesh in one batch plus one system of 50 particles give 3 draw calls
// with the sky, 11 instances and 120 + 100 triangles on top of the sky's.
void DrawList::countStats(const MeshCache& meshes) {
    RenderStats s;
    s.drawCalls = 1;  // the sky
    s.triangles = SkyGrid::kTriangles;
    for (const auto* list : {&opaque_, &alpha_, &additive_}) {
        for (const MeshBatch& b : *list) {
            ++s.drawCalls;
            s.triangles += meshes.triangles(b.mesh) * b.count;
            s.instances += b.count;
        }
    }
    s.drawCalls += static_cast<uint32_t>(quadBatches_.size());
    s.triangles += 2 * static_cast<uint32_t>(quads_.size());
    s.instances += quadRenderers_;
    stats_ = s;
}

}  // namespace engine
