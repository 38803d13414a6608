// The physics step of the road's traffic: 5, 20 and 100 active traffic cars driving in five
// lanes ahead of the player car, stepped by the spawner through its list of active vehicles
// (lane hold, speed, lane changes with their indicators and lane-clearance rays: road works send
// one car over every few steps), then one step of the physics world. The cars in neighbouring
// lanes keep 8 units apart, so a lane change never makes a contact. Every car keeps its list
// links and its Bullet objects, so once warmed up a step allocates nothing, neither through
// operator new nor through Bullet's own allocator; the program exits 1 otherwise.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "BulletAllocCounter.h"
#include "engine/app/Engine.h"
#include "engine/app/RoleRef.h"
#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/GameSetup.h"
#include "game/base/TimeManager.h"
#include "game/base/links/RaceWorld.h"
#include "game/track/LevelRoot.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/SpawnManager.h"
#include "game/vehicles/PlayerDynamics.h"

namespace {

using Tessel::Vector3G;

constexpr float kStep = 0.02f;
constexpr int kLanes = 5;
constexpr float kCarSpeed = 150 / 3.6f;  // the traffic's own top speed
constexpr float kGap = 40;               // between two cars of a lane
constexpr int kSendOverEvery = 25;       // steps between two cars sent to another lane
// Long enough for every car to have changed lanes and every list to reach its size.
constexpr int kWarmupSteps = 3000;

uint64_t g_worstAllocs = 0;
uint64_t g_worstBulletAllocs = 0;
bool g_ran = false;
bool g_allStepped = true;

// The world the traffic drives in: five lanes, one-way, as world 0.
class BenchWorld : public engine::Component, public game::RaceWorld {
  public:
    using Roles = engine::RoleList<game::RaceWorld>;
    BenchWorld() {
        info.laneCount = kLanes;
        info.trafficDirection = game::TrafficDirection::OneWay;
        for (int i = 0; i < kLanes; ++i)
            lanes.push_back(1.5f / (kLanes - 1) * static_cast<float>(i) - 0.75f);
    }
    game::GameSetup::WorldInfo info;
    std::vector<float> lanes;
    game::GameSetup::WorldInfo& CurrentWorldInfo() override { return info; }
    std::string TrackObjectName() const override { return "THISISWORLD0"; }
    float CurrScaleValue() override { return 1.125f; }
    int CurrentWorld() const override { return 0; }
    const std::vector<float>& Lanes() const override { return lanes; }
    engine::GameObject* DefaultEndlessBlock() override { return nullptr; }
};

struct TrafficScene {
    static engine::EngineConfig config() {
        engine::EngineConfig c;
        c.seed = 1;
        return c;
    }

