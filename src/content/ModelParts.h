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
// The light a vehicle's headlights throw on the road: a quad from halfWidth at z0 widening to
// 3.2 at z1, bright at the car and fading to nothing, unlit and additive, under `lights`.
void headlightBeam(engine::Engine& engine, engine::GameObject& lights, float halfWidth, float z0,
                   float z1, const engine::Color& nearColor);
void modelGlow(engine::Engine& engine, engine::GameObject& parent, const char* name,
               const Tessel::Vector3G& at, float size, const engine::Color& color);

}  // namespace content
