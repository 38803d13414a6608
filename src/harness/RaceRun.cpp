/*
 * A routine waits for the main scene, hangs a RaceDirector on a new object under LevelRoot and
 * hands it the settings; the race itself is the director's work. The report is then read back from
 * that director, from GamePlay and from counters the game classes keep. start has to come before
 * writeReport, because it stores the engine that the sky material is asked from and launches the
 * routine that makes the director.
 */
#include "harness/RaceRun.h"

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "game/effects/EffectActivity.h"
#include "game/effects/TankOperation.h"
#include "game/race/GamePlay.h"
#include "game/track/TrackObstaclesManager.h"
#include "game/traffic/RoadBlockActivity.h"
#include "harness/RaceBot.h"

namespace harness {

RaceRun::RaceRun(const Settings& settings) : settings_(settings) {}

void RaceRun::start(engine::Engine& engine, int mainScene) {
    engine_ = &engine;
    engine.routines().start(joinMainScene(engine, mainScene));
}

engine::Routine RaceRun::joinMainScene(engine::Engine& engine, int mainScene) {
    co_await engine::WaitUntil{
        [&engine, mainScene] { return engine.scenes().activeScene().buildIndex() == mainScene; }};
    engine::GameObject* root = engine.find("LevelRoot");
    engine::GameObject& o = engine.createObject("RaceTest", root);
    auto& director = o.addComponent<RaceDirector>();
    // No co_await stands between adding the component and the last assignment, so the routine
    // doesn't give up control with the director half set.
    director.world = settings_.world;
    director.car = settings_.car;
    director.gatesEvery = settings_.gatesEvery;
    director.nitro = settings_.nitro;
    director.scriptedDriving = settings_.scriptedDriving;
    director.noTraffic = settings_.noTraffic;
    director.mode = settings_.mode;
    // Only the pointer is copied, and writeReport reads the level's name through settings_ later,
    // so the BotLevel must outlive the run.
    director.bot = settings_.bot;
    director_ = &director;
}

void RaceRun::writeReport(nlohmann::json& report) const {
    const RaceDirector* r = director_.get();
    // Without a director, as when the main scene never became active, the report gets no race keys
    // at all instead of a row of zeros.
    if (!r) return;
    report["car"] = settings_.car;
    report["checkpoints"] = r->checkpoints;
    report["time_added"] = r->timeAdded;
    report["top_speed_kmh"] = r->topSpeedKmh;
    report["lane_changes"] = r->laneChanges;
    // GamePlay may be gone by now: its figures then fall back to 0, while those kept by the
    // director are still reported.
    game::GamePlay* gp = game::GamePlay::Existing();
    report["health"] = gp ? gp->CarHealth() : 0;
    report["distance"] = r->distance();
    report["result"] = r->result;
    report["nitro_times"] = r->nitroTimes;
    report["sky"] = engine_->render().currentSkyMaterial();
    report["sky_changes"] = r->skyChanges;
    report["sky_change_times"] = r->skyChangeTimes;
    report["traffic_spawned"] = r->TrafficSpawned();
    report["police_spawned"] = r->PoliceSpawned();
    report["police_rams"] = r->PoliceRams();
    report["hits"] = gp ? gp->HitsRunCount() : 0;
    report["coins_collected"] = gp ? gp->CoinsCollected() : 0;
    nlohmann::json pickups = nlohmann::json::object();
    // The index is the ObjectType itself. Kinds with a count of 0 are left out: counts 0, 3, 0
    // give one entry, the name of type 1 with 3.
    for (size_t t = 0; t < r->pickups.size(); ++t) {
        if (r->pickups[t] > 0)
            pickups[std::string(game::toString(static_cast<game::ObjectType>(t)))] = r->pickups[t];
    }
    report["pickups"] = pickups;
    report["max_combo"] = gp ? gp->MaxRunCombo() : 0;
    const game::TrackObstaclesManager* works =
        gp ? gp->gameObject().getComponent<game::TrackObstaclesManager>() : nullptr;
    report["roadworks"] = works ? works->stretchesStarted : 0;
    report["road_blockers_requested"] = works ? works->roadBlockersRequested : 0;
    // Static counters, read through their classes, so they are reported even when gp is null.
    report["barriers_hit"] = game::RoadBlockActivity::barriersHit;
    report["effects_played"] = game::EffectActivity::Played();
    report["tank_shots"] = game::TankOperation::ShotsFired();
    report["tank_hits"] = game::TankOperation::ShotsHit();
    report["pool_sizes_start"] = r->poolSizesStart;
    report["pool_sizes_end"] = r->PoolSizes();
    report["slipstreams"] = gp ? gp->backwashRunCount() : 0;
    // The level's name comes from the settings, the bot's counts from a RaceBot on the director's
    // own object; if there is none, "bot_level" appears without "bot".
    if (settings_.bot) {
        report["bot_level"] = std::string(settings_.bot->name);
        if (const auto* bot = r->gameObject().getComponent<RaceBot>())
            report["bot"] = {
                {"horns", bot->horns}, {"flashes", bot->flashes}, {"nitros", bot->nitros}};
    }
}

}  // namespace harness
