// The endless road's cost per frame: the real game with the stand-in car driving world 0 at
// 100 units per second. Checks that a frame in steady state makes no heap allocation.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "AllocCounter.h"
#include "BenchGame.h"
#include "engine/app/Engine.h"
#include "engine/app/HeadlessDriver.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "harness/TrackTestDirector.h"

namespace {

uint64_t g_worstAllocsPerFrame = 0;
bool g_ran = false;
bool g_roadMoved = false;

struct Race : bench::BenchGame {
    bool start() {
        if (!BenchGame::start(7)) return false;
        engine::GameObject& o = engine->createObject("TrackTest");
        o.addComponent<harness::TrackTestDirector>().speed = 100;
        // Two minutes of road: the first cycle of ambiences is behind, the pools are full.
        for (int i = 0; i < 7200; ++i)
            driver->step();
        return game::EndlessTrack::Instance() != nullptr;
    }
};

void BM_RaceFrameOnTheEndlessRoad(benchmark::State& state) {
    Race race;
    if (!race.start()) {
        state.SkipWithError("the race did not start");
        return;
    }
    game::EndlessTrack* track = game::EndlessTrack::Instance();
    const size_t instancesBefore = track->instancesCreated();
    const float startPos = track->controller ? track->controller->trackPos : 0;
    const uint64_t before = bench::allocationCount();
    uint64_t frames = 0;
    for (auto _ : state) {
        race.driver->step();
        ++frames;
    }
    const uint64_t allocs = bench::allocationCount() - before;
    const float endPos = track->controller ? track->controller->trackPos : 0;
    g_roadMoved = g_roadMoved || endPos > startPos;
    state.counters["allocs_per_frame"] = benchmark::Counter(
        frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0);
    state.counters["new_blocks"] = static_cast<double>(track->instancesCreated() - instancesBefore);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    if (frames > 0) g_worstAllocsPerFrame = std::max(g_worstAllocsPerFrame, allocs);
    g_ran = true;
}
// Ten minutes of racing per run: a run's road keeps every mark it placed, which grows its list
// (rarely) over hours, as a run may.
BENCHMARK(BM_RaceFrameOnTheEndlessRoad)->Unit(benchmark::kMicrosecond)->Iterations(36000);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::runCountedBenchmarks(argc, argv)) return 1;
    if (!g_ran) return 0;  // filtered out
    if (!g_roadMoved) {
        std::printf("allocation check: the car did not move, nothing was measured\n");
        return 1;
    }
    if (g_worstAllocsPerFrame > 0) {
        std::printf(
            "allocation check: the road allocated %llu times in steady state (expected 0)\n",
            static_cast<unsigned long long>(g_worstAllocsPerFrame));
        return 1;
    }
    std::printf("allocation check: ok\n");
    return 0;
}
