// Engine hot paths: named-event delivery, role lookups, the headless frame and a frame of the
// interface. The game sends events and runs frames all the time, so besides timing them each
// benchmark counts the heap allocations made inside its timed loop, and the program fails when a
// warmed-up path allocates at all.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AllocCounter.h"
#include "engine/ads/AdService.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/app/Engine.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioWorld.h"
#include "engine/base/Log.h"
#include "engine/events/Events.h"
#include "engine/input/Input.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiPainter.h"

namespace {

// Longer than the small-string buffer, so a path that builds a std::string from the name
// shows up as an allocation.
constexpr std::string_view kBoostEvent = "OnBoostCollected";
constexpr std::string_view kCrashEvent = "OnTrafficCrash";

// Enough runs for handler tables, receiver scratch lists and phase lists to reach full size.
constexpr int kWarmupRuns = 3;

// ---- components -------------------------------------------------------------------------

class BoostListener : public engine::Component {
  public:
    static void registerEvents(engine::EventTable& t) {
        t.on(kBoostEvent, &BoostListener::onBoostCollected);
    }
    void onBoostCollected(int amount) {
        total_ += amount;
        benchmark::DoNotOptimize(total_);
    }
    int64_t total() const { return total_; }

  private:
    int64_t total_ = 0;
};

// Handles another event: its table is searched and misses.
class CrashListener : public engine::Component {
  public:
    static void registerEvents(engine::EventTable& t) {
        t.on(kCrashEvent, &CrashListener::onTrafficCrash);
    }
    void onTrafficCrash() { ++crashes_; }

  private:
    int crashes_ = 0;
};

// No handlers and no per-frame hooks.
class Bystander : public engine::Component {};

// A role some component plays for others (the HUD for the race controller, say).
class Scoreboard {
  public:
    virtual ~Scoreboard() = default;
    virtual int score() const = 0;
};
class Unplayed {
  public:
    virtual ~Unplayed() = default;
};
class Board : public engine::Component, public Scoreboard {
  public:
    using Roles = engine::RoleList<Scoreboard>;
    int score() const override { return 1; }
};

class Ticker : public engine::Component {
  public:
    void update() override {
        ++ticks_;
        benchmark::DoNotOptimize(ticks_);
    }
    int64_t ticks() const { return ticks_; }

  private:
    int64_t ticks_ = 0;
};

// ---- allocation records -----------------------------------------------------------------

// Worst result over every run of one benchmark (the library calls each one several times).
struct AllocRecord {
    explicit AllocRecord(const char* benchmarkName) : name(benchmarkName) {}
    const char* name;
    bool ran = false;
    uint64_t worstAllocs = 0;
    int64_t worstIterations = 1;
    double worstPerIteration = 0;
    std::string broken;  // set when the benchmark did not measure what it claims
};

AllocRecord g_send{"BM_SendToObject"};
AllocRecord g_broadcast{"BM_BroadcastTree1000"};
AllocRecord g_frame{"BM_HeadlessFrame1000Updaters"};
AllocRecord g_role{"BM_RoleLookupIn1000Objects"};
AllocRecord g_missing{"BM_MissingReceiverLine"};
AllocRecord g_ui{"BM_UiFrame100Widgets"};
AllocRecord g_audio{"BM_AudioFrame100Sources"};
AllocRecord g_ads{"BM_AdvertFrame"};
const std::array<AllocRecord*, 8> kRecords = {&g_send,    &g_broadcast, &g_frame, &g_role,
                                              &g_missing, &g_ui,        &g_audio, &g_ads};

void record(benchmark::State& state, AllocRecord& r, uint64_t allocs) {
    const int64_t iterations = state.iterations() > 0 ? state.iterations() : 1;
    const double perIteration = static_cast<double>(allocs) / static_cast<double>(iterations);
    state.counters["allocs_per_iter"] = benchmark::Counter(perIteration);
    r.ran = true;
    if (perIteration > r.worstPerIteration) {
        r.worstAllocs = allocs;
        r.worstIterations = iterations;
        r.worstPerIteration = perIteration;
    }
}

// A benchmark whose handlers did not all run measured the wrong thing; that fails the program.
bool expect(benchmark::State& state, AllocRecord& r, bool ok, const std::string& what) {
    if (ok) return true;
    if (r.broken.empty()) r.broken = what;
    state.SkipWithError(what.c_str());
    return false;
}

// A headless engine on a simulated clock, like the game's tests use.
struct Rig {
    static engine::EngineConfig config() {
        engine::EngineConfig c;
        c.seed = 1;
        return c;
    }
    Rig() : engine(config()), driver(engine) {}

