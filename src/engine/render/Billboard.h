// A camera-facing quad, for glows such as head and brake lights: added on top of the scene
// (additive) or blended. Its box is a point-sized cube of its size.
#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class Billboard : public Renderer {
  public:
    float size = 1;  // world units across
    Color color{1, 1, 0.8f, 1};
    BlendMode blend = BlendMode::Additive;

    Tessel::BoundsG worldBounds() const override;
};

}  // namespace engine
