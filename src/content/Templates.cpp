#include "content/Templates.h"

#include "content/Adverts.h"
#include "content/CarFeedback.h"
#include "content/CarModels.h"
#include "content/CarPreviews.h"
#include "content/Meshes.h"
#include "content/RoadObjects.h"
#include "content/Skies.h"
#include "content/Sounds.h"
#include "content/TrackBlocks.h"
#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "game/effects/TankOperation.h"
#include "game/race/MileStoneActuate.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "game/traffic/SpawnableObjectType.h"
#include "game/vehicles/PlayerBackwash.h"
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
};

// How far ahead the tank's shot reaches: a little over half the distance traffic appears at.
constexpr float kTankShotDistance = 120;

constexpr CarFeel kFeel[kPlayerCarCount] = {
    {14, 36, 70, 0.0f},  {15, 38, 72, 0.05f}, {16, 40, 75, 0.1f},
    {16, 42, 78, 0.15f}, {17, 44, 80, 0.2f},  {18, 46, 84, 0.25f},
    {18, 48, 88, 0.3f},  {19, 50, 92, 0.35f}, {20, 52, 96, 0.4f}};

void makePlayerCar(engine::Engine& engine, int index) {
    const CarFeel& feel = kFeel[index];
    engine::GameObject& car = engine.createTemplate(playerCarTemplateName(index));
    car.setTag("Untagged");
    car.setLayer(engine.physics().layers().NameToLayer("Player"));
    auto& body = car.addComponent<engine::Rigidbody>();
    body.setMass(100);
    body.setUseGravity(false);
    body.setContinuousCollision(true);
    // On the road and upright whatever hits it: the run's car is made after the race has
    // frozen its old one, so the car brings the freeze with it.
    body.setConstraints(engine::RigidbodyConstraints::FreezePositionY |
                        engine::RigidbodyConstraints::FreezeRotation);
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
    // Tucked in behind traffic the car runs faster; the better cars gain more.
    auto& draft = car.addComponent<game::PlayerBackwash>();
    draft.draftDeltaSpeed = 25 + 3.0f * static_cast<float>(index);
    draft.draftAcceleration = 30;
    buildPlayerCarModel(engine, car, index);
    addCarFeedback(car);
    addCarSounds(car, index);
    if (playerCarIsTank(index)) {
        auto& gun = car.addComponent<game::TankOperation>();
        gun.tankSnout = car.findChild(carpart::kTankSnout);
        if (engine::GameObject* smoke = car.findChild(carpart::kTankSnoutSmoke))
            gun.tankSnoutParticles = smoke->getComponent<engine::ParticleSystem>();
        gun.FireShotDistance = kTankShotDistance;
    }
}

// A gate across the road: a trigger deep enough that the fastest car (400 km/h, 2.2 units per
// 0.02 s step) is inside it for at least two steps, and an arch over the road: striped posts
// beside the kerbs and a chequered banner.
void makeCheckpointGate(engine::Engine& engine) {
    engine::GameObject& gate = engine.createTemplate(kCheckpointGateTemplate);
    // Rays look past it: the slipstream, a vehicle's lane check and the horn meet traffic only.
    gate.setLayer(engine.physics().layers().NameToLayer("Ignore Raycast"));
    auto& trigger = gate.addComponent<engine::BoxCollider>();
    trigger.setIsTrigger(true);
    trigger.setSize({kRoadWidth + 2, 8, kCheckpointDepth});
    trigger.setCenter({0, 4, 0});
    gate.addComponent<game::MileStoneActuate>();
    // The spawner takes it back by its body once the car is past.
    auto& body = gate.addComponent<engine::Rigidbody>();
    body.setIsKinematic(true);
    body.setUseGravity(false);
    gate.addComponent<game::SpawnableObjectType>().type = game::ObjectType::Checkpoint;
    const engine::Color orange{1.0f, 0.55f, 0.1f}, white{0.97f, 0.97f, 0.95f};
    const engine::Color green{0.1f, 0.8f, 0.35f}, black{0.08f, 0.08f, 0.09f};
    constexpr float kPostX = kRoadsideX + 1.0f, kPostHeight = 8.4f, kBannerY = 8.6f;
    auto mesh = std::make_shared<engine::Mesh>();
    for (float side : {-1.0f, 1.0f}) {
        for (int band = 0; band < 7; ++band) {
            const float h = kPostHeight / 7;
            appendBox(*mesh, {0.9f, h, 0.9f}, band % 2 ? white : orange,
                      {side * kPostX, h * (static_cast<float>(band) + 0.5f), 0});
        }
    }
    const float span = 2 * kPostX + 1.6f;
    appendBox(*mesh, {span, 1.9f, 0.7f}, green, {0, kBannerY, 0});
    // Two rows of chequers on both faces of the banner.
    constexpr float kSquare = 0.55f;
    const int squares = static_cast<int>((span - 1.2f) / kSquare);
    for (int i = 0; i < squares; ++i) {
        const float x0 = -squares * kSquare * 0.5f + i * kSquare, x1 = x0 + kSquare;
        for (int row = 0; row < 2; ++row) {
            const float y0 = kBannerY - kSquare + row * kSquare, y1 = y0 + kSquare;
            const engine::Color& c = (i + row) % 2 ? white : black;
            for (float face : {-1.0f, 1.0f}) {
                // Clear of the banner: nearer, the far gate flickers between the two.
                const float z = face * 0.45f;
                const Tessel::Vector3G quad[4] = {
                    {x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
                appendPolygonFacing(*mesh, quad, c, {0, 0, face});
            }
        }
    }
    appendBox(*mesh, {span + 0.2f, 0.2f, 0.8f}, orange, {0, kBannerY + 1.05f, 0});
    appendBox(*mesh, {span + 0.2f, 0.2f, 0.8f}, orange, {0, kBannerY - 1.05f, 0});
    mesh->recalculateBounds();
    engine::GameObject& look = engine.createObject("Banner", &gate);
    look.addComponent<engine::MeshFilter>().mesh = mesh;
    look.addComponent<engine::MeshRenderer>();
}

}  // namespace

void registerTemplates(engine::Engine& engine) {
    if (engine.findTemplate(kWorldTemplate)) return;
    // Made once per process, when a clip is first wanted: the cars' calls are the first.
    engine.audio().setClipLibrary([](engine::AudioWorld& audio) { registerSounds(audio); });
    // The skies first: the configuration asset names them and is checked right after.
    registerSkies(engine.render());
    registerTrackBlocks(engine);
    // The world object: the endless road (the stage controller joins it on creation).
    engine.createTemplate(kWorldTemplate).addComponent<game::EndlessTrack>();
    for (int i = 0; i < kPlayerCarCount; ++i)
        makePlayerCar(engine, i);
    registerCarPreviews(engine);
    makeCheckpointGate(engine);
    registerRoadObjects(engine);
    registerAdsManagerTemplate(engine);
}

}  // namespace content
