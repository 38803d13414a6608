// Draws the mesh of the MeshFilter on its object with the object's placement.
#pragma once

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
};

}  // namespace engine
