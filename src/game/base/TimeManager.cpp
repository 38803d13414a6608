/*
 * Drives the time sources once per frame and turns application pause and focus changes into pauses
 * of the master source. The master calls back into OnGamePaused and OnGameResumed, which broadcast
 * under the level root. awake has to run before MasterSource is used, because it creates the
 * master.
 */
#include "game/base/TimeManager.h"

#include <algorithm>

#include "engine/app/RoleRef.h"
#include "engine/events/Events.h"
#include "game/base/GameEvents.h"
#include "game/base/links/RaceLevel.h"

namespace game {

TimeManager::~TimeManager() {
    // The master may be shared with others; it stops being a master when its manager goes.
    if (run_->masterSource) run_->masterSource->manager_ = nullptr;
}

void TimeManager::awake() {
    appIsPaused = false;
    appIsFocused = true;
    run_->masterSource = std::make_shared<TimeSource>(&engine().time());
    run_->masterSource->manager_ = this;
    run_->sources.clear();
    // The master goes in first, so it is updated before the sources added later.
    run_->sources.push_back(run_->masterSource);
    if (!gameObject().parent()) engine().scenes().dontDestroyOnLoad(gameObject());
}

void TimeManager::AddSource(std::shared_ptr<TimeSource> source) {
    if (source) run_->sources.push_back(std::move(source));
}

void TimeManager::RemoveSource(const TimeSource* source) {
    auto it = std::find_if(run_->sources.begin(), run_->sources.end(),
                           [source](const auto& s) { return s.get() == source; });
    if (it != run_->sources.end()) run_->sources.erase(it);
}

void TimeManager::update() {
    for (size_t i = 0; i < run_->sources.size(); ++i)
        run_->sources[i]->Update();
}

void TimeManager::OnGamePaused() {
    // Without a level root the pause still takes effect; it is just not announced.
    if (RaceLevel* root = engine::findRole<RaceLevel>()) {
        engine::broadcast(root->RootObject(), GameEvents::OnPause, engine::Delivery::Silent);
    }
}

void TimeManager::OnGameResumed() {
    if (RaceLevel* root = engine::findRole<RaceLevel>()) {
        engine::broadcast(root->RootObject(), GameEvents::OnResume, engine::Delivery::Silent);
    }
}

void TimeManager::onApplicationPause(bool pause) {
    // Only a change counts: a repeated pause message would otherwise nest a second pause that one
    // resume could not undo.
    const bool was = appIsPaused;
    appIsPaused = pause;
    if (!run_->masterSource) return;
    if (!was && pause) run_->masterSource->Pause();
    // Resume takes back one pause only. If a menu also holds one, the count goes from 2 to 1 and
    // the game stays paused.
    if (was && !pause && run_->masterSource->IsPaused()) run_->masterSource->Resume();
}

void TimeManager::onApplicationFocus(bool focus) {
    const engine::Application& app = engine().application();
    if (app.runInBackground() || !manageFocus ||
        app.platform() == engine::RuntimePlatform::Android) {
        // Returns before appIsFocused is stored, so where focus doesn't count the flag keeps its
        // old value.
        return;
    }
    const bool was = appIsFocused;
    appIsFocused = focus;
    if (!run_->masterSource) return;
    if (was && !focus) run_->masterSource->Pause();
    if (!was && focus && run_->masterSource->IsPaused()) run_->masterSource->Resume();
}

}  // namespace game
