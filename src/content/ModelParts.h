// The pieces every procedural model is made of: a named child placed on its parent, a mesh
// drawn on an object, a glow (an additive billboard) on a child of its own.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "math/Vector3G.h"

namespace engine {
class Engine;
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace content {

engine::GameObject& modelChild(engine::Engine& engine, engine::GameObject& parent, const char* name,
                               const Tessel::Vector3G& at = Tessel::Vector3G::zero);
engine::MeshRenderer& modelMesh(engine::GameObject& o, std::shared_ptr<engine::Mesh> mesh);
void modelGlow(engine::Engine& engine, engine::GameObject& parent, const char* name,
               const Tessel::Vector3G& at, float size, const engine::Color& color);

}  // namespace content