    explicit TrafficScene(int cars) : engine(config()) {
        engine.time().setFixedDeltaTime(kStep);
        engine.createObject("TimeManager").addComponent<game::TimeManager>();
        engine.createObject("World").addComponent<BenchWorld>();
        engine::GameObject& root = engine.createObject("LevelRoot");
        root.addComponent<game::LevelRoot>();
        spawner = &engine.createObject("GamePlay", &root).addComponent<game::SpawnManager>();

        engine::GameObject& car = engine.createObject("Player", &root);
        car.setActive(false);
        car.setTag("Player");
        car.setLayer(engine.physics().layers().NameToLayer("Player"));
        auto& body = car.addComponent<engine::Rigidbody>();
        body.setMass(100);
        body.setUseGravity(false);
        body.setConstraints(engine::RigidbodyConstraints::FreezePositionY |
                            engine::RigidbodyConstraints::FreezeRotation);
        car.addComponent<engine::BoxCollider>().setSize({2, 1.4f, 4.4f});
        car.addComponent<game::PlayerDynamics>().setEnabled(false);  // it coasts along
        car.transform().setPosition({0, 0, -30});
        car.setActive(true);
        body.setVelocity({0, 0, kCarSpeed});

        engine::GameObject& tpl = engine.createTemplate("TrafficCar");
        tpl.setTag("Traffic");
        tpl.setLayer(engine.physics().layers().NameToLayer("Traffic"));
        tpl.addComponent<engine::Rigidbody>().setMass(1000);
        tpl.addComponent<engine::BoxCollider>().setSize({2, 1.5f, 4.5f});
        engine::GameObject& left = engine.createObject("ArrowLeft", &tpl);
        left.addComponent<engine::MeshRenderer>();
        engine::GameObject& right = engine.createObject("ArrowRight", &tpl);
        right.addComponent<engine::MeshRenderer>();
        auto& v = tpl.addComponent<game::OpponentDynamics>();
        v.vehicleId = game::OpponentId::Traffic1;
        v.Arrowleft = &left;
        v.ArrowRight = &right;

        // The lanes staggered by a fifth of the gap.
        for (int i = 0; i < cars; ++i) {
            engine::GameObject& o = engine.instantiate(tpl);
            const int lane = i % kLanes;
            const float z = kGap * static_cast<float>(i / kLanes) + kGap / kLanes * lane;
            o.transform().setPosition({0, 0, z});
            auto* d = o.getComponent<game::OpponentDynamics>();
            d->SetCurrentLane(lane);
            vehicles.push_back(d);
        }
        engine.world().runStarts();  // each car's own first reset
    }

    // What the engine does in a fixed step: the spawner's step, then the physics world's.
    void step() {
        if (++steps % kSendOverEvery == 0) {
            vehicles[next]->ChangeLaneForRoadWorks();
            next = (next + 1) % vehicles.size();
        }
        spawner->fixedUpdate();
        engine.physics().step(kStep);
    }
    bool allListed() const {
        return spawner->opponentsList.Count() == static_cast<int>(vehicles.size());
    }

    engine::Engine engine;
    game::SpawnManager* spawner = nullptr;
    std::vector<game::OpponentDynamics*> vehicles;
    size_t next = 0;
    int steps = 0;
};

void BM_TrafficPhysicsStep(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    TrafficScene scene(cars);
    for (int i = 0; i < kWarmupSteps; ++i)
        scene.step();
    std::vector<int> lanes;
    for (const game::OpponentDynamics* v : scene.vehicles)
        lanes.push_back(v->CurrentLane());
    const uint64_t before = bench::allocationCount();
    const uint64_t bulletBefore = bench::bulletAllocationCount();
    for (auto _ : state)
        scene.step();
    const uint64_t allocs = bench::allocationCount() - before;
    const uint64_t bulletAllocs = bench::bulletAllocationCount() - bulletBefore;
    const double n = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    int changed = 0;
    for (size_t i = 0; i < lanes.size(); ++i)
        changed += scene.vehicles[i]->CurrentLane() != lanes[i] ? 1 : 0;
    state.counters["vehicles"] = static_cast<double>(scene.spawner->opponentsList.Count());
    state.counters["cars_in_another_lane"] = changed;
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / n;
    state.counters["bullet_allocs_per_step"] = static_cast<double>(bulletAllocs) / n;
    state.SetItemsProcessed(state.iterations() * cars);
    g_worstAllocs = std::max(g_worstAllocs, allocs);
    g_worstBulletAllocs = std::max(g_worstBulletAllocs, bulletAllocs);
    g_allStepped = g_allStepped && scene.allListed();
    g_ran = true;
}
BENCHMARK(BM_TrafficPhysicsStep)->Arg(5)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::countBulletAllocations();
    if (!bench::runCountedBenchmarks(argc, argv)) return 1;
    if (!g_ran) return 0;  // filtered out
    if (!g_allStepped) {
        std::printf("allocation check: not every car was in the spawner's list\n");
        return 1;
    }
    return bench::allocationVerdict("the traffic steps", g_worstAllocs, g_worstBulletAllocs);
}
