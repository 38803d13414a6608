/*
 * Builds the garage's stage from two meshes, a solid drum and an additive glow, both children of
 * one object that also carries the turntable. That object is itself a child of the camera, so its
 * offset and tilt are in camera space and it follows the camera. It is left hidden and its pointer
 * is handed to the garage page, which is looked up once, here: the page must already exist under
 * the UI root.
 */
#include "content/GarageStage.h"

#include <memory>

#include "content/Meshes.h"
#include "content/ModelParts.h"
#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/ui/PreviewTurntable.h"
#include "game/ui/UIGaragePage.h"
#include "math/QuaternionG.h"

namespace content {

namespace {

constexpr engine::Color kPlinthSide{0.16f, 0.17f, 0.21f, 1};
constexpr engine::Color kPlinthTop{0.27f, 0.29f, 0.34f, 1};
constexpr engine::Color kRingGlow{0.15f, 0.8f, 1.0f, 1};
constexpr float kPlinthHeight = 0.3f;

// A low drum whose top is the floor the car stands on (y = 0).
void plinth(engine::Engine& engine, engine::GameObject& stage) {
    auto mesh = std::make_shared<engine::Mesh>();
    const float r = kGarageStageRadius;
    // Starting at -0.3 with a height of 0.3 brings the drum's top to y = 0.
    appendFrustum(*mesh, r + 0.15f, r, kPlinthHeight, 48, kPlinthSide, {0, -kPlinthHeight, 0});
    // The disc lies at 0.004 and the glow at 0.01 and 0.012, so that nearly level surfaces do not
    // fight for depth.
    appendDisc(*mesh, r - 0.05f, 48, kPlinthTop, {0, 0.004f, 0});
    mesh->recalculateBounds();
    modelMesh(modelChild(engine, stage, "Plinth"), mesh);
}

// A glowing band round the top edge and a fading halo outside it, drawn unlit and additive.
void ring(engine::Engine& engine, engine::GameObject& stage) {
    auto mesh = std::make_shared<engine::Mesh>();
    const float r = kGarageStageRadius;
    const engine::Color none{0, 0, 0, 0};
    // With a radius of 2.8 the bands run 2.45 to 2.6, 2.6 to 2.72 and 2.72 to 3.25. Each starts at
    // the radius and colour where the last one ended, so no seam shows; the black ends add no
    // light.
    appendRing(*mesh, r - 0.35f, r - 0.2f, 64, none, kRingGlow, {0, 0.01f, 0});
    appendRing(*mesh, r - 0.2f, r - 0.08f, 64, kRingGlow, kRingGlow, {0, 0.01f, 0});
    appendRing(*mesh, r - 0.08f, r + 0.45f, 64, kRingGlow, none, {0, 0.012f, 0});
    mesh->recalculateBounds();
    auto& glow = modelMesh(modelChild(engine, stage, "Ring"), mesh);
    glow.blend = engine::BlendMode::Additive;
    glow.unlit = true;
    glow.emission = kRingGlow;
}

}  // namespace

engine::GameObject& buildGarageStage(engine::GameObject& camera, engine::GameObject& uiRoot) {
    engine::Engine& engine = camera.engine();
    engine::GameObject& stage = engine.createObject("GarageStage", &camera);
    stage.transform().setLocalPosition(kGarageStageOffset);
    // Its top tipped towards the camera, so the floor and the car's roof show.
    stage.transform().setLocalRotation(Tessel::QuaternionG::euler(-12, 0, 0));
    plinth(engine, stage);
    ring(engine, stage);
    stage.addComponent<game::PreviewTurntable>();
    stage.setActive(false);
    if (auto* garage = uiRoot.getComponentInChildren<game::UIGaragePage>(true)) {
        garage->parentCarPreview = &stage;
    } else {
        engine::Log::warning("GarageStage: no garage page under ", uiRoot.name(),
                             "; the stage stays unused");
    }
    return stage;
}

}  // namespace content
