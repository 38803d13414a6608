/*
 * Puts models together from engine objects: a child is created under its parent, placed by a local
 * offset, and given a mesh or a billboard. modelChild and modelMesh return references, so a caller
 * goes on to set blend, colour or emission on what it has just made. The glow and the headlight
 * beam are both built on these helpers.
 */
#include "content/ModelParts.h"

#include "engine/app/Engine.h"
#include "engine/render/Billboard.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace content {

engine::GameObject& modelChild(engine::Engine& engine, engine::GameObject& parent, const char* name,
                               const Tessel::Vector3G& at) {
    engine::GameObject& o = engine.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    return o;
}

engine::MeshRenderer& modelMesh(engine::GameObject& o, std::shared_ptr<engine::Mesh> mesh) {
    o.addComponent<engine::MeshFilter>().mesh = std::move(mesh);
    return o.addComponent<engine::MeshRenderer>();
}

void modelGlow(engine::Engine& engine, engine::GameObject& parent, const char* name,
               const Tessel::Vector3G& at, float size, const engine::Color& color) {
    auto& b = modelChild(engine, parent, name, at).addComponent<engine::Billboard>();
    b.size = size;
    b.color = color;
    b.blend = engine::BlendMode::Additive;
}

void headlightBeam(engine::Engine& engine, engine::GameObject& lights, float halfWidth, float z0,
                   float z1, const engine::Color& nearColor) {
    auto beam = std::make_shared<engine::Mesh>();
    // Under additive blending black adds nothing, so the far edge fades out without a visible
    // border.
    const engine::Color far{0, 0, 0, 0};
    // Near left, near right, far right, far left. The triangles below face up only while z1 is
    // greater than z0; swapped ends would turn the quad over.
    const Tessel::Vector3G corners[4] = {
        {-halfWidth, 0.04f, z0}, {halfWidth, 0.04f, z0}, {3.2f, 0.04f, z1}, {-3.2f, 0.04f, z1}};
    const engine::Color colors[4] = {nearColor, nearColor, far, far};
    for (int i = 0; i < 4; ++i) {
        beam->vertices.push_back(corners[i]);
        beam->normals.push_back(Tessel::Vector3G::up);
        beam->colors.push_back(colors[i]);
    }
    // Up-facing: cross(b - a, c - a) points up for these orders.
    beam->triangles = {0, 3, 2, 0, 2, 1};
    beam->recalculateBounds();
    auto& r = modelMesh(modelChild(engine, lights, "Beam"), beam);
    r.blend = engine::BlendMode::Additive;
    r.unlit = true;
}

}  // namespace content
