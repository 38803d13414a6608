#include "content/Meshes.h"

namespace content {

using Tessel::Vector3G;

void appendBox(engine::Mesh& mesh, const Vector3G& size, const engine::Color& color,
               const Vector3G& center) {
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
        for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u})
            mesh.triangles.push_back(base + i);
    }
    mesh.recalculateBounds();
}

std::shared_ptr<engine::Mesh> boxMesh(const Vector3G& size, const engine::Color& color,
                                      const Vector3G& center) {
    auto mesh = std::make_shared<engine::Mesh>();
    appendBox(*mesh, size, color, center);
    return mesh;
}

void paint(engine::Mesh& mesh, const engine::Color& color) {
    mesh.colors.assign(mesh.vertices.size(), color);
}

}  // namespace content