    engine::Engine engine;
    engine::HeadlessDriver driver;
};

// ---- benchmarks -------------------------------------------------------------------------

void BM_SendToObject(benchmark::State& state) {
    Rig rig;
    engine::GameObject& car = rig.engine.createObject("PlayerCar");
    car.addComponent<Bystander>();
    car.addComponent<CrashListener>();
    BoostListener& listener = car.addComponent<BoostListener>();
    car.addComponent<Bystander>();
    rig.driver.step();

    const int amount = 3;
    int64_t handled = 0;
    for (int i = 0; i < kWarmupRuns; ++i)
        handled += engine::send(&car, kBoostEvent, amount);

    const uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        handled += engine::send(&car, kBoostEvent, amount);
    }
    const uint64_t allocs = bench::allocationCount() - before;

    const int64_t sends = state.iterations() + kWarmupRuns;
    if (!expect(state, g_send, handled == sends, "a send did not reach its one handler")) return;
    if (!expect(state, g_send, listener.total() == sends * amount,
                "the handler did not see every argument"))
        return;
    record(state, g_send, allocs);
}
BENCHMARK(BM_SendToObject);

// Every object handles the event; some also carry a listener for another event, and all carry
// a component without handlers, so delivery has tables to miss in as well.
void addNodeComponents(engine::GameObject& node, std::vector<BoostListener*>& listeners) {
    listeners.push_back(&node.addComponent<BoostListener>());
    node.addComponent<Bystander>();
    if (listeners.size() % 3 == 0) node.addComponent<CrashListener>();
}

// Root, 10 children, 100 grandchildren and 889 great-grandchildren: 1000 objects.
engine::GameObject& buildTree(engine::Engine& eng, std::vector<BoostListener*>& listeners) {
    engine::GameObject& root = eng.createObject("Track");
    addNodeComponents(root, listeners);
    for (int a = 0; a < 10; ++a) {
        engine::GameObject& segment = eng.createObject("Segment", &root);
        addNodeComponents(segment, listeners);
        for (int b = 0; b < 10; ++b) {
            engine::GameObject& lane = eng.createObject("Lane", &segment);
            addNodeComponents(lane, listeners);
            const int cars = a * 10 + b < 89 ? 9 : 8;
            for (int c = 0; c < cars; ++c) {
                engine::GameObject& car = eng.createObject("Car", &lane);
                addNodeComponents(car, listeners);
            }
        }
    }
    return root;
}

void BM_BroadcastTree1000(benchmark::State& state) {
    Rig rig;
    std::vector<BoostListener*> listeners;
    listeners.reserve(1000);
    engine::GameObject& root = buildTree(rig.engine, listeners);
    if (!expect(state, g_broadcast, listeners.size() == 1000,
                "the tree has " + std::to_string(listeners.size()) + " objects, not 1000"))
        return;
    rig.driver.step();

    const int amount = 2;
    int64_t handled = 0;
    for (int i = 0; i < kWarmupRuns; ++i)
        handled += engine::broadcast(&root, kBoostEvent, amount);

    const uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        handled += engine::broadcast(&root, kBoostEvent, amount);
    }
    const uint64_t allocs = bench::allocationCount() - before;

    const int64_t broadcasts = state.iterations() + kWarmupRuns;
    if (!expect(state, g_broadcast, handled == broadcasts * 1000,
                "a broadcast did not reach all 1000 handlers"))
        return;
    for (const BoostListener* l : listeners) {
        if (!expect(state, g_broadcast, l->total() == broadcasts * amount,
                    "a handler missed a broadcast"))
            return;
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    record(state, g_broadcast, allocs);
}
BENCHMARK(BM_BroadcastTree1000);

