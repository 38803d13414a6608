// The GPU copies of the meshes being drawn. Meshes are shared objects that may be freed,
// replaced or edited while the game runs, so each one is known by its owner (not just its
// address) and its revision; meshes with the same content share one copy, so scenery built
// from separate but equal meshes still draws as one instanced group. The GPU side is behind
// an uploader so the bookkeeping runs (and is tested) without a GL context.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"
#include "math/BoundsG.h"

namespace engine {

class MeshCache {
  public:
    class Uploader {
      public:
        virtual ~Uploader() = default;
        // Makes a GPU copy of a mesh with at least one triangle; returns its id.
        virtual uint32_t upload(const Mesh& mesh) = 0;
        virtual void release(uint32_t id) = 0;
    };

    static constexpr uint32_t kNone = UINT32_MAX;

    explicit MeshCache(Uploader* uploader = nullptr) : uploader_(uploader) {}
    ~MeshCache() { clear(); }
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The slot of the mesh's copy: uploaded the first time the mesh is seen, after it changed
    // (revision or sizes) and when another mesh took a freed one's address. kNone for no mesh
    // or one without a whole triangle.
    uint32_t resolve(const std::shared_ptr<Mesh>& mesh);

    // What the uploader returned for the slot.
    uint32_t gpuId(uint32_t slot) const { return slots_[slot].gpuId; }
    uint32_t triangles(uint32_t slot) const { return slots_[slot].triangles; }
    // Box of the vertices, worked out at upload (not trusted from the mesh).
    const Tessel::BoundsG& bounds(uint32_t slot) const { return slots_[slot].bounds; }

    // Lets go of the copies of meshes that no longer exist.
    void collect();
    // Releases every copy.
    void clear();

    size_t meshCount() const { return entries_.size(); }
    size_t liveSlots() const { return slots_.size() - freeSlots_.size(); }
    uint64_t uploads() const { return uploads_; }

    // The content key meshes are shared by.
    static uint64_t contentHash(const Mesh& mesh);

  private:
    struct Entry {
        std::weak_ptr<Mesh> owner;
        uint32_t revision = 0;
        size_t vertices = 0;
        size_t indices = 0;
        uint32_t slot = kNone;
    };
    struct Slot {
        uint64_t hash = 0;
        uint32_t gpuId = 0;
        uint32_t users = 0;
        uint32_t triangles = 0;
        Tessel::BoundsG bounds;
    };

    uint32_t acquire(const Mesh& mesh);
    void unuse(uint32_t slot);

    Uploader* uploader_;
    std::unordered_map<const Mesh*, Entry> entries_;
    std::unordered_map<uint64_t, uint32_t> byContent_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    uint64_t uploads_ = 0;
};

}  // namespace engine
