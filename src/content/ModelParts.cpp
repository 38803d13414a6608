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

}  // namespace content
