// Triangle mesh data: positions, normals, vertex colours and triangle indices, with the
// bounds and normals worked out from them. Shared between the objects that show it.
#pragma once

#include <cstdint>
#include <vector>

#include "math/BoundsG.h"
#include "math/Vector3G.h"

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// How a drawn surface combines with what is behind it.
enum class BlendMode { Opaque, Alpha, Additive };

class Mesh {
  public:
    std::vector<Tessel::Vector3G> vertices;
    std::vector<Tessel::Vector3G> normals;
    std::vector<Color> colors;
    std::vector<uint32_t> triangles;  // three indices per triangle

    const Tessel::BoundsG& bounds() const { return bounds_; }
    // Counts edits, so the renderer knows to upload the mesh again. Clearing and recalculating
    // normals or bounds count; code that edits the lists in place otherwise calls markChanged().
    uint32_t revision() const { return revision_; }
    void markChanged() { ++revision_; }
    void clear();
    // Smooth normals from the triangles (area-weighted); vertices in no triangle get up.
    void recalculateNormals();
    void recalculateBounds();
    size_t triangleCount() const { return triangles.size() / 3; }

  private:
    Tessel::BoundsG bounds_;
    uint32_t revision_ = 0;
};

}  // namespace engine
