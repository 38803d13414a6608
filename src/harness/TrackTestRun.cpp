/*
 * Waits in a routine until the main scene is active, then turns the interface off and adds an
 * object whose director gets the stored world and speed. The report is read from that same
 * director through a Ref, so a run that ends before the scene is active adds nothing to it.
 */
#include "harness/TrackTestRun.h"

#include "engine/ui/Canvas.h"
#include "game/ui/UIManager.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/scene/GameObject.h"

namespace harness {

TrackTestRun::TrackTestRun(int world, float speed) : world_(world), speed_(speed) {}

void TrackTestRun::start(engine::Engine& engine, int mainScene) {
    engine.routines().start(joinMainScene(engine, mainScene));
}

engine::Routine TrackTestRun::joinMainScene(engine::Engine& engine, int mainScene) {
    // The routine outlives the call that starts it and reads world_ and speed_ after the wait, so
    // both this object and the engine must still exist then.
    co_await engine::WaitUntil{
        [&engine, mainScene] { return engine.scenes().activeScene().buildIndex() == mainScene; }};
    // The stand-in car drives with no menus: the director plays the pages' part, and the
    // interface steps aside.
    if (game::UIManager* ui = game::UIManager::Existing()) {
        ui->setEnabled(false);
        for (engine::GameObject* child : ui->gameObject().children()) {
            if (child->getComponent<engine::Canvas>()) child->setActive(false);
        }
    }
    engine::GameObject& o = engine.createObject("TrackTest");
    auto& director = o.addComponent<TrackTestDirector>();
    director.world = world_;
    director.speed = speed_;
    director_ = &director;
}

void TrackTestRun::writeReport(nlohmann::json& report) const {
    const TrackTestDirector* t = director_.get();
    if (!t) return;
    report["distance"] = t->distance();
    report["blocks_instantiated_at_load"] = t->createdAtLoad;
    report["blocks_instantiated_total"] = t->createdTotal();
    // The largest size_t marks a cycle that never finished; subtracting it would give nonsense, so
    // 0 is reported.
    const bool cycled = t->createdAtFirstCycle != std::numeric_limits<size_t>::max();
    report["first_ambience_cycle_done"] = cycled;
    report["blocks_instantiated_after_first_cycle"] =
        cycled ? t->createdTotal() - t->createdAtFirstCycle : 0;
    report["blocks_active_max"] = t->activeMax;
    report["ambience_changes"] = t->ambienceChanges();
}

}  // namespace harness
