// Draws the mesh of the MeshFilter on its object with the object's placement.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  public:
    Color color;  // tint of the vertex colours
    Color emission{0, 0, 0, 1};
    // Alpha: blended with the colour's alpha, drawn after the opaque surfaces (blob shadows,
    // the shield bubble).
    BlendMode blend = BlendMode::Opaque;
    // Unlit surfaces show their colour as it is (lane markings, glows, the sky's props).
    bool unlit = false;

    // The mesh's box taken through the object's placement; a point box without a mesh.
    Tessel::BoundsG worldBounds() const override;
    const Mesh* mesh() const;
    // The MeshFilter's shared mesh (empty without one), so the renderer can tell a mesh that
    // was freed or replaced from the one it uploaded.
    const std::shared_ptr<Mesh>& sharedMesh() const;
};

}  // namespace engine
