// What making every one of the game's sounds costs. The short ones are made the first time a clip
// is wanted, each music loop the first time it is heard (the window, or --audio-out).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "content/Sounds.h"

namespace {

size_t g_clips = 0;
double g_seconds = 0;

void BM_SynthesiseEverySound(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<engine::ClipRef> clips = content::synthesiseSounds();
        for (const engine::ClipRef& c : clips)
            benchmark::DoNotOptimize(c->data().data());
        g_clips = clips.size();
    }
}
BENCHMARK(BM_SynthesiseEverySound)->Unit(benchmark::kMillisecond)->Iterations(5);

class Report : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            g_seconds = r.GetAdjustedRealTime() / 1e3;
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Report report;
    benchmark::RunSpecifiedBenchmarks(&report);
    std::printf("sounds: %zu clips made in %.0f ms\n", g_clips, g_seconds * 1e3);
    benchmark::Shutdown();
    return 0;
}