void BM_HeadlessFrame1000Updaters(benchmark::State& state) {
    Rig rig;
    std::vector<Ticker*> tickers;
    tickers.reserve(1000);
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject& car = rig.engine.createObject("TrafficCar");
        tickers.push_back(&car.addComponent<Ticker>());
    }
    for (int i = 0; i < kWarmupRuns; ++i)
        rig.driver.step();

    const uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        rig.driver.step();
    }
    const uint64_t allocs = bench::allocationCount() - before;

    const int64_t frames = state.iterations() + kWarmupRuns;
    for (const Ticker* t : tickers) {
        if (!expect(state, g_frame, t->ticks() == frames, "an updater missed a frame")) return;
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    record(state, g_frame, allocs);
}
BENCHMARK(BM_HeadlessFrame1000Updaters);

// A role found and a role nobody plays, among 1000 objects: neither may walk the scene.
void BM_RoleLookupIn1000Objects(benchmark::State& state) {
    Rig rig;
    for (int i = 0; i < 1000; ++i)
        rig.engine.createObject("TrafficCar").addComponent<Bystander>();
    rig.engine.createObject("Hud").addComponent<Board>();
    rig.driver.step();

    int found = 0;
    const uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        Scoreboard* hit = rig.engine.roles().find<Scoreboard>();
        Unplayed* miss = rig.engine.roles().find<Unplayed>();
        benchmark::DoNotOptimize(hit);
        benchmark::DoNotOptimize(miss);
        found += hit && !miss ? 1 : 0;
    }
    const uint64_t allocs = bench::allocationCount() - before;
    if (!expect(state, g_role, found == state.iterations(), "a lookup went wrong")) return;
    state.SetItemsProcessed(state.iterations() * 2);
    record(state, g_role, allocs);
}
BENCHMARK(BM_RoleLookupIn1000Objects);

// An event nobody handles, sent where the game reports it: one error line per send, which
// may allocate the first time only.
void BM_MissingReceiverLine(benchmark::State& state) {
    Rig rig;
    engine::GameObject& car = rig.engine.createObject("PlayerCar");
    car.addComponent<CrashListener>();
    engine::Log::setStderrEnabled(false);
    engine::send(&car, kBoostEvent);

    const size_t before = engine::Log::history().size();
    const uint64_t allocsBefore = bench::allocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::send(&car, kBoostEvent));
    }
    const uint64_t allocs = bench::allocationCount() - allocsBefore;
    engine::Log::setStderrEnabled(true);
    const bool logged = engine::Log::history().size() > before ||
                        engine::Log::history().size() == engine::Log::kHistoryLimit;
    if (!expect(state, g_missing, logged, "the missing receiver was not logged")) return;
    record(state, g_missing, allocs);
}
BENCHMARK(BM_MissingReceiverLine);

// A page of 100 widgets, ten rows of ten: each an image with one of our sprites and a label that
// fits itself and is outlined every other time, buttons and held controls by turns, press
// feedback on the held ones.
class PressGlow : public engine::Component, public engine::PointerHandler {
  public:
    bool Interactable() const override { return false; }
    void OnPointerDown() override { ++presses; }
    int64_t presses = 0;
};

struct UiPage {
    std::vector<std::string> labels;
    int64_t clicks = 0;
    int64_t glows = 0;
    std::vector<PressGlow*> glowing;
};

