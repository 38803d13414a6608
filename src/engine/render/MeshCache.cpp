/*
 * Maps meshes to reference-counted slots, one per distinct content hash. resolve() checks whether
 * a mesh's entry is still current; if not, it gives up the old slot and acquires one by content,
 * uploading only when no live slot has that hash. Each entry with a slot accounts for one user,
 * and the GPU copy is released when the last user goes.
 */
#include "engine/render/MeshCache.h"

#include <cstring>

namespace engine {

namespace {

// FNV-1a over the raw bytes: content keys, computed once per upload.
struct MeshCacheHasher {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void list(const std::vector<T>& v) {
        // The length goes in first, so the same bytes split differently between neighbouring lists
        // hash differently.
        const uint64_t n = v.size();
        bytes(&n, sizeof n);
        if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
    }
};

// Compares ownership rather than addresses, which also works once the weak pointer has expired.
bool meshCacheSameOwner(const std::weak_ptr<Mesh>& a, const std::shared_ptr<Mesh>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

uint32_t meshCacheWholeTriangles(const Mesh& m) {
    return static_cast<uint32_t>(m.triangles.size() / 3);
}

}  // namespace

uint64_t MeshCache::contentHash(const Mesh& mesh) {
    MeshCacheHasher hasher;
    hasher.list(mesh.vertices);
    hasher.list(mesh.normals);
    hasher.list(mesh.colors);
    hasher.list(mesh.triangles);
    return hasher.h;
}

uint32_t MeshCache::resolve(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return kNone;
    auto it = entries_.find(mesh.get());
    if (it != entries_.end()) {
        Entry& e = it->second;
        if (meshCacheSameOwner(e.owner, mesh) && e.revision == mesh->revision() &&
            e.vertices == mesh->vertices.size() && e.indices == mesh->triangles.size()) {
            return e.slot;
        }
        // Edited, or a new mesh where a freed one used to be.
        if (e.slot != kNone) unuse(e.slot);
        // Reset at once, so the entry no longer refers to the slot it has just given up.
        e = Entry{};
    } else {
        it = entries_.emplace(mesh.get(), Entry{}).first;
    }
    Entry& e = it->second;
    e.owner = mesh;
    e.revision = mesh->revision();
    e.vertices = mesh->vertices.size();
    e.indices = mesh->triangles.size();
    e.slot = meshCacheWholeTriangles(*mesh) > 0 && !mesh->vertices.empty() ? acquire(*mesh) : kNone;
    return e.slot;
}

uint32_t MeshCache::acquire(const Mesh& mesh) {
    const uint64_t hash = contentHash(mesh);
    if (auto found = byContent_.find(hash); found != byContent_.end()) {
        ++slots_[found->second].users;
        return found->second;
    }
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        // Growing the vector can move the slots, so a reference from bounds() must not be held
        // across a resolve().
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.hash = hash;
    s.users = 1;
    s.triangles = meshCacheWholeTriangles(mesh);
    Tessel::Vector3G lo = mesh.vertices[0], hi = mesh.vertices[0];
    for (const Tessel::Vector3G& v : mesh.vertices) {
        lo = Tessel::Vector3G::min(lo, v);
        hi = Tessel::Vector3G::max(hi, v);
    }
    s.bounds = Tessel::BoundsG::fromMinMax(lo, hi);
    // Without an uploader the slot number stands in as the id.
    s.gpuId = uploader_ ? uploader_->upload(mesh) : slot;
    ++uploads_;
    byContent_.emplace(hash, slot);
    return slot;
}

void MeshCache::unuse(uint32_t slot) {
    Slot& s = slots_[slot];
    // Other entries still using the slot keep it alive. At zero the hash is removed as well, so
    // acquire() cannot find a released copy.
    if (s.users == 0 || --s.users > 0) return;
    if (uploader_) uploader_->release(s.gpuId);
    byContent_.erase(s.hash);
    freeSlots_.push_back(slot);
}

// Entries hold weak pointers and do not keep meshes alive. Until this runs, a freed mesh's entry
// still holds its slot.
void MeshCache::collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.slot != kNone) unuse(it->second.slot);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void MeshCache::clear() {
    for (auto& [mesh, e] : entries_) {
        // Goes through unuse() so that each GPU copy is released once, by its last user.
        if (e.slot != kNone) unuse(e.slot);
    }
    entries_.clear();
    byContent_.clear();
    slots_.clear();
    freeSlots_.clear();
}

}  // namespace engine
