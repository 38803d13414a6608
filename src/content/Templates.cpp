#include "content/Templates.h"

#include "content/Meshes.h"
#include "content/TrackBlocks.h"
#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animation.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/core/MileStoneActuate.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "game/vehicles/PlayerDynamics.h"

namespace content {

std::string playerCarTemplateName(int index) {
    return "PlayerCar_" + std::to_string(index + 1);
}

namespace {

// What sets the cars apart besides their upgrade levels: how they hold the road and how hard
// nitro pushes.
struct CarFeel {
    float grip;
    float sideAcc2;
    float forwardAccNitro;
    float maxSpeedInc;  // km/h per second of racing
    engine::Color paint;
};

constexpr CarFeel kFeel[kPlayerCarCount] = {
    {14, 36, 70, 0.0f, {0.85f, 0.2f, 0.2f}},   {15, 38, 72, 0.05f, {0.95f, 0.7f, 0.1f}},
    {16, 40, 75, 0.1f, {0.2f, 0.5f, 0.9f}},    {16, 42, 78, 0.15f, {0.3f, 0.75f, 0.35f}},
    {17, 44, 80, 0.2f, {0.9f, 0.45f, 0.1f}},   {18, 46, 84, 0.25f, {0.6f, 0.3f, 0.85f}},
    {18, 48, 88, 0.3f, {0.15f, 0.15f, 0.18f}}, {19, 50, 92, 0.35f, {0.1f, 0.8f, 0.8f}},
    {20, 52, 96, 0.4f, {0.95f, 0.95f, 0.95f}}};

void makePlayerCar(engine::Engine& engine, int index) {
    const CarFeel& feel = kFeel[index];
    engine::GameObject& car = engine.createTemplate(playerCarTemplateName(index));
    car.setTag("Untagged");
    car.setLayer(engine.physics().layers().NameToLayer("Player"));
    auto& body = car.addComponent<engine::Rigidbody>();
    body.setMass(100);
    body.setUseGravity(false);
    body.setContinuousCollision(true);
    auto& box = car.addComponent<engine::BoxCollider>();
    box.setSize(kPlayerCarSize);
    box.setCenter({0, kPlayerCarSize.y / 2, 0});
    auto& dynamics = car.addComponent<game::PlayerDynamics>();
    dynamics.carId = static_cast<game::CarId>(index);
    dynamics.playerGData = game::PlayerGData{};  // the stats come from the profile's levels
    dynamics.grip = feel.grip;
    dynamics.sideAcc2 = feel.sideAcc2;
    dynamics.forwardAccNitro = feel.forwardAccNitro;
    dynamics.maxSpeedInc = feel.maxSpeedInc;
    car.addComponent<game::EndlessPlayer>();
    engine::GameObject& model = engine.createObject("Model", &car);
    auto& anim = model.addComponent<engine::Animation>();
    anim.clips = {{"idle", 1, 1, true}, {"run", 0.5f, 1, true}};
    model.addComponent<engine::MeshFilter>().mesh =
        boxMesh(kPlayerCarSize, feel.paint, {0, kPlayerCarSize.y / 2, 0});
    model.addComponent<engine::MeshRenderer>();
}

// A gate across the road: a trigger deep enough that the fastest car (400 km/h, 2.2 units per
// 0.02 s step) is inside it for at least two steps, and two posts with a banner.
void makeCheckpointGate(engine::Engine& engine) {
    engine::GameObject& gate = engine.createTemplate(kCheckpointGateTemplate);
    gate.setLayer(engine.physics().layers().NameToLayer("Checkpoint"));
    auto& trigger = gate.addComponent<engine::BoxCollider>();
    trigger.setIsTrigger(true);
    trigger.setSize({kRoadWidth + 2, 8, kCheckpointDepth});
    trigger.setCenter({0, 4, 0});
    gate.addComponent<game::MileStoneActuate>();
    auto mesh = std::make_shared<engine::Mesh>();
    for (float side : {-1.0f, 1.0f}) {
        appendBox(*mesh, {0.8f, 8, 0.8f}, {0.95f, 0.95f, 0.95f},
                  {side * (kRoadWidth / 2 + 1.2f), 4, 0});
    }
    appendBox(*mesh, {kRoadWidth + 3.2f, 1.6f, 0.6f}, {0.1f, 0.75f, 0.35f}, {0, 8.4f, 0});
    engine::GameObject& look = engine.createObject("Banner", &gate);
    look.addComponent<engine::MeshFilter>().mesh = mesh;
    look.addComponent<engine::MeshRenderer>();
}

}  // namespace

void registerTemplates(engine::Engine& engine) {
    if (engine.findTemplate(kWorldTemplate)) return;
    registerTrackBlocks(engine);
    // The world object: the endless road (the stage controller joins it on creation).
    engine.createTemplate(kWorldTemplate).addComponent<game::EndlessTrack>();
    for (int i = 0; i < kPlayerCarCount; ++i)
        makePlayerCar(engine, i);
    makeCheckpointGate(engine);
}

}  // namespace content
