/*
 * Exercises MeshCache against a fake GPU that records uploads and releases. A test builds meshes,
 * passes them to resolve() to get a slot, then compares what the cache reports for that slot with
 * what the fake still holds alive. Dropping the last shared_ptr to a mesh releases nothing by
 * itself; the copy goes when collect() or clear() runs, or when a later resolve() finds the entry
 * outdated. The tests therefore follow a fixed order of resolve, change or reset, then collect.
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/MeshCache.h"

using engine::Mesh;
using engine::MeshCache;
using Tessel::Vector3G;

namespace {

// Stands in for the GPU: hands out ids and remembers what is alive and what it was given.
struct MeshCacheTestGpu : MeshCache::Uploader {
    // Ids count up and are not handed out again after a release, so a second release of the same
    // id finds nothing in live.
    uint32_t next = 100;
    std::vector<uint32_t> live;
    std::vector<size_t> triangleCounts;  // per upload, in order
    uint32_t upload(const Mesh& m) override {
        live.push_back(next);
        triangleCounts.push_back(m.triangleCount());
        return next++;
    }
    void release(uint32_t id) override {
        auto it = std::find(live.begin(), live.end(), id);
        // On failure ASSERT_NE returns from release(), so erase() is not reached with the end
        // iterator. It can be used here because the function returns void.
        ASSERT_NE(it, live.end()) << "released twice or never uploaded: " << id;
        live.erase(it);
    }
};

// Builds n separate triangles side by side, sharing no vertices. Triangle i spans x from i + shift
// to i + shift + 1, so n = 2 with shift = 5 covers 5 to 7. Equal arguments give equal content, and
// a different shift gives different content with the same counts.
std::shared_ptr<Mesh> meshCacheTris(int n, float shift = 0) {
    auto m = std::make_shared<Mesh>();
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i) + shift;
        // Taken before the insert, so it is the index of the first of the three new vertices: 0,
        // 3, 6 and so on.
        const auto base = static_cast<uint32_t>(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {{x, 0, 0}, {x, 1, 0}, {x + 1, 0, 0}});
        m->triangles.insert(m->triangles.end(), {base, base + 1, base + 2});
    }
    m->recalculateNormals();
    m->recalculateBounds();
    return m;
}

class MeshCacheTest : public ::testing::Test {
  protected:
    MeshCacheTestGpu gpu;
    // Declared after gpu because it keeps a pointer to it: members are destroyed in reverse order,
    // so the uploader outlives the cache.
    MeshCache cache{&gpu};
};

TEST_F(MeshCacheTest, AMeshIsUploadedOnceHoweverOftenItIsDrawn) {
    auto m = meshCacheTris(3);
    const uint32_t slot = cache.resolve(m);
    ASSERT_NE(slot, MeshCache::kNone);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cache.resolve(m), slot);
    EXPECT_EQ(gpu.live.size(), 1u);
    EXPECT_EQ(cache.triangles(slot), 3u);
    // A slot is the cache's own number and gpuId() translates it to the id that upload() returned;
    // the two need not be equal.
    EXPECT_EQ(cache.gpuId(slot), gpu.live[0]);
}

TEST_F(MeshCacheTest, MeshesWithTheSameContentShareOneCopyAndOthersDoNot) {
    auto a = meshCacheTris(2), b = meshCacheTris(2), other = meshCacheTris(2, 5);
    const uint32_t sa = cache.resolve(a);
    EXPECT_EQ(cache.resolve(b), sa);
    EXPECT_NE(cache.resolve(other), sa);
    EXPECT_EQ(gpu.live.size(), 2u);
    // The shared copy lives while either mesh does.
    a.reset();
    cache.collect();
    // Still two: b keeps the shared copy alive, and other has its own.
    EXPECT_EQ(gpu.live.size(), 2u);
    b.reset();
    cache.collect();
    EXPECT_EQ(gpu.live.size(), 1u);
    EXPECT_EQ(cache.meshCount(), 1u);
}

TEST_F(MeshCacheTest, AFreedMeshIsReleasedByCollect) {
    auto m = meshCacheTris(4);
    cache.resolve(m);
    m.reset();
    // The mesh is already gone here, yet its copy stays until collect() runs.
    EXPECT_EQ(gpu.live.size(), 1u) << "nothing is released before collect";
    cache.collect();
    EXPECT_TRUE(gpu.live.empty());
    EXPECT_EQ(cache.meshCount(), 0u);
    EXPECT_EQ(cache.liveSlots(), 0u);
}

TEST_F(MeshCacheTest, ANewMeshAtAFreedOnesAddressGetsItsOwnCopy) {
    // Both meshes are built in the same storage, so the second has the first one's address.
    alignas(Mesh) static unsigned char storage[sizeof(Mesh)];
    // The deleter runs the destructor but frees no memory, since the storage is static. The
    // previous mesh must be destroyed before the next call, or two objects would overlap.
    auto inPlace = [](int n, float shift) {
        Mesh* m = new (storage) Mesh(*meshCacheTris(n, shift));
        return std::shared_ptr<Mesh>(m, [](Mesh* p) { p->~Mesh(); });
    };
    auto first = inPlace(2, 0);
    cache.resolve(first);
    const Mesh* address = first.get();
    first.reset();  // no collect in between: the stale entry is still there
    auto second = inPlace(5, 10);
    ASSERT_EQ(second.get(), address);
    // An entry looked up by address alone would match the dead two-triangle mesh and return its
    // copy. The new mesh has to be told apart and uploaded with its 5 triangles.
    const uint32_t s2 = cache.resolve(second);
    EXPECT_EQ(cache.triangles(s2), 5u);
    EXPECT_EQ(gpu.triangleCounts.back(), 5u);
    EXPECT_EQ(gpu.live.size(), 1u) << "the old copy was let go";
    second.reset();
    cache.collect();
    EXPECT_TRUE(gpu.live.empty());
}

// Three ways a change is noticed: through recalculateBounds(), through markChanged(), and, with
// neither call, through a different triangle count.
TEST_F(MeshCacheTest, EditsAreUploadedAgain) {
    struct Edit {
        const char* name;
        void (*apply)(Mesh&);
        size_t triangles;
    };
    const Edit edits[] = {
        {"recalculated bounds after moving vertices",
         [](Mesh& m) {
             for (Vector3G& v : m.vertices)
                 v.y += 2;
             m.recalculateBounds();
         },
         2},
        {"marked changed after recolouring",
         [](Mesh& m) {
             m.colors.assign(m.vertices.size(), engine::Color{1, 0, 0, 1});
             m.markChanged();
         },
         2},
        {"a triangle dropped without telling", [](Mesh& m) { m.triangles.resize(3); }, 1},
    };
    for (const Edit& e : edits) {
        auto m = meshCacheTris(2);
        cache.resolve(m);
        // The count runs on across the cases, so each one compares with the value just before its
        // edit.
        const size_t uploads = cache.uploads();
        e.apply(*m);
        const uint32_t slot = cache.resolve(m);
        EXPECT_EQ(cache.uploads(), uploads + 1) << e.name;
        EXPECT_EQ(cache.triangles(slot), e.triangles) << e.name;
        m.reset();
        cache.collect();
        // The mesh is gone, so anything left in live could only be a copy that the second
        // resolve() failed to release.
        EXPECT_TRUE(gpu.live.empty()) << e.name << ": the copy before the edit leaked";
    }
}

TEST_F(MeshCacheTest, MeshesWithoutAWholeTriangleAreNotDrawn) {
    auto none = std::make_shared<Mesh>();
    auto partial = std::make_shared<Mesh>();
    // Two indices don't make a triangle, so this mesh has vertices but nothing to draw, unlike
    // none, which is wholly empty.
    partial->vertices = {{0, 0, 0}, {1, 0, 0}};
    partial->triangles = {0, 1};
    EXPECT_EQ(cache.resolve(nullptr), MeshCache::kNone);
    EXPECT_EQ(cache.resolve(none), MeshCache::kNone);
    EXPECT_EQ(cache.resolve(partial), MeshCache::kNone);
    EXPECT_TRUE(gpu.live.empty());
    // Filled in later, it is drawn.
    *partial = *meshCacheTris(1);
    EXPECT_NE(cache.resolve(partial), MeshCache::kNone);
}

TEST_F(MeshCacheTest, BoundsComeFromTheVerticesNotFromTheMesh) {
    auto m = meshCacheTris(2);
    for (Vector3G& v : m->vertices)
        v.z += 50;  // moved, bounds not recalculated
    m->markChanged();
    const uint32_t slot = cache.resolve(m);
    // The mesh's own bounds still say z = 0 from meshCacheTris(), so 50 can only come from reading
    // the vertices. The second triangle ends at x = 1 + 1 = 2.
    EXPECT_FLOAT_EQ(cache.bounds(slot).min().z, 50);
    EXPECT_FLOAT_EQ(cache.bounds(slot).max().x, 2);
}

TEST_F(MeshCacheTest, ClearReleasesEveryCopy) {
    auto a = meshCacheTris(1), b = meshCacheTris(2), c = meshCacheTris(3);
    cache.resolve(a);
    cache.resolve(b);
    cache.resolve(c);
    ASSERT_EQ(gpu.live.size(), 3u);
    // The three meshes are still held here, so clear() releases copies whether or not their mesh
    // is alive, and a later resolve() uploads again.
    cache.clear();
    EXPECT_TRUE(gpu.live.empty());
    // Still usable afterwards.
    EXPECT_NE(cache.resolve(a), MeshCache::kNone);
    EXPECT_EQ(gpu.live.size(), 1u);
}

}  // namespace
