// Pooled objects switched off and on: 50 traffic-sized boxes on pooled objects are deactivated
// and activated again every frame beside a car driving past, with a physics step after each
// switch. In the first scene they are bare colliders (half of them triggers, like checkpoint
// gates); in the second each carries a kinematic body, as pooled traffic cars do, and comes back
// one lane over. Switched-off colliders and bodies keep their Bullet objects, so once warmed up
// this allocates nothing: neither through operator new nor through Bullet's own allocator. The
// program exits 1 otherwise.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "AllocCounter.h"
#include "BulletAllocCounter.h"
#include "engine/app/Engine.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace {

using Tessel::Vector3G;

constexpr int kPooled = 50;
constexpr float kStep = 0.02f;
const Vector3G kTrafficSize{2, 1.5f, 4.5f};
// Enough cycles for every list the switches touch to reach its size.
constexpr int kWarmupCycles = 50;

uint64_t g_worstAllocs = 0;
uint64_t g_worstBulletAllocs = 0;
bool g_ran = false;
bool g_switched = true;

struct PoolScene {
    static engine::EngineConfig config() {
        engine::EngineConfig c;
        c.seed = 1;
        return c;
    }

    explicit PoolScene(bool bodies) : withBodies(bodies), engine(config()), driver(engine) {
        engine::GameObject& car = engine.createObject("PlayerCar");
        car.transform().setPosition({20, 0.75f, 0});
        auto& body = car.addComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        body.setContinuousCollision(true);
        body.setVelocity({0, 0, 50});
        car.addComponent<engine::BoxCollider>().setSize(kTrafficSize);
        for (int i = 0; i < kPooled; ++i) {
            engine::GameObject& o = engine.createObject("PooledTraffic");
            o.transform().setPosition(
                {-6.0f + 3.0f * static_cast<float>(i % 5), 0.75f, 12.0f * static_cast<float>(i)});
            if (withBodies) o.addComponent<engine::Rigidbody>().setIsKinematic(true);
            auto& box = o.addComponent<engine::BoxCollider>();
            box.setSize(kTrafficSize);
            box.setIsTrigger(!withBodies && i % 2 == 1);
            pooled.push_back(&o);
        }
    }

    // One frame: the pool goes off, the physics steps, the pool comes back, the physics steps.
    bool cycle() {
        engine::PhysicsWorld& physics = engine.physics();
        for (engine::GameObject* o : pooled)
            o->setActive(false);
        const bool off = physics.colliderCount() == 1 && physics.bodyCount() == 1;
        physics.step(kStep);
        // Pooled traffic comes back somewhere else.
        lane = -lane;
        for (engine::GameObject* o : pooled) {
            if (withBodies) o->transform().setPosition(o->transform().position() + lane);
            o->setActive(true);
        }
        const size_t bodies = withBodies ? kPooled + 1 : 1;
        const bool on = physics.colliderCount() == kPooled + 1 && physics.bodyCount() == bodies;
        physics.step(kStep);
        return off && on;
    }

    bool withBodies;
    Vector3G lane{3, 0, 0};
    engine::Engine engine;
    engine::HeadlessDriver driver;
    std::vector<engine::GameObject*> pooled;
};

void runPool(benchmark::State& state, bool withBodies) {
    PoolScene scene(withBodies);
    for (int i = 0; i < kWarmupCycles; ++i)
        scene.cycle();
    const uint64_t before = bench::allocationCount();
    const uint64_t bulletBefore = bench::bulletAllocationCount();
    bool switched = true;
    for (auto _ : state)
        switched = scene.cycle() && switched;
    const uint64_t allocs = bench::allocationCount() - before;
    const uint64_t bulletAllocs = bench::bulletAllocationCount() - bulletBefore;
    const double n = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["bullet_allocs_per_frame"] = static_cast<double>(bulletAllocs) / n;
    g_worstAllocs = std::max(g_worstAllocs, allocs);
    g_worstBulletAllocs = std::max(g_worstBulletAllocs, bulletAllocs);
    g_switched = g_switched && switched;
    g_ran = true;
}
void BM_PooledCollidersOffAndOn(benchmark::State& state) {
    runPool(state, false);
}
BENCHMARK(BM_PooledCollidersOffAndOn)->Unit(benchmark::kMicrosecond);

void BM_PooledKinematicBodiesOffAndOn(benchmark::State& state) {
    runPool(state, true);
}
BENCHMARK(BM_PooledKinematicBodiesOffAndOn)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::countBulletAllocations();
    if (!bench::runCountedBenchmarks(argc, argv)) return 1;
    if (!g_ran) return 0;  // filtered out
    if (!g_switched) {
        std::printf("allocation check: the pool did not leave and rejoin the physics world\n");
        return 1;
    }
    return bench::allocationVerdict("switching the pool", g_worstAllocs, g_worstBulletAllocs);
}
