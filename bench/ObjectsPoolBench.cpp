// Taking objects from the game's object pools and giving them back, as a race does all the
// time: traffic cars (each with a body and a box) are requested, placed under the road and
// returned; sparks with particles are played on a car and go back with it; smoke without
// particles is played at a point and freed by the end of the run. Once warmed up none of this
// may allocate; the program exits 1 otherwise.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "AllocCounter.h"
#include "engine/app/Engine.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/traffic/ObjectsPool.h"

namespace {

using game::ObjectType;
using Tessel::Vector3G;

constexpr int kCarsOut = 12;  // of the pool's 16: it never has to grow
// Every car of the pool must have carried sparks once (its child list grows to hold them), and
// the first car of a round is a random one of 16: after 400 rounds all have, but for 1 in 10^10.
constexpr int kWarmupCycles = 400;

uint64_t g_worstAllocs = 0;
bool g_ran = false;
bool g_cycled = true;

struct PoolsScene {
    static engine::EngineConfig config() {
        engine::EngineConfig c;
        c.seed = 1;
        return c;
    }

    PoolsScene() : engine(config()), driver(engine) {
        for (const char* name : {"VanTemplate", "TruckTemplate"}) {
            engine::GameObject& t = engine.createTemplate(name);
            t.addComponent<engine::Rigidbody>().setIsKinematic(true);
            t.addComponent<engine::BoxCollider>().setSize({2, 1.5f, 4.5f});
            engine.createObject("Body", &t);
        }
        engine::GameObject& sparks = engine.createTemplate("SparksTemplate");
        sparks.addComponent<engine::ParticleSystem>().duration = 0.5f;
        engine.createObject("Trail", &sparks).addComponent<engine::ParticleSystem>();
        engine.createTemplate("SmokeTemplate");

        engine::GameObject& o = engine.createObject("ObjectsPool");
        o.setActive(false);
        pools = &o.addComponent<game::ObjectsPool>();
        pools->poolList = {{ObjectType::Sparks, {"SparksTemplate"}, 4},
                           {ObjectType::Smoke, {"SmokeTemplate"}, 4}};
        o.setActive(true);
        pools->AddNewItems({{ObjectType::TrafficVehicle, {"VanTemplate", "TruckTemplate"}, 8}});
        road = &engine.createObject("Road");
        cars.reserve(kCarsOut);
    }

    // One round: cars out under the road, effects on the first car and at a point, then
    // everything back. True when every request was served and everything came back.
    bool cycle() {
        for (int i = 0; i < kCarsOut; ++i) {
            engine::GameObject* car = pools->RequestObject(ObjectType::TrafficVehicle);
            if (!car) return false;
            car->setParent(road);
            car->transform().setPosition(
                {-6.0f + 3.0f * static_cast<float>(i % 5), 0.75f, 12.0f * static_cast<float>(i)});
            cars.push_back(car);
        }
        pools->RequestEffect(*cars[0], Vector3G::up, ObjectType::Sparks, true);
        pools->RequestEffectInPoint({0, 0, 50}, Vector3G::up, ObjectType::Smoke);
        const bool out = pools->PoolOf(ObjectType::Sparks)->FreeCount() == 3 &&
                         pools->PoolOf(ObjectType::Smoke)->FreeCount() == 3;

        // Sparks are not among a car's explosions; they go back with the car they are on.
        pools->NotifyDestroyingExplosion(cars[0]);
        for (engine::GameObject* car : cars)
            pools->NotifyDestroyingParent(*car, ObjectType::TrafficVehicle);
        cars.clear();
        // The smoke is still playing when the run ends.
        for (const auto& e : pools->PoolOf(ObjectType::Smoke)->pool) {
            if (!e.isFree) engine::send(e.gameObject.get(), game::GameEvents::OnGameover);
        }
        driver.step();

        const game::Pool& traffic = *pools->PoolOf(ObjectType::TrafficVehicle);
        return out && traffic.FreeCount() == traffic.Count() && traffic.Count() == 16 &&
               pools->PoolOf(ObjectType::Sparks)->FreeCount() == 4 &&
               pools->PoolOf(ObjectType::Smoke)->FreeCount() == 4 && road->childCount() == 0;
    }

    engine::Engine engine;
    engine::HeadlessDriver driver;
    game::ObjectsPool* pools = nullptr;
    engine::GameObject* road = nullptr;
    std::vector<engine::GameObject*> cars;
};

void BM_TakeAndReturnPooledObjects(benchmark::State& state) {
    engine::Log::setStderrEnabled(false);  // "FREEING EFFECTS" every round
    PoolsScene scene;
    bool cycled = true;
    for (int i = 0; i < kWarmupCycles; ++i)
        cycled = scene.cycle() && cycled;
    const uint64_t before = bench::allocationCount();
    for (auto _ : state)
        cycled = scene.cycle() && cycled;
    const uint64_t allocs = bench::allocationCount() - before;
    const double n = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["allocs_per_iter"] = static_cast<double>(allocs) / n;
    g_worstAllocs = std::max(g_worstAllocs, allocs);
    g_cycled = g_cycled && cycled;
    g_ran = true;
}
BENCHMARK(BM_TakeAndReturnPooledObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::runCountedBenchmarks(argc, argv)) return 1;
    if (!g_ran) return 0;  // filtered out
    if (!g_cycled) {
        std::printf("allocation check: the pools did not serve and take back every object\n");
        return 1;
    }
    if (g_worstAllocs > 0) {
        std::printf(
            "allocation check: taking and returning pooled objects allocated %llu times "
            "(expected 0)\n",
            static_cast<unsigned long long>(g_worstAllocs));
        return 1;
    }
    std::printf("allocation check: ok\n");
    return 0;
}
