/*
 * Builds the police cars as object templates and lists the pools that use them. Each design goes
 * through makePoliceCar, which dresses the traffic saloon in police colours and adds body,
 * collider, light bar, driving and chase components and a siren. registerPoliceModels and
 * policePools walk the same table, so the template names and types agree between them. Components
 * refer to child objects found by name, so the model has to be built before they are filled in.
 */
#include "content/PoliceModels.h"

#include "content/Sounds.h"

#include <memory>

#include "content/Meshes.h"
#include "content/ModelParts.h"
#include "content/TrafficModels.h"
#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Billboard.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/police/PoliceActivity.h"
#include "game/police/PoliceLights.h"
#include "game/police/SeekPlayerActivity.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/SpawnableObjectType.h"

namespace content {

using engine::Color;
using engine::GameObject;
using Tessel::Vector3G;

namespace {

struct PoliceDesign {
    const char* name;
    game::ObjectType type;
    Color paint, accent;
    float mass, clampSpeedAt, lifeTime;
};

constexpr Color kBarBase{0.12f, 0.12f, 0.13f};
constexpr Color kRedLens{0.9f, 0.1f, 0.08f};
constexpr Color kBlueLens{0.1f, 0.25f, 0.95f};
constexpr float kLampGlow = 1.3f;

// On the roof, across the car: a dark base with a red lens on the left and a blue one on the
// right, each lit from inside and with a glow that the flashing drives.
void addLightBar(engine::Engine& engine, GameObject& car, float roofY) {
    GameObject& bar = modelChild(engine, car, policepart::kLightBar, {0, roofY, -0.3f});
    auto mesh = std::make_shared<engine::Mesh>();
    appendBox(*mesh, {1.1f, 0.06f, 0.26f}, kBarBase, {0, 0.03f, 0});
    // The lenses are centred at 0.12 and 0.12 high, so they stand on the base, whose top is at
    // 0.06.
    appendBox(*mesh, {0.46f, 0.12f, 0.22f}, kRedLens, {-0.27f, 0.12f, 0});
    appendBox(*mesh, {0.46f, 0.12f, 0.22f}, kBlueLens, {0.27f, 0.12f, 0});
    mesh->recalculateBounds();
    modelMesh(bar, mesh).emission = {0.3f, 0.2f, 0.3f, 1};
    modelGlow(engine, bar, policepart::kRedLamp, {-0.27f, 0.14f, 0}, kLampGlow,
              {1, 0.08f, 0.05f, 1});
    modelGlow(engine, bar, policepart::kBlueLamp, {0.27f, 0.14f, 0}, kLampGlow,
              {0.1f, 0.25f, 1, 1});
    auto& lights = car.addComponent<game::PoliceLights>();
    // modelGlow returns nothing, so the lamps are fetched again by the names they were just given.
    // A lamp that is not found leaves a null pointer in PoliceLights.
    GameObject* red = bar.findChild(policepart::kRedLamp);
    GameObject* blue = bar.findChild(policepart::kBlueLamp);
    lights.redLamp = red ? red->getComponent<engine::Billboard>() : nullptr;
    lights.blueLamp = blue ? blue->getComponent<engine::Billboard>() : nullptr;
}

void makePoliceCar(engine::Engine& engine, const PoliceDesign& d) {
    GameObject& v = engine.createTemplate(d.name);
    v.setTag("Police");
    v.setLayer(engine.physics().layers().NameToLayer("Traffic"));
    const Vector3G size = trafficShapeSize(TrafficShape::Saloon);
    auto& body = v.addComponent<engine::Rigidbody>();
    body.setMass(d.mass);
    body.setUseGravity(false);
    auto& box = v.addComponent<engine::BoxCollider>();
    box.setSize(size);
    // The box is centred half its height up, so its underside lies at the car's origin.
    box.setCenter({0, size.y / 2, 0});
    buildTrafficModel(engine, v, {TrafficShape::Saloon, d.paint, d.accent, false});
    // Sunk 0.05 below the top of the saloon's size; the 0.06 high base then shows only 0.01 above
    // that height.
    addLightBar(engine, v, size.y - 0.05f);

    auto& od = v.addComponent<game::OpponentDynamics>();
    od.vehicleId = game::OpponentId::TrafficPolice;
    od.maxSpeed = 150;
    od.maxSpeedBackwards = 120;
    od.forwardAcc = 5;
    od.Arrowleft = v.findChild(trafficpart::kIndicatorLeft);
    od.ArrowRight = v.findChild(trafficpart::kIndicatorRight);
    // The headlights are optional: without that child no entry is added, so the list never
    // receives a null from here.
    if (GameObject* lights = v.findChild(trafficpart::kHeadlights))
        od.tunnelLights.emplace_back(lights);
    auto& chase = v.addComponent<game::PoliceActivity>();
    chase.clampSpeedAt = d.clampSpeedAt;
    chase.lifeTime = d.lifeTime;
    chase.shadow = v.findChild(trafficpart::kShadow);
    v.addComponent<game::SeekPlayerActivity>();
    v.addComponent<game::SpawnableObjectType>().type = d.type;
    addSiren(v);
}

// The values follow the field order of PoliceDesign, ending in mass, clampSpeedAt and lifeTime:
// 1200, 260 and 12 for the saloon. Swapping two of those floats in the struct would still compile
// and quietly change both cars.
const PoliceDesign kPoliceDesigns[] = {
    {kPoliceSaloonTemplate,
     game::ObjectType::Police,
     {0.06f, 0.06f, 0.07f},
     {0.95f, 0.95f, 0.95f},
     1200,
     260,
     12},
    {kPoliceInterceptorTemplate,
     game::ObjectType::PoliceInterceptor,
     {0.05f, 0.1f, 0.28f},
     {0.9f, 0.92f, 0.95f},
     1300,
     320,
     15},
};

}  // namespace

void registerPoliceModels(engine::Engine& engine) {
    for (const PoliceDesign& d : kPoliceDesigns)
        makePoliceCar(engine, d);
}

std::vector<game::PoolData> policePools() {
    std::vector<game::PoolData> pools;
    // Each design gets a pool of its own with a single template, so a request for one type cannot
    // bring out the other car.
    for (const PoliceDesign& d : kPoliceDesigns)
        pools.push_back({d.type, {d.name}, kPoliceCopies});
    return pools;
}

}  // namespace content