void buildUiPage(engine::Engine& eng, UiPage& page) {
    static const char* const kSprites[] = {"icon_pause", "icon_star", "icon_coin", "round",
                                           "gradient_v", "toggle_on", "icon_gear", ""};
    engine::GameObject& root = eng.createObject("Page");
    root.addComponent<engine::Canvas>();
    eng.createObject("Events").addComponent<engine::UiEventSystem>();
    page.labels.reserve(100);
    for (int i = 0; i < 100; ++i) {
        engine::GameObject& o = eng.createObject("Widget", &root);
        const float x = 64 + 128 * static_cast<float>(i % 10);
        const float y = 36 + 72 * static_cast<float>(i / 10);
        o.addComponent<engine::RectTransform>().place({0, 0}, {x, y}, {120, 64});
        auto& image = o.addComponent<engine::Image>();
        image.sprite = kSprites[i % 8];
        image.setFillAmount(i % 3 == 0 ? 0.5f : 1.0f);
        auto& label = o.addComponent<engine::Text>();
        page.labels.push_back("Upgrade number " + std::to_string(i));
        label.text = page.labels.back();
        label.bestFit = true;
        label.effect = i % 2 ? engine::Text::Effect::Outline : engine::Text::Effect::None;
        if (i % 2 == 0) {
            o.addComponent<engine::Button>().addListener([&page] { ++page.clicks; });
        } else {
            o.addComponent<engine::PointerEvents>().onClick([&page] { ++page.clicks; });
            page.glowing.push_back(&o.addComponent<PressGlow>());
        }
    }
}

// One frame of the interface as the window runs it: the pointer presses or lets go over another
// widget, the event system takes it, the draw list is built and painted into ImGui.
void uiFrame(Rig& rig, engine::UiDrawList& list, int64_t n) {
    const int i = static_cast<int>((n / 2) % 100);
    engine::Input& in = rig.engine.input();
    // The page is laid out at 1280 x 720 and shown at 1920 x 1080.
    in.setMousePosition(1.5f * (64 + 128 * static_cast<float>(i % 10)),
                        1.5f * (36 + 72 * static_cast<float>(i / 10)));
    in.setMouseButton(0, n % 2 == 0);
    rig.driver.step();
    list.build(rig.engine);
    ImGui::NewFrame();
    engine::paintUi(list);
    ImGui::Render();
}

void BM_UiFrame100Widgets(benchmark::State& state) {
    Rig rig;
    rig.engine.render().screenWidth = 1920;
    rig.engine.render().screenHeight = 1080;
    UiPage page;
    buildUiPage(rig.engine, page);
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1920, 1080);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    engine::UiDrawList list;
    // Every widget pressed and clicked once, so every list and buffer has reached its size.
    int64_t n = 0;
    for (; n < 200 + 2 * kWarmupRuns; ++n)
        uiFrame(rig, list, n);

    const uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        uiFrame(rig, list, n++);
    }
    const uint64_t allocs = bench::allocationCount() - before;
    ImGui::DestroyContext();

    int64_t glows = 0;
    for (const PressGlow* g : page.glowing)
        glows += g->presses;
    const bool drawn = list.items().size() == 200;
    if (!expect(state, g_ui, drawn, "the page did not draw its 100 images and 100 labels")) return;
    if (!expect(state, g_ui, page.clicks >= 100 && glows >= 50,
                "the pointer did not reach every widget (" + std::to_string(page.clicks) +
                    " clicks, " + std::to_string(glows) + " glows)"))
        return;
    state.SetItemsProcessed(state.iterations() * 100);
    record(state, g_ui, allocs);
}
BENCHMARK(BM_UiFrame100Widgets);

