#include "content/RoadWorksModels.h"

#include <memory>

#include "content/Meshes.h"
#include "content/ModelParts.h"
#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/traffic/RoadBlockActivity.h"
#include "game/traffic/SpawnableObjectType.h"

namespace content {

using engine::Color;
using engine::Mesh;
using Tessel::Vector3G;

namespace {

constexpr Color kRed{0.85f, 0.08f, 0.06f};
constexpr Color kWhite{0.95f, 0.95f, 0.93f};
constexpr Color kOrange{1.0f, 0.45f, 0.05f};
constexpr Color kBlack{0.08f, 0.08f, 0.08f};
constexpr Color kGrey{0.55f, 0.56f, 0.58f};
constexpr Color kAmber{1.0f, 0.7f, 0.1f};

constexpr float kBoardWidth = 3.0f;
constexpr int kStripes = 8;

// A board of alternating red and white stripes across the lane, centred at height y.
void stripedBoard(Mesh& mesh, float width, float height, float y) {
    const float w = width / kStripes;
    for (int i = 0; i < kStripes; ++i) {
        const float x = -width * 0.5f + w * (static_cast<float>(i) + 0.5f);
        appendBox(mesh, {w, height, 0.1f}, i % 2 ? kWhite : kRed, {x, y, 0});
    }
}

// Two splayed white legs with black feet, holding the boards.
void barrierLegs(Mesh& mesh) {
    for (float s : {-1.0f, 1.0f}) {
        const float x = s * (kBoardWidth * 0.5f - 0.2f);
        appendBox(mesh, {0.08f, 1.1f, 0.08f}, kWhite, {x, 0.55f, 0});
        appendBox(mesh, {0.12f, 0.06f, 0.7f}, kBlack, {x, 0.03f, 0});
    }
}

// A traffic cone standing on its black base, with a white reflective band.
void cone(Mesh& mesh, const Vector3G& at) {
    appendBox(mesh, {0.5f, 0.05f, 0.5f}, kBlack, at + Vector3G{0, 0.025f, 0});
    appendFrustum(mesh, 0.2f, 0.16f, 0.25f, 8, kOrange, at + Vector3G{0, 0.05f, 0});
    appendFrustum(mesh, 0.16f, 0.12f, 0.14f, 8, kWhite, at + Vector3G{0, 0.3f, 0});
    appendFrustum(mesh, 0.12f, 0.03f, 0.3f, 8, kOrange, at + Vector3G{0, 0.44f, 0});
}

// A red-rimmed warning triangle on a grey post, a worker's shape in black on white.
void roadWorksSign(Mesh& mesh, float z) {
    appendFrustum(mesh, 0.05f, 0.05f, 1.5f, 6, kGrey, {0, 0, z});
    const float base = 1.5f;
    for (float face : {-1.0f, 1.0f}) {
        const float fz = z + face * 0.04f;
        const Vector3G rim[3] = {{-0.6f, base, fz}, {0.6f, base, fz}, {0, base + 1.05f, fz}};
        appendPolygonFacing(mesh, rim, kRed, {0, 0, face});
        const float iz = fz + face * 0.01f;
        const Vector3G inner[3] = {
            {-0.42f, base + 0.12f, iz}, {0.42f, base + 0.12f, iz}, {0, base + 0.85f, iz}};
        appendPolygonFacing(mesh, inner, kWhite, {0, 0, face});
        const float sz = iz + face * 0.01f;
        appendBox(mesh, {0.08f, 0.22f, 0.01f}, kBlack, {-0.02f, base + 0.34f, sz});
        appendBox(mesh, {0.1f, 0.1f, 0.01f}, kBlack, {0.0f, base + 0.52f, sz});
        appendBox(mesh, {0.3f, 0.05f, 0.01f}, kBlack, {0.12f, base + 0.22f, sz});
    }
}

std::shared_ptr<Mesh> barrierMesh(bool withSign) {
    auto mesh = std::make_shared<Mesh>();
    barrierLegs(*mesh);
    stripedBoard(*mesh, kBoardWidth, 0.32f, 0.95f);
    stripedBoard(*mesh, kBoardWidth, 0.22f, 0.5f);
    if (withSign) {
        roadWorksSign(*mesh, 0.6f);  // behind the boards, as the car sees it
    } else {
        for (float s : {-1.0f, 1.0f})
            cone(*mesh, {s * (kBoardWidth * 0.5f + 0.45f), 0, -0.3f});
        cone(*mesh, {0, 0, -0.9f});
    }
    mesh->recalculateBounds();
    return mesh;
}

void makeBarrier(engine::Engine& engine, const char* name, bool withSign) {
    engine::GameObject& b = engine.createTemplate(name);
    b.setTag("Untagged");
    // The lane and slipstream rays look past this layer, as they do past pickups.
    b.setLayer(engine.physics().layers().NameToLayer("Bonus"));
    auto& body = b.addComponent<engine::Rigidbody>();
    body.setUseGravity(false);
    body.setConstraints(engine::RigidbodyConstraints::FreezeAll);
    auto& trigger = b.addComponent<engine::BoxCollider>();
    trigger.setIsTrigger(true);
    // Deep enough that the car at full nitro cannot pass it between two steps.
    trigger.setSize({kBoardWidth, 1.6f, 2.5f});
    trigger.setCenter({0, 0.8f, 0});
    engine::GameObject& model = modelChild(engine, b, "Model");
    modelMesh(model, barrierMesh(withSign));
    modelGlow(engine, b, "Lamp", {kBoardWidth * 0.5f - 0.2f, 1.2f, 0}, 0.5f, kAmber);
    b.addComponent<game::SpawnableObjectType>().type = game::ObjectType::RoadBlocker;
    b.addComponent<game::RoadBlockActivity>().damageLevel =
        game::RoadBlockActivity::DamageLevel::Medium;
}

}  // namespace

void registerRoadWorksObjects(engine::Engine& engine) {
    makeBarrier(engine, kRoadBarrierTemplates[0], false);
    makeBarrier(engine, kRoadBarrierTemplates[1], true);
}

game::PoolData roadBarrierPool() {
    game::PoolData pool{game::ObjectType::RoadBlocker, {}, kRoadBarrierCopies};
    for (const char* name : kRoadBarrierTemplates)
        pool.obj_Prefab.emplace_back(name);
    return pool;
}

}  // namespace content
