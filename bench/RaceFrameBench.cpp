// A headless race frame with the real spawner (traffic, pickups, checkpoints, the lookahead
// driver at the wheel) against the same race on an empty road. Prints both medians and their
// ratio, and fails when a frame in steady state allocates.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "AllocCounter.h"
#include "BenchGame.h"
#include "engine/app/Engine.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/scene/GameObject.h"
#include "game/race/GamePlay.h"
#include "game/traffic/SpawnManager.h"
#include "harness/RaceDirector.h"

namespace {

using Clock = std::chrono::steady_clock;

// A minute of racing: the pools, the effects' routines and the containers that hold contacts
// and attached effects have reached their sizes, and the road has its first ambience behind it.
constexpr int kWarmUpFrames = 3600;
constexpr int kStartFrames = 1200;

struct Result {
    double medianMicros = 0;
    uint64_t worstAllocs = 0;
    int activeTraffic = 0;
    bool raced = false;
};
Result g_traffic, g_empty, g_chase;
// The mountain pass: a police chase through road works.
constexpr int kChaseWorld = 2;

struct Race : bench::BenchGame {
    harness::RaceDirector* director = nullptr;
    bool start(bool traffic, int world) {
        if (!BenchGame::start(7)) return false;
        engine::GameObject* root = engine->find("LevelRoot");
        engine::GameObject& o = engine->createObject("RaceTest", root);
        director = &o.addComponent<harness::RaceDirector>();
        director->noTraffic = !traffic;
        director->world = world;
        director->scriptedDriving = true;
        // The run starts once the booster shop has loaded the world; the minute counts from then.
        for (int i = 0; i < kStartFrames && !director->started; ++i)
            driver->step();
        for (int i = 0; i < kWarmUpFrames; ++i)
            driver->step();
        return director->started;
    }
};

void runRace(benchmark::State& state, bool traffic, Result& out, int world = 0) {
    Race race;
    if (!race.start(traffic, world)) {
        state.SkipWithError("the race did not start");
        return;
    }
    std::vector<double> micros;
    micros.reserve(100000);
    uint64_t worst = 0;
    for (auto _ : state) {
        const uint64_t before = bench::allocationCount();
        const auto t = Clock::now();
        race.driver->step();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t).count());
        worst = std::max(worst, bench::allocationCount() - before);
    }
    std::sort(micros.begin(), micros.end());
    out.medianMicros = micros.empty() ? 0 : micros[micros.size() / 2];
    out.worstAllocs = worst;
    game::SpawnManager* spawner = race.engine->roles().find<game::SpawnManager>();
    out.activeTraffic = spawner ? spawner->opponentsList.Count() : 0;
    // Still racing at the end: a run that ended (and changed its car) is no steady state.
    out.raced = race.director->distance() > 1000 && race.director->result == "running";
    state.counters["median_us"] = out.medianMicros;
    state.counters["active_traffic"] = out.activeTraffic;
    state.counters["worst_allocs_per_frame"] = static_cast<double>(worst);
}

void BM_RaceFrameWithTraffic(benchmark::State& state) {
    runRace(state, true, g_traffic);
}
void BM_RaceFrameOnAnEmptyRoad(benchmark::State& state) {
    runRace(state, false, g_empty);
}
void BM_RaceFrameInAPoliceChaseThroughRoadWorks(benchmark::State& state) {
    runRace(state, true, g_chase, kChaseWorld);
}
// Half a minute of racing each, well before the clock of the empty road runs out.
BENCHMARK(BM_RaceFrameWithTraffic)->Unit(benchmark::kMicrosecond)->Iterations(1800);
BENCHMARK(BM_RaceFrameOnAnEmptyRoad)->Unit(benchmark::kMicrosecond)->Iterations(1800);
BENCHMARK(BM_RaceFrameInAPoliceChaseThroughRoadWorks)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1800);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::runCountedBenchmarks(argc, argv)) return 1;
    if (g_traffic.medianMicros > 0 && g_empty.medianMicros > 0) {
        std::printf(
            "race frame: %.1f us with traffic (%d vehicles), %.1f us on an empty road, "
            "ratio %.2f\n",
            g_traffic.medianMicros, g_traffic.activeTraffic, g_empty.medianMicros,
            g_traffic.medianMicros / g_empty.medianMicros);
    }
    bool ok = true;
    if (g_chase.medianMicros > 0)
        std::printf("race frame: %.1f us in a police chase through road works (%d vehicles)\n",
                    g_chase.medianMicros, g_chase.activeTraffic);
    for (const Result* r : {&g_traffic, &g_empty, &g_chase}) {
        if (r->medianMicros > 0 && !r->raced) {
            std::printf("allocation check: a race was not under way all along\n");
            ok = false;
        }
        if (r->worstAllocs > 0) {
            std::printf("allocation check: a race frame allocated %llu times (expected 0)\n",
                        static_cast<unsigned long long>(r->worstAllocs));
            ok = false;
        }
    }
    if (ok) std::printf("allocation check: ok\n");
    return ok ? 0 : 1;
}