// 100 looping sources, a one-shot and a clip at a point each frame, the mix captured to a WAV
// file: the sound of a race frame, which must not allocate.
void BM_AudioFrame100Sources(benchmark::State& state) {
    Rig rig;
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "hum";
    clip->samples.assign(4410, 0.25f);
    engine::GameObject& cam = rig.engine.createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<engine::AudioListener>();
    std::vector<engine::AudioSource*> sources;
    for (int i = 0; i < 100; ++i) {
        auto& s = rig.engine.createObject("Car").addComponent<engine::AudioSource>();
        s.clip = clip;
        s.loop = true;
        s.spatialBlend = 1;
        s.play();
        sources.push_back(&s);
    }
    const std::string path = "/tmp/rl_bench_audio_" + std::to_string(::getpid()) + ".wav";
    if (!expect(state, g_audio, rig.engine.audio().startCapture(path), "no capture file")) return;
    for (int i = 0; i < kWarmupRuns; ++i)
        rig.driver.step();

    const uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        sources[0]->playOneShot(clip, 0.5f);
        rig.engine.audio().playClipAtPoint(clip, Tessel::Vector3G::zero, 1);
        rig.driver.step();
    }
    const uint64_t allocs = bench::allocationCount() - before;
    const uint32_t captured = rig.engine.audio().capturedFrames();
    rig.engine.audio().stopCapture();
    std::remove(path.c_str());
    if (!expect(state, g_audio, captured > 0 && sources[99]->isPlaying(),
                "the sources did not play into the capture"))
        return;
    state.SetItemsProcessed(state.iterations() * 100);
    record(state, g_audio, allocs);
}
BENCHMARK(BM_AudioFrame100Sources);

// A banner up and a rewarded advert counting down over the menus: the advert service's frame
// (its queue, the countdown label, the banner strip) allocates nothing.
void BM_AdvertFrame(benchmark::State& state) {
    Rig rig;
    engine::AdSettings settings;
    settings.autoClose = false;
    settings.tavix.loadDelaySeconds = 0;
    settings.tavix.showSeconds = 100000;
    rig.engine.ads().setSettings(settings);
    engine::SimulatedAdNetwork& net = *rig.engine.ads().simulated(engine::AdService::kTavix);
    net.initialize("bench", true);
    const engine::AdId banner = net.create(engine::AdFormat::Banner, "banner", nullptr);
    const engine::AdId video = net.create(engine::AdFormat::Rewarded, "video", nullptr);
    net.load(banner);
    net.load(video);
    rig.driver.step();
    net.show(video);
    for (int i = 0; i < kWarmupRuns; ++i)
        rig.driver.step();

    const uint64_t before = bench::allocationCount();
    for (auto _ : state)
        rig.driver.step();
    const uint64_t allocs = bench::allocationCount() - before;
    engine::SimulatedAdNetwork::BannerView view;
    if (!expect(state, g_ads, rig.engine.ads().showing() && net.visibleBanner(view),
                "the advert and the banner were not on screen"))
        return;
    record(state, g_ads, allocs);
}
BENCHMARK(BM_AdvertFrame);

// ---- checks -----------------------------------------------------------------------------

bool listingOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a.starts_with("--benchmark_list_tests") && !a.ends_with("=false") && !a.ends_with("=0"))
            return true;
    }
    return false;
}

// A filter that selects everything means every checked benchmark has to report.
bool selectsAll(const std::string& filter) {
    return filter.empty() || filter == "." || filter == ".*" || filter == "all";
}

}  // namespace

int main(int argc, char** argv) {
    const bool listing = listingOnly(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    if (!bench::allocationCounterWorks()) {
        std::printf("allocation check: the counting operator new is not in use\n");
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    const bool requireAll = !listing && selectsAll(benchmark::GetBenchmarkFilter());
    benchmark::Shutdown();
    if (listing) return 0;

    bool ok = true;
    for (const AllocRecord* r : kRecords) {
        if (!r->broken.empty()) {
            std::printf("allocation check: %s is broken: %s\n", r->name, r->broken.c_str());
            ok = false;
        } else if (!r->ran) {
            if (requireAll) {
                std::printf("allocation check: %s did not run\n", r->name);
                ok = false;
            }
        } else if (r->worstAllocs > 0) {
            std::printf(
                "allocation check: %s allocated %g times per iteration (expected 0; %llu "
                "allocations in %lld iterations)\n",
                r->name, r->worstPerIteration, static_cast<unsigned long long>(r->worstAllocs),
                static_cast<long long>(r->worstIterations));
            ok = false;
        }
    }
    if (ok) std::printf("allocation check: ok\n");
    return ok ? 0 : 1;
}
