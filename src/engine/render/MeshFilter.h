// Holds the mesh a MeshRenderer on the same object draws.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshFilter : public Component {
  public:
    // Copies of a template share the mesh, as they would share an asset.
    std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
