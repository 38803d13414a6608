/*
 * Checks how DrawList::build turns renderers, billboards and particles into instances, quads and
 * the batches that draw them. The fixture keeps one camera, one mesh cache and one list; object()
 * adds to the scene, build() refills the list, and the tests compare batches, instance data and
 * statistics. Opaque and additive objects are grouped by mesh and lighting, alpha objects are
 * sorted by depth first, and whatever lies outside the frustum is dropped. The sky adds one draw
 * call and its own triangles to the totals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/Billboard.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshCache.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkyGrid.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using engine::BlendMode;
using engine::DrawList;
using engine::GameObject;
using engine::Mesh;
using engine::MeshBatch;
using engine::MeshCache;
using engine::MeshRenderer;
using Tessel::BoundsG;
using Tessel::Vector3G;
using testing_support::EngineTest;

namespace {

// A unit cube of 12 triangles around its origin, one colour per call so meshes can differ.
std::shared_ptr<Mesh> drawListCube(float shade = 1) {
    auto m = std::make_shared<Mesh>();
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the sign on x, y and z: i = 5 is binary 101 and gives
        // (0.5, -0.5, 0.5).
        m->vertices.push_back(
            {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
        m->colors.push_back({shade, shade, shade, 1});
    }
    m->triangles = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                    2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7};
    // Normals and bounds are derived from the vertices and triangles, so both are calculated after
    // these are filled in.
    m->recalculateNormals();
    m->recalculateBounds();
    return m;
}

class DrawListTest : public EngineTest {
  protected:
    // The eye stays at the origin looking along +z, so an object's z is its depth. The far clip of
    // 500 is what the culling test's object at z = 600 must fall beyond.
    DrawListTest() {
        GameObject& eye = make("Eye");
        camera = &eye.addComponent<engine::Camera>();
        camera->farClip = 500;
    }
    // The mesh may be null or empty, which the test of meshless renderers relies on. The renderer
    // comes back by reference so that a test can go on to set its tint, transform or enabled
    // state.
    MeshRenderer& object(const Vector3G& at, std::shared_ptr<Mesh> mesh,
                         BlendMode blend = BlendMode::Opaque, bool unlit = false) {
        GameObject& o = make("Object");
        o.transform().setPosition(at);
        o.addComponent<engine::MeshFilter>().mesh = std::move(mesh);
        auto& r = o.addComponent<MeshRenderer>();
        r.blend = blend;
        r.unlit = unlit;
        return r;
    }
    // Returns the fixture's one list, not a copy: a reference kept from an earlier call shows the
    // new contents after the next build. The aspect is fixed at 16:9, whatever the screen size.
    const DrawList& build() {
        list.build(eng().render(), *camera, 16.0f / 9.0f, cache);
        return list;
    }
    uint32_t instancesIn(const std::vector<MeshBatch>& batches) {
        uint32_t n = 0;
        for (const MeshBatch& b : batches)
            n += b.count;
        return n;
    }

    // Owned by its scene object, not by the fixture.
    engine::Camera* camera = nullptr;
    MeshCache cache;  // no GPU: slots stand in for GPU ids
    DrawList list;
};

TEST_F(DrawListTest, ObjectsSharingAMeshAreOneInstancedDraw) {
    auto cube = drawListCube();
    for (int i = 0; i < 20; ++i)
        object({float(i % 5) * 3 - 6, 0, 20 + float(i / 5) * 4}, cube);
    const DrawList& l = build();
    // The twenty cubes stand in five columns from x = -6 to 6 and four rows from z = 20 to 32, all
    // in view. Sharing one mesh pointer is what makes them a single batch.
    ASSERT_EQ(l.opaque().size(), 1u);
    EXPECT_EQ(l.opaque()[0].count, 20u);
    EXPECT_EQ(l.instances().size(), 20u);
    EXPECT_EQ(l.stats().drawCalls, 2u) << "the cubes and the sky";
    EXPECT_EQ(l.stats().triangles, 20u * 12u + engine::SkyGrid::kTriangles);
    EXPECT_EQ(l.stats().instances, 20u);
}

TEST_F(DrawListTest, GroupsSplitByMeshBlendAndUnlit) {
    auto grey = drawListCube(0.5f), white = drawListCube(1);
    struct Placed {
        std::shared_ptr<Mesh> mesh;
        BlendMode blend;
        bool unlit;
    };
    const Placed placed[] = {
        {grey, BlendMode::Opaque, false},    {grey, BlendMode::Opaque, false},
        {grey, BlendMode::Opaque, true},     {white, BlendMode::Opaque, false},
        {white, BlendMode::Additive, false}, {white, BlendMode::Additive, false},
        {grey, BlendMode::Additive, true},
    };
    std::vector<MeshRenderer*> renderers;
    float z = 20;
    for (const Placed& p : placed) {
        // The objects stand 3 apart from z = 20 on, so that an instance can later be traced back
        // to its renderer by its z alone.
        renderers.push_back(&object({0, 0, z}, p.mesh, p.blend, p.unlit));
        z += 3;
    }
    const DrawList& l = build();
    EXPECT_EQ(l.opaque().size(), 3u);    // grey lit x2, grey unlit, white lit
    EXPECT_EQ(l.additive().size(), 2u);  // white lit x2, grey unlit
    EXPECT_EQ(instancesIn(l.opaque()), 4u);
    EXPECT_EQ(instancesIn(l.additive()), 3u);
    // Every instance of a batch belongs to an object of the batch's mesh, blend and unlit.
    for (const auto* batches : {&l.opaque(), &l.additive()}) {
        const BlendMode blend = batches == &l.opaque() ? BlendMode::Opaque : BlendMode::Additive;
        for (const MeshBatch& b : *batches) {
            for (uint32_t i = b.first; i < b.first + b.count; ++i) {
                const float at = l.instances()[i].worldZ[3];
                // Undoes the spacing: z = 29 gives 9 / 3 = 3, the fourth renderer. The added 0.5
                // rounds to the nearest index, so a small float error cannot slip to the one
                // before.
                const MeshRenderer* r = renderers[static_cast<size_t>((at - 20) / 3 + 0.5f)];
                EXPECT_EQ(r->blend, blend) << "at " << at;
                EXPECT_EQ(r->unlit, b.unlit) << "at " << at;
                // resolve() on the same cache gives the id that the build stored in the batch, so
                // ids can be compared directly.
                EXPECT_EQ(cache.resolve(r->gameObject().getComponent<engine::MeshFilter>()->mesh),
                          b.mesh)
                    << "at " << at;
            }
        }
    }
    // The sky, three opaque batches and two additive ones.
    EXPECT_EQ(l.stats().drawCalls, 1u + 3u + 2u);
}

TEST_F(DrawListTest, EachInstanceCarriesItsPlacementTintAndEmission) {
    auto cube = drawListCube();
    MeshRenderer& a = object({2, 3, 30}, cube);
    a.color = {1, 0, 0, 1};
    a.emission = {0, 0.5f, 0, 1};
    a.transform().setLocalScale({2, 2, 2});
    MeshRenderer& b = object({-4, 0, 40}, cube);
    b.color = {0, 0, 1, 1};
    const DrawList& l = build();
    ASSERT_EQ(l.instances().size(), 2u);
    for (const engine::MeshInstance& inst : l.instances()) {
        // The order of the instances is not assumed; the tint tells them apart, so the two colours
        // must differ.
        const MeshRenderer& r = inst.tint == a.color ? a : b;
        const auto& m = r.transform().localToWorldMatrix();
        // (local, 1) through the rows gives the same point as the transform.
        const Vector3G local{0.5f, -0.5f, 0.25f};
        const Vector3G expected = m.multiplyPoint3x4(local);
        // Each row holds three matrix factors and then the translation. For the first object,
        // scaled by 2 and placed at (2, 3, 30), the local point comes out as (2 * 0.5 + 2, 2 *
        // -0.5 + 3, 2 * 0.25 + 30) = (3, 2, 30.5).
        auto row = [&local](const float* w) {
            return w[0] * local.x + w[1] * local.y + w[2] * local.z + w[3];
        };
        EXPECT_NEAR(row(inst.worldX), expected.x, 1e-5);
        EXPECT_NEAR(row(inst.worldY), expected.y, 1e-5);
        EXPECT_NEAR(row(inst.worldZ), expected.z, 1e-5);
        EXPECT_EQ(inst.emission, r.emission);
    }
}

TEST_F(DrawListTest, ObjectsOutsideTheFrustumAreLeftOut) {
    auto cube = drawListCube();
    // Half the view's width 20 units ahead.
    const float edge = 20 * std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180) * 16 / 9;
    struct Where {
        const char* name;
        Vector3G at;
        bool seen;
    };
    // The cube reaches 0.5 from its centre. At 0.3 past the edge a part of it is still in view, at
    // 2 past it nothing is, so testing the centre alone would fail. The cube at the near clip
    // covers z -0.3 to 0.7.
    const Where places[] = {{"ahead", {0, 0, 20}, true},
                            {"behind", {0, 0, -20}, false},
                            {"far left", {-200, 0, 20}, false},
                            {"far above", {0, 200, 20}, false},
                            {"past the far clip", {0, 0, 600}, false},
                            {"straddling the near clip", {0, 0, 0.2f}, true},
                            {"across the left edge", {-edge - 0.3f, 0, 20}, true},
                            {"just past the left edge", {-edge - 2, 0, 20}, false}};
    for (const Where& w : places) {
        MeshRenderer& r = object(w.at, cube);
        const DrawList& l = build();
        EXPECT_EQ(l.instances().size(), w.seen ? 1u : 0u) << w.name;
        EXPECT_EQ(l.culled(), w.seen ? 0u : 1u) << w.name;
        // Each place is tested with a single object. No frame runs before the next build, so a
        // destroyed object must leave the render world at once or the counts would grow.
        eng().destroy(&r.gameObject());
    }
}

TEST_F(DrawListTest, TheFrustumFollowsTheCamera) {
    auto cube = drawListCube();
    object({0, 0, -30}, cube);
    EXPECT_TRUE(build().instances().empty());
    // Turned round, the eye sees the cube at z = -30. Then it moves to z = -60 and looks along +z
    // again, with the same cube 30 ahead, so the frustum must be taken anew from the transform at
    // every build.
    camera->transform().setEulerAngles({0, 180, 0});
    EXPECT_EQ(build().instances().size(), 1u);
    camera->transform().setPosition({0, 0, -60});
    camera->transform().setEulerAngles({0, 0, 0});
    EXPECT_EQ(build().instances().size(), 1u);
}

TEST_F(DrawListTest, AlphaObjectsAreDrawnBackToFrontAndNeighboursShareADraw) {
    auto shadow = drawListCube(0.1f), bubble = drawListCube(0.9f);
    // Farthest first once sorted: 90 and 80 share the shadow mesh, then the bubble at 60,
    // then shadows at 40 and 20.
    for (float z : {40.0f, 90.0f, 20.0f, 80.0f})
        object({0, 0, z}, shadow, BlendMode::Alpha);
    object({0, 0, 60}, bubble, BlendMode::Alpha);
    const DrawList& l = build();
    // Five objects need three draws. Joining all the shadows in one batch would save a draw but
    // put the bubble out of its place in the depth order.
    ASSERT_EQ(l.alpha().size(), 3u);
    EXPECT_EQ(l.alpha()[0].count, 2u);
    EXPECT_EQ(l.alpha()[1].count, 1u);
    EXPECT_EQ(l.alpha()[2].count, 2u);
    // Not reset between batches, so the order is checked across the whole alpha pass and not just
    // within one draw.
    float last = 1e9f;
    for (const MeshBatch& b : l.alpha()) {
        for (uint32_t i = b.first; i < b.first + b.count; ++i) {
            const float z = l.instances()[i].worldZ[3];
            EXPECT_LT(z, last) << "alpha instances must come farthest first";
            last = z;
        }
    }
    EXPECT_TRUE(l.opaque().empty());
}

// Opaque groups are drawn nearest first, so what they hide fails the depth test unshaded; a
// group is as near as its nearest instance, and a long object as near as its nearest end.
TEST_F(DrawListTest, OpaqueGroupsAreDrawnNearestFirst) {
    auto far = drawListCube(0.2f), middle = drawListCube(0.4f), near = drawListCube(0.6f);
    object({0, 0, 80}, far);
    object({0, 0, 50}, middle);
    object({0, 0, 30}, near);
    object({0, 0, 12}, far);  // pulls the far group in front
    // A road-like slab whose centre is the farthest of all but whose near end is closest.
    auto slab = drawListCube(0.8f);
    // Scaled to a length of 190 around z = 100, the slab covers z 5 to 195. Its near end at 5
    // comes before the cubes whose front faces are at 11.5, 29.5 and 49.5, which gives the order
    // expected below.
    object({0, -3, 100}, slab).transform().setLocalScale({4, 1, 190});
    const DrawList& l = build();
    ASSERT_EQ(l.opaque().size(), 4u);
    EXPECT_EQ(l.opaque()[0].mesh, cache.resolve(slab));
    EXPECT_EQ(l.opaque()[1].mesh, cache.resolve(far));
    // The cubes at 12 and 80 stay in one draw: sorting moves whole groups and never splits them.
    EXPECT_EQ(l.opaque()[1].count, 2u);
    EXPECT_EQ(l.opaque()[2].mesh, cache.resolve(near));
    EXPECT_EQ(l.opaque()[3].mesh, cache.resolve(middle));
    for (size_t i = 1; i < l.opaque().size(); ++i)
        EXPECT_LE(l.opaque()[i - 1].nearest, l.opaque()[i].nearest);
}

TEST_F(DrawListTest, BillboardsAndParticlesBecomeOneQuadBatchPerBlendMode) {
    for (auto [z, blend] :
         {std::pair{20.0f, BlendMode::Additive}, std::pair{30.0f, BlendMode::Alpha},
          std::pair{25.0f, BlendMode::Additive}}) {
        GameObject& o = make("Light");
        o.transform().setPosition({1, 1, z});
        auto& b = o.addComponent<engine::Billboard>();
        b.blend = blend;
        b.size = 2;
    }
    GameObject& smoke = make("Smoke");
    smoke.transform().setPosition({0, 0, 15});
    auto& p = smoke.addComponent<engine::ParticleSystem>();
    p.blend = BlendMode::Alpha;
    p.rateOverTime = 60;
    p.startLifetime = 10;
    p.startSpeed = 1;
    p.startColor = {1, 1, 1, 1};
    p.endColor = {1, 1, 1, 0};
    // Size grows towards three times the start and alpha falls to 0 over a particle's life, so one
    // that has aged must be larger than startSize and fainter than 1.
    p.endSizeFactor = 3;
    p.Play();
    frame(30);
    ASSERT_GT(p.particleCount(), 10u);

    const DrawList& l = build();
    ASSERT_EQ(l.quadBatches().size(), 2u);
    // Alpha quads come first in the list and additive ones after them, each batch being a range of
    // the same quad array.
    const engine::QuadBatch& alpha = l.quadBatches()[0];
    const engine::QuadBatch& additive = l.quadBatches()[1];
    EXPECT_EQ(alpha.blend, BlendMode::Alpha);
    // All the particles and the one alpha billboard share this batch; the two additive billboards
    // make up the other.
    EXPECT_EQ(alpha.count, p.particleCount() + 1);
    EXPECT_EQ(additive.blend, BlendMode::Additive);
    EXPECT_EQ(additive.count, 2u);
    EXPECT_EQ(l.quads().size(), alpha.count + additive.count);
    // Alpha quads farthest first: the billboard at 30 before the smoke around 15.
    EXPECT_FLOAT_EQ(l.quads()[alpha.first].center.z, 30);
    // Older particles have grown and faded.
    float biggest = 0, faintest = 1;
    // Starts one past the first quad, which is the billboard at z = 30, so that its size and
    // colour do not enter the comparison.
    for (uint32_t i = alpha.first + 1; i < alpha.first + alpha.count; ++i) {
        biggest = std::max(biggest, l.quads()[i].size);
        faintest = std::min(faintest, l.quads()[i].color.a);
    }
    EXPECT_GT(biggest, p.startSize);
    EXPECT_LT(faintest, 1);
    EXPECT_EQ(l.stats().drawCalls, 1u + 2u);
    // Two triangles for each quad, on top of the sky's own.
    EXPECT_EQ(l.stats().triangles,
              engine::SkyGrid::kTriangles + 2u * static_cast<uint32_t>(l.quads().size()));
}

TEST_F(DrawListTest, HiddenRenderersAndMeshlessOnesDrawNothing) {
    auto cube = drawListCube();
    MeshRenderer& off = object({0, 0, 20}, cube);
    off.setEnabled(false);
    MeshRenderer& inactive = object({0, 0, 25}, cube);
    // The renderer itself is still enabled here; its object being inactive must be enough to hide
    // it.
    inactive.gameObject().setActive(false);
    object({0, 0, 30}, nullptr);
    // A mesh that exists but has no triangles must be skipped just like a missing one, without an
    // empty draw call.
    object({0, 0, 35}, std::make_shared<Mesh>());
    const DrawList& l = build();
    EXPECT_TRUE(l.instances().empty());
    EXPECT_EQ(l.stats().drawCalls, 1u) << "the sky only";
}

TEST_F(DrawListTest, AMeshReplacedOnTheFilterIsDrawnAsTheNewOne) {
    // The cube is handed over as a temporary, so the filter holds the test's only reference to it
    // and replacing the mesh lets it go.
    MeshRenderer& r = object({0, 0, 20}, drawListCube());
    const DrawList& l = build();
    ASSERT_EQ(l.opaque().size(), 1u);
    EXPECT_EQ(cache.triangles(l.opaque()[0].mesh), 12u);
    auto flat = std::make_shared<Mesh>();
    flat->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    flat->triangles = {0, 1, 2};
    r.gameObject().getComponent<engine::MeshFilter>()->mesh = flat;  // the cube is freed
    // Refills the list that l refers to, so the checks below read the new batch.
    build();
    ASSERT_EQ(l.opaque().size(), 1u);
    EXPECT_EQ(cache.triangles(l.opaque()[0].mesh), 1u);
    // Drops the slot of the freed cube, which leaves only the one of the flat mesh.
    cache.collect();
    EXPECT_EQ(cache.liveSlots(), 1u);
}

}  // namespace
