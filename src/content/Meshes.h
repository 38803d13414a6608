// Procedural low-poly meshes for the content: boxes and the like, vertex-coloured.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "math/Vector3G.h"

namespace content {

// An axis-aligned box centred on `center`, one colour.
std::shared_ptr<engine::Mesh> boxMesh(const Tessel::Vector3G& size, const engine::Color& color,
                                      const Tessel::Vector3G& center = Tessel::Vector3G::zero);
// Adds a box to a mesh (for building several boxes into one).
void appendBox(engine::Mesh& mesh, const Tessel::Vector3G& size, const engine::Color& color,
               const Tessel::Vector3G& center);
// Paints every vertex of a mesh one colour.
void paint(engine::Mesh& mesh, const engine::Color& color);

}  // namespace content
