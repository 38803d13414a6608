/*
 * Waits for the main scene, sets a MenuPilot to work there and later copies what it recorded into
 * the report. The pilot does the playing; this class only hands it the settings and keeps a
 * reference to it.
 */
#include "harness/AutoplayRun.h"

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/race/PlayerDataPersistant.h"

namespace harness {

AutoplayRun::AutoplayRun(int runs, const BotLevel& level) : runs_(runs), level_(level) {}

void AutoplayRun::start(engine::Engine& engine, int mainScene) {
    // Returns without waiting for the scene. The routine uses this object's members when it
    // resumes, so the object must outlive it.
    engine.routines().start(joinMainScene(engine, mainScene));
}

engine::Routine AutoplayRun::joinMainScene(engine::Engine& engine, int mainScene) {
    co_await engine::WaitUntil{
        [&engine, mainScene] { return engine.scenes().activeScene().buildIndex() == mainScene; }};
    engine::GameObject& o = engine.createObject("Autoplay");
    // The pilot has to survive scene changes, or its records would go with the scene it was
    // created in.
    engine.scenes().dontDestroyOnLoad(o);
    auto& pilot = o.addComponent<MenuPilot>();
    pilot.runs = runs_;
    pilot.botLevel = level_;
    pilot_ = &pilot;
}

void AutoplayRun::writeReport(nlohmann::json& report) const {
    const MenuPilot* p = pilot_.get();
    // Without a pilot, for instance when the main scene never became active, the report gets none
    // of these keys.
    if (!p) return;
    report["bot_level"] = std::string(level_.name);
    report["pages"] = p->pages;
    report["page_times"] = p->pageTimes;
    // Made an array explicitly, so that no runs gives [] and not null; purchases does the same.
    nlohmann::json runs = nlohmann::json::array();
    for (const MenuPilot::RunRecord& r : p->records) {
        runs.push_back({{"result", r.result},
                        {"distance", r.distance},
                        {"coins_collected", r.coinsCollected},
                        {"coins_credited", r.coinsCredited},
                        {"xp_credited", r.xpCredited},
                        {"mission",
                         {{"type", r.missionType},
                          {"progress", r.missionProgress},
                          {"target", r.missionTarget},
                          {"done", r.missionDone}}},
                        {"advert_continues", r.advertContinues},
                        {"pooled_objects", r.pooledObjects}});
    }
    report["runs"] = runs;
    report["focus_moves"] = p->focusMoves;
    report["direct_selects"] = p->directSelects;
    report["profile_coins_start"] = p->startCoins;
    report["profile_coins"] = game::PlayerDataPersistant::Instance().Coins();
    report["daily_bonus"] = p->dailyBonus;
    nlohmann::json purchases = nlohmann::json::array();
    for (const MenuPilot::Purchase& b : p->purchases)
        purchases.push_back({{"kind", b.kind}, {"cost", b.cost}});
    report["purchases"] = purchases;
    // As loaded at start, and as the store holds them for the next start.
    report["coins_before"] = p->startCoins;
    // Read from the store, while profile_coins is the total in memory, so a difference between
    // them shows up in the report.
    report["coins_after"] = game::PlayerDataPersistant::StoredCoins();
}

}  // namespace harness
