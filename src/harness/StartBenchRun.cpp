#include "harness/StartBenchRun.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "content/SplashScene.h"
#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/ui/LandingPage.h"
#include "game/ui/UIManager.h"

namespace harness {

namespace {

// The process's start in seconds since boot (field 22 of /proc/self/stat, in clock ticks);
// negative when it cannot be read.
double processStartSinceBoot() {
    std::ifstream in("/proc/self/stat");
    const std::string stat{std::istreambuf_iterator<char>(in), {}};
    // The command name may hold spaces and parentheses: the fields follow its last ')'.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // State is field 3, the start time field 22.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i < 22) continue;
        const long ticks = sysconf(_SC_CLK_TCK);
        if (ticks <= 0) return -1;
        return std::stod(field) / static_cast<double>(ticks);
    }
    return -1;
}

}  // namespace

StartBenchRun::StartBenchRun() : engineAt_(processSeconds()) {}

double StartBenchRun::processSeconds() {
    static const double startSinceBoot = processStartSinceBoot();
    static const auto firstCall = std::chrono::steady_clock::now();
    timespec now{};
    if (startSinceBoot >= 0 && clock_gettime(CLOCK_BOOTTIME, &now) == 0)
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
               startSinceBoot;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - firstCall).count();
}

void StartBenchRun::start(engine::Engine& engine, int mainScene) {
    engine.routines().start(watch(engine, mainScene));
}

engine::Routine StartBenchRun::watch(engine::Engine& engine, int mainScene) {
    co_await engine::WaitUntil{
        [&engine, mainScene] { return engine.scenes().activeScene().buildIndex() == mainScene; }};
    mainSceneAt_ = processSeconds();
    // The splash covers the landing page until its display ends and it removes itself.
    co_await engine::WaitUntil{[&engine] {
        game::UIManager* ui = game::UIManager::Existing();
        return ui && ui->landingPage && ui->landingPage->gameObject().activeInHierarchy() &&
               !engine.find(content::kSplashLoaderName);
    }};
    // After this frame's picture has been drawn and handed to the display.
    co_await engine::EndOfFrame{};
    landingAt_ = processSeconds();
    engine.application().quit();
}

bool StartBenchRun::finishWindowRun(const engine::WindowRunReport& run, double simulatedSeconds,
                                    std::string& error) {
    (void)run;
    (void)simulatedSeconds;
    if (landingAt_ < 0) {
        error = "the landing page did not show";
        return false;
    }
    std::printf(
        "bench-start: landing page after %.3f s (engine made at %.3f s, main scene up at "
        "%.3f s)\n",
        landingAt_, engineAt_, mainSceneAt_);
    return true;
}

void StartBenchRun::writeReport(nlohmann::json& report) const {
    report["start_engine_seconds"] = engineAt_;
    report["start_main_scene_seconds"] = mainSceneAt_;
    report["start_landing_seconds"] = landingAt_;
}

}  // namespace harness
