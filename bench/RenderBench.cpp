// The CPU side of drawing a race frame: culling the real game's renderers against the chase
// camera, grouping them into instanced draws and sorting what is blended, as the windowed
// renderer does before it touches the GPU. Checks that this allocates nothing in steady state
// and reports the draw calls a frame needs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "AllocCounter.h"
#include "BenchGame.h"
#include "engine/app/Engine.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshCache.h"
#include "engine/render/RenderWorld.h"
#include "harness/RaceDirector.h"

namespace {

uint64_t g_worstAllocs = 0;
uint32_t g_maxDrawCalls = 0;
bool g_ran = false;
bool g_drew = false;

struct DrivenRace : bench::BenchGame {
    bool start() {
        if (!BenchGame::start(7)) return false;
        // The race of `rushline --race`, with the driving script at the wheel.
        engine::GameObject& o = engine->createObject("RaceTest", engine->find("LevelRoot"));
        o.addComponent<harness::RaceDirector>().scriptedDriving = true;
        // Past the countdown and into the first ambience.
        for (int i = 0; i < 1800; ++i)
            driver->step();
        return engine::Camera::main() != nullptr;
    }

    // A minute of drawing first, so the lists have grown to a race's size.
    void warmUp(engine::MeshCache& meshes, engine::DrawList& list) {
        for (int i = 0; i < 3600; ++i) {
            driver->step();
            if (const engine::Camera* camera = engine::Camera::main())
                list.build(engine->render(), *camera, engine->render().aspect(), meshes);
        }
    }
};

void BM_DrawListOfARaceFrame(benchmark::State& state) {
    DrivenRace race;
    if (!race.start()) {
        state.SkipWithError("the race did not start or has no main camera");
        return;
    }
    engine::MeshCache meshes;
    engine::DrawList list;
    race.warmUp(meshes, list);
    engine::RenderWorld& world = race.engine->render();
    uint64_t allocs = 0;
    uint64_t frames = 0;
    double drawCalls = 0, instances = 0, culled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        race.driver->step();
        const engine::Camera* camera = engine::Camera::main();
        state.ResumeTiming();
        if (!camera) continue;
        // A frame that meets a mesh for the first time files it; any other may not allocate.
        const size_t known = meshes.meshCount();
        const uint64_t before = bench::allocationCount();
        list.build(world, *camera, world.aspect(), meshes);
        if (meshes.meshCount() == known) allocs += bench::allocationCount() - before;
        ++frames;
        drawCalls += list.stats().drawCalls;
        instances += list.stats().instances;
        culled += list.culled();
        g_maxDrawCalls = std::max(g_maxDrawCalls, list.stats().drawCalls);
    }
    const double n = frames > 0 ? static_cast<double>(frames) : 1;
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / n);
    state.counters["draw_calls"] = benchmark::Counter(drawCalls / n);
    state.counters["instances"] = benchmark::Counter(instances / n);
    state.counters["culled"] = benchmark::Counter(culled / n);
    g_worstAllocs = std::max(g_worstAllocs, allocs);
    g_drew = g_drew || instances > 0;
    g_ran = true;
}
// A minute of racing per run, across a change of scenery.
BENCHMARK(BM_DrawListOfARaceFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::runCountedBenchmarks(argc, argv)) return 1;
    if (!g_ran) return 0;  // filtered out
    if (!g_drew) {
        std::printf("allocation check: the camera saw nothing, nothing was measured\n");
        return 1;
    }
    std::printf("most draw calls in a frame: %u\n", g_maxDrawCalls);
    if (g_worstAllocs > 0) {
        std::printf(
            "allocation check: the draw lists allocated %llu times in steady state "
            "(expected 0)\n",
            static_cast<unsigned long long>(g_worstAllocs));
        return 1;
    }
    std::printf("allocation check: ok\n");
    return 0;
}
